#include "game/player/player_engage.h"

#include "game/camera/point_moves.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/math/vec3_ops.h"
#include "game/object_classes1/cable_snap.h"
#include "game/object_core/object_anim.h"
#include "game/player/player_record.h"
#include "game/sound/sound_effects.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_try_engage_a, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_engage_b, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_attach, 24, s0, 16, ra, 20);
// t (the scaled direction) at sp+16, the scalar word at sp+28, c at sp+32, q
// at sp+44.
FRAME_CHOSEN(player_ledge_grab, 64, s0, 56, ra, 60);

namespace {

constexpr u32 mark_a = 308;        // word of engaged object A
constexpr u32 mark_b = 320;        // word of engaged object B
constexpr u32 mark_b_count = 324;  // its counter
constexpr u32 object_facing = 320; // u16 of an attach object, 12 bits used
constexpr u32 kind_rail = 400;
constexpr u32 kind_rail_quiet = 401;
constexpr u32 state_rail = 0x8000;
constexpr u32 state_rail_quiet = 0x4000;
constexpr u32 hang_drop = 0x80000;
constexpr u32 camera_rise = 0xfff28000;  // -0xd8000

struct Engage {
    u32 object_word, anim, state;
    u32 anim_ret, mark_ret;
    u32 mark_addr;
    NativeFn mark;
};

void engage(CpuContext* ctx, const Frame& frame, const Engage& e) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    set(ctx, v1, lw(ctx, ctx->r[s0] + e.object_word));
    charge(ctx, 6);
    const bool aimed = ctx->r[v1] != 0 &&
                       (lbu(ctx, ctx->r[s0] + pr::aim_x) != 0 || lbu(ctx, ctx->r[s0] + pr::aim_y) != 0);
    if (!aimed) {
        charge(ctx, ctx->r[v1] != 0 ? 4 : 0);
        set(ctx, v0, 0);
        epilogue(ctx, frame);
        charge(ctx, 5);
        return;
    }
    {
        const u32 p = ctx->r[s0], o = ctx->r[v1];
        for (u32 off : {pr::push + 8, pr::push + 4, pr::push, pr::drift + 8, pr::drift + 4, pr::drift}) sw(ctx, p + off, 0);
        for (u32 i = 0; i < 6; i += 2) sh(ctx, p + pr::rotation + i, lhu(ctx, o + pr::rotation + i));
        move(ctx, a0, s0);
        set(ctx, a1, e.anim);
        set(ctx, a2, 0);
        set(ctx, a3, 0xffffffffu);
        charge(ctx, 22);
    }
    call(ctx, object_set_anim_addr, object_set_anim, e.anim_ret);
    sw(ctx, ctx->r[s0] + pr::state, e.state);
    set(ctx, a0, lw(ctx, ctx->r[s0] + e.object_word));
    charge(ctx, 4);
    call(ctx, e.mark_addr, e.mark, e.mark_ret);
    set(ctx, v0, 1);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

// a0 = engaged object A: marked, so it does not offer itself again. v0 = 1.
void engage_mark_a(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + mark_a, 1);
    set(ctx, v0, 1);
    charge(ctx, 4);
}

// a0 = engaged object B: marked with its counter restarted. v0 = 1.
void engage_mark_b(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + mark_b, 1);
    sw(ctx, ctx->r[a0] + mark_b_count, 0);
    set(ctx, v0, 1);
    charge(ctx, 5);
}

// a0 = player. With engaged object A registered and the aim deflected: the
// player stops, takes the object's three angles, plays animation 7 in state
// 0x10000 and marks the object.
void player_try_engage_a(CpuContext* ctx) {
    engage(ctx, player_try_engage_a_frame,
           {pr::engaged_a, 7, 0x10000, NAMED_CALL(object_set_anim, 0x8005ec50), NAMED_CALL(engage_mark_a, 0x8005ec60),
            engage_mark_a_addr, engage_mark_a});
}

// a0 = player. The same for engaged object B: animation 18, state 0x20000.
void player_try_engage_b(CpuContext* ctx) {
    engage(ctx, player_try_engage_b_frame,
           {pr::engaged_b, 18, 0x20000, NAMED_CALL(object_set_anim, 0x8005ecfc), NAMED_CALL(engage_mark_b, 0x8005ed0c),
            engage_mark_b_addr, engage_mark_b});
}

