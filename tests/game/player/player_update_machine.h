// The player's update on the player's small machine: the class record with
// recording natives behind entries 2 and 6, and recording doubles for the
// routines of other subsystems the update reaches (the movement step, random
// draws, light objects, voices, the camera, the screen tint, the cable, the
// ground probe and the used objects).
#pragma once
#include <deque>
#include <vector>

#include "game/camera/camera_params.h"
#include "game/camera/point_moves.h"
#include "game/engine/random.h"
#include "game/math/probes.h"
#include "game/models/player_collide.h"
#include "game/object_classes1/wobbly_cable_pluck.h"
#include "game/object_classes2/ring_wave.h"
#include "game/object_core/lobj_core.h"
#include "game/passes/screen_tint.h"
#include "game/player/enemy_walk.h"
#include "game/player/player_airborne.h"
#include "game/player/player_checks.h"
#include "game/player/player_engage.h"
#include "game/player/player_input.h"
#include "game/player/player_update.h"
#include "game/player/used_object.h"
#include "game/stream/xa_stream.h"
#include "runtime/service_hooks.h"
#include "tests/game/player/player_machine.h"

namespace player_test {

constexpr u32 entry2_fn = 0x80170000;  // recording natives behind the class entries
constexpr u32 entry6_fn = 0x80170010;
constexpr u32 ring_block = 0x80160000;  // the light object lobj_alloc hands out
constexpr u32 device = 0x80152000;      // a wheel or a switch
constexpr u32 rail = 0x80153000;
constexpr u32 update_end = 0x80061a78;  // the update's code ends where body_turn starts

struct UpdateDoubles {
    std::deque<u32> draws;   // random_next answers (the draw's n - 1 when empty)
    u32 lobj_answer = ring_block;
    u32 probe_answer = u32(-1);
};

inline UpdateDoubles& doubles() {
    static UpdateDoubles d;
    return d;
}

inline void class_record_lay_out() {
    for (u32 i = 0; i < 64; i += 4) ram_write32(pr::player_class + i, 0);
    ram_write32(pr::player_class + 20, entry2_fn);
    ram_write32(pr::player_class + 52, entry6_fn);
}

// The player standing at rest on the ground, every outside routine a double.
inline CpuContext* update_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    class_record_lay_out();
    effects_record();
    doubles() = UpdateDoubles{};
    ram_write16(player + pr::support, pr::support_on_ground);
    ram_write16(player + pr::health, 100);
    ram_write8(player + pr::fall_grace, 4);
    for (u32 addr : {entry2_fn, entry6_fn, player_move_collide_addr, enemy_list_entry2_walk_addr, voice_clip_play_addr,
                     voice_clip_request_addr, camera_angle_set_addr, camera_pivot_move_stop_addr, screen_tint_flash_addr,
                     screen_tint_reset_addr, wobbly_cable_pluck_addr, ring_wave_init_addr, used_object_trigger_addr,
                     used_object_push_addr})
        seam_replace(addr, [](CpuContext*) {});
    seam_replace(random_next_addr, [](CpuContext* c) {
        UpdateDoubles& d = doubles();
        u32 v = c->r[kit::a0] - 1;
        if (!d.draws.empty()) {
            v = d.draws.front();
            d.draws.pop_front();
        }
        c->r[kit::v0] = v;
    });
    seam_replace(lobj_alloc_addr, [](CpuContext* c) { c->r[kit::v0] = doubles().lobj_answer; });
    seam_replace(ground_probe_addr, [](CpuContext* c) { c->r[kit::v0] = doubles().probe_answer; });
    return ctx;
}

inline void update(CpuContext* ctx) { run(ctx, player_update_addr, player); }

// The movement stick on the analog port: forward axis (negative = forward)
// and lateral axis (negative = left).
inline void stick(s8 forward, s8 lateral) {
    ram_write32(port + pr::port_type, 0x73);
    ram_write8(port + pr::port_sticks, u8(forward));
    ram_write8(port + pr::port_sticks + 1, u8(lateral));
}



// The update's own calls (its callees' left out).
inline CallTrace update_calls() { return calls_from(player_update_addr, update_end); }

// The return addresses of the update's own calls, in order.
inline std::vector<u32> update_returns() {
    std::vector<u32> out;
    for (const TracedCall& c : update_calls()) out.push_back(c.ra);
    return out;
}

// The return addresses of the update's own calls after the frame's
// preparation and input (the state's body and what follows).
inline std::vector<u32> body_returns() {
    std::vector<u32> out;
    bool after_input = false;
    for (const TracedCall& c : update_calls()) {
        if (after_input) out.push_back(c.ra);
        if (c.ra == 0x8005fb94) after_input = true;
    }
    return out;
}

}  // namespace player_test
