// A small machine for the player's routines: the object core's heap, the
// maths and geometry tables, a player block, its controller port record, a
// camera object, and doubles for the callees of other subsystems whose own
// tests cover them (animations, sounds, vibration), which only record.
#pragma once
#include <vector>

#include "game/object_core/object_anim.h"
#include "game/pad/pad_port_clear.h"
#include "game/pad/pad_vibrate.h"
#include "game/passes/screen_tint.h"
#include "game/player/player_record.h"
#include "game/sound/sound_effects.h"
#include "runtime/test_seam.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/object_core/object_machine.h"
#include "tests/support/actor_objects.h"
#include "tests/support/call_trace.h"

namespace player_test {

namespace pr = player_record;
using namespace math_test;

constexpr u32 player = 0x80140000;   // a 656-byte block
constexpr u32 camera = 0x80150000;   // the camera object
constexpr u32 other = 0x80150800;    // another object
constexpr u32 port = pr::port_first;  // the first controller port record
constexpr u32 test_class = 0x80180000;  // a recording class record

inline CpuContext* player_machine() {
    CpuContext* ctx = object_test::object_machine();
    math_tables_lay_out();
    geom_test::geom_tables_lay_out();
    return ctx;
}

// The player as its checks find it: a cleared block with the first port,
// the standing state and the given class record.
inline void player_lay_out(u32 record = pr::player_class) {
    for (u32 i = 0; i < pr::size; i += 4) ram_write32(player + i, 0);
    for (u32 i = 0; i < 380; i += 4) ram_write32(port + i, 0);
    ram_write32(player + 68, record);
    ram_write32(player + pr::port, port);
    ram_write32(player + pr::state, pr::state_standing);
    ram_write32(player + pr::player_word, 1);
}

inline void camera_lay_out(u16 heading = 0) {
    for (u32 i = 0; i < 580; i += 4) ram_write32(camera + i, 0);
    ram_write16(camera + pr::camera_heading, heading);
    ram_write32(pr::camera_list, camera);
}

// Animations, sounds, vibration, motor stops and the screen tint only record
// (the call trace keeps their arguments); a sound returns `sound_result`.
inline void effects_record(u32 sound_result = 0) {
    for (u32 addr : {object_set_anim_addr, object_set_anim_loop_addr, pad_vibrate_addr, pad_port_clear_addr,
                     screen_tint_start_addr})
        seam_replace(addr, [](CpuContext*) {});
    seam_replace(sound_play_addr, [sound_result](CpuContext* c) { c->r[kit::v0] = sound_result; });
}

// The recorded calls made from code between lo and hi (by return address):
// one routine's own calls without its callees'.
inline CallTrace calls_from(u32 lo, u32 hi) {
    CallTrace out;
    for (const TracedCall& c : call_trace())
        if (c.ra >= lo && c.ra < hi) out.push_back(c);
    return out;
}

// The targets of the recorded calls, in order.
inline std::vector<u32> targets() {
    std::vector<u32> out;
    for (const TracedCall& c : call_trace()) out.push_back(c.target);
    return out;
}

inline s32 s16_at(u32 addr) { return s16(ram_read16(addr)); }
inline s32 s8_at(u32 addr) { return s8(ram_read8(addr)); }

}  // namespace player_test