// a0 = player. An attach object in +512 while no attach is active, with the
// player in its reach: the player is put on the object's line (0x80000 below
// the point). Kind 400 and 401 then attach it (states 0x8000 and 0x4000),
// facing away from the object's facing angle, with the jump request consumed;
// kind 400 also plays the attach sound. Any other kind leaves the player
// moved and returns 0.
void player_try_attach(CpuContext* ctx) {
    prologue(ctx, player_try_attach_frame);
    move(ctx, s0, a0);
    set(ctx, a0, lw(ctx, ctx->r[s0] + pr::attach_object));
    charge(ctx, 6);
    if (ctx->r[a0] == 0 || lw(ctx, pr::attach_active) != 0) {
        charge(ctx, ctx->r[a0] != 0 ? 3 : 0);
        set(ctx, v0, 0);
        epilogue(ctx, player_try_attach_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, a1, ctx->r[s0] + pr::position);
    set(ctx, a2, ctx->r[s0] + pr::line_point);
    charge(ctx, 5);
    CALL(cable_snap, 0x8005ef18);
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, player_try_attach_frame);
        charge(ctx, 5);
        return;
    }
    const u32 p = ctx->r[s0];
    for (u32 i = 0; i < 12; i += 4) sw(ctx, p + pr::position + i, lw(ctx, p + pr::line_point + i));
    sw(ctx, p + pr::height, lw(ctx, p + pr::height) + hang_drop);
    set(ctx, v1, lw(ctx, p + pr::attach_object));
    set(ctx, v0, lhu(ctx, ctx->r[v1] + pr::kind));
    charge(ctx, 14);
    const u32 k = ctx->r[v0];
    if (k != kind_rail && k != kind_rail_quiet) {
        charge(ctx, 4);
        set(ctx, v0, 0);
        epilogue(ctx, player_try_attach_frame);
        charge(ctx, 5);
        return;
    }
    sw(ctx, p + pr::state, k == kind_rail ? state_rail : state_rail_quiet);
    sw(ctx, p + pr::push + 4, 0);
    sh(ctx, p + pr::heading, (lhu(ctx, ctx->r[v1] + object_facing) & 0xfff) ^ 0x800);
    sb(ctx, lw(ctx, p + pr::port) + pr::port_jump, 0);
    sw(ctx, p + pr::attached, 1);
    sw(ctx, pr::attach_active, 1);
    charge(ctx, 16);
    if (k == kind_rail) {
        set(ctx, a0, 100);
        set(ctx, a1, 0x2000);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(sound_play, 0x8005efac);
        sw(ctx, ctx->r[s0] + pr::attach_sound, ctx->r[v0]);
        charge(ctx, 1);
    }
    set(ctx, v0, 1);
    epilogue(ctx, player_try_attach_frame);
    charge(ctx, 5);
}

// a0 = player. With an edge found: animation 10 from frame 1, state 4096, and
// the player hung 0x80000 below the edge: only the height when the edge's
// point is not valid; otherwise 64 times the edge direction beyond the edge
// point, facing along the direction, with the camera gliding over 36 frames
// to 128 times the direction behind the player and 0xd8000 above it, unless
// the player stands on an object or there is no camera.
void player_ledge_grab(CpuContext* ctx) {
    prologue(ctx, player_ledge_grab_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + pr::support) & pr::support_edge);
    charge(ctx, 6);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, player_ledge_grab_frame);
        charge(ctx, 5);
        return;
    }
    move(ctx, a0, s0);
    set(ctx, a1, 10);
    set(ctx, a2, 1);
    set(ctx, a3, 0xffffffffu);
    charge(ctx, 4);
    CALL(object_set_anim, 0x8005f33c);
    sw(ctx, ctx->r[s0] + pr::state, pr::state_hanging);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + pr::support) & pr::support_edge_point);
    charge(ctx, 5);
    if (ctx->r[v0] == 0) {
        sw(ctx, ctx->r[s0] + pr::height, lw(ctx, ctx->r[s0] + pr::edge_point + 4) + hang_drop);
        set(ctx, v0, 1);
        epilogue(ctx, player_ledge_grab_frame);
        charge(ctx, 9);
        return;
    }
    const u32 t_at = 16, scalar_at = 28, c_at = 32, q_at = 44;
    sw(ctx, ctx->r[sp] + scalar_at, 64);
    set(ctx, a0, ctx->r[sp] + t_at);
    set(ctx, a1, ctx->r[s0] + pr::edge_direction);
    set(ctx, a2, ctx->r[sp] + scalar_at);
    charge(ctx, 5);
    CALL(vec3_scale, 0x8005f370);
    set(ctx, a0, ctx->r[s0] + pr::position);
    set(ctx, a1, ctx->r[s0] + pr::edge_point);
    set(ctx, a2, ctx->r[sp] + t_at);
    charge(ctx, 4);
    CALL(vec3_add, 0x8005f380);
    sw(ctx, ctx->r[s0] + pr::height, lw(ctx, ctx->r[s0] + pr::height) + hang_drop);
    set(ctx, a0, lw(ctx, ctx->r[s0] + pr::edge_direction + 8));
    set(ctx, a1, lw(ctx, ctx->r[s0] + pr::edge_direction));
    charge(ctx, 7);
    CALL(geom_atan2, 0x8005f3b8);
    sh(ctx, ctx->r[s0] + pr::heading, (1024 - ctx->r[v0]) & 0xfff);
    sw(ctx, ctx->r[sp] + scalar_at, 128);
    set(ctx, a0, ctx->r[sp] + c_at);
    set(ctx, a1, ctx->r[sp] + scalar_at);
    set(ctx, a2, ctx->r[s0] + pr::edge_direction);
    charge(ctx, 8);
    CALL(vec3_scale_lhs, 0x8005f3e4);
    set(ctx, a0, ctx->r[sp] + q_at);
    set(ctx, a1, ctx->r[s0] + pr::position);
    set(ctx, a2, ctx->r[sp] + c_at);
    charge(ctx, 4);
    CALL(vec3_sub, 0x8005f3f8);
    sw(ctx, ctx->r[sp] + q_at + 4, lw(ctx, ctx->r[sp] + q_at + 4) + camera_rise);
    set(ctx, v0, lw(ctx, ctx->r[s0] + pr::standing_on));
    set(ctx, a0, lw(ctx, pr::camera_list));
    charge(ctx, 8);
    // Without a camera object the glide would write into low memory (the
    // camera's fields at 0 + 296 to 0 + 332): the player is placed all the
    // same, only the camera does not move.
    if (ctx->r[v0] == 0 && ctx->r[a0] != 0) {
        set(ctx, a1, ctx->r[sp] + q_at);
        set(ctx, a2, 36);
        charge(ctx, 3);
        CALL(camera_pivot_move, 0x8005f430);
    }
    set(ctx, v0, 1);
    epilogue(ctx, player_ledge_grab_frame);
    charge(ctx, 5);
}
