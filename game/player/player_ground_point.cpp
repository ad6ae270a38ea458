#include "game/player/player_ground_point.h"

#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/player/player_record.h"

using namespace kit;
namespace pr = player_record;

// The segment-cast record at sp+16.
FRAME_CHOSEN(player_ground_point_update, 168, s0, 160, ra, 164);

namespace {

constexpr u32 record_at = 16;
constexpr u32 states_without_ground = 0x3000;
constexpr u32 cast_lift = 0x40000;    // the cast starts 64 units above the position
constexpr u32 cast_reach = 0x800000;  // and runs 2,048 units down

void valid(CpuContext* ctx, u32 value) {
    sb(ctx, ctx->r[s0] + pr::ground_valid, value);
    charge(ctx, 2);
}

}  // namespace

// a0 = player. No ground point while hanging or in state 0x2000; with flag 0x8
// the level's plane below the player, facing up; supported, the feet's height
// alone; otherwise the hit of a downward cast through the world and the
// objects, or none (the old point and normal stay).
void player_ground_point_update(CpuContext* ctx) {
    prologue(ctx, player_ground_point_update_frame);
    move(ctx, s0, a0);
    const u32 p = ctx->r[s0];
    set(ctx, v0, lw(ctx, p + pr::state) & states_without_ground);
    charge(ctx, 6);
    if (ctx->r[v0] != 0) {
        valid(ctx, 0);
        epilogue(ctx, player_ground_point_update_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, v0, lhu(ctx, p + pr::flags) & pr::flag_alternative);
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        valid(ctx, 1);
        sh(ctx, p + pr::ground_normal + 0, 0);
        sh(ctx, p + pr::ground_normal + 2, 0xf000);
        sh(ctx, p + pr::ground_normal + 4, 0);
        sw(ctx, p + pr::ground_point + 0, lw(ctx, p + pr::position + 0));
        sw(ctx, p + pr::ground_point + 4, lw(ctx, pr::plane_height));
        sw(ctx, p + pr::ground_point + 8, lw(ctx, p + pr::position + 8));
        epilogue(ctx, player_ground_point_update_frame);
        charge(ctx, 14);
        return;
    }
    set(ctx, v0, lhu(ctx, p + pr::support) & pr::support_on_ground);
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        valid(ctx, 1);
        sw(ctx, p + pr::ground_point + 4, lw(ctx, p + pr::height) + (lbu(ctx, p + pr::feet) << 12));
        epilogue(ctx, player_ground_point_update_frame);
        charge(ctx, 9);
        return;
    }
    {
        const u32 r = ctx->r[sp] + record_at;
        const u32 x = lw(ctx, p + pr::position), y = lw(ctx, p + pr::height) - cast_lift, z = lw(ctx, p + pr::position + 8);
        sw(ctx, r + cast::start + 0, x);
        sw(ctx, r + cast::start + 4, y);
        sw(ctx, r + cast::start + 8, z);
        sw(ctx, r + cast::end + 0, x);
        sw(ctx, r + cast::end + 4, y + cast_reach);
        sw(ctx, r + cast::end + 8, z);
        set(ctx, a0, r);
        charge(ctx, 14);
    }
    CALL(world_segment_cast, 0x8005f548);
    set(ctx, a0, ctx->r[sp] + record_at);
    set(ctx, a1, 1);
    charge(ctx, 2);
    CALL(segment_cast_objects, 0x8005f554);
    {
        const u32 r = ctx->r[sp] + record_at, q = ctx->r[s0];
        set(ctx, v0, lw(ctx, r + cast::hit_object));
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            valid(ctx, 0);
            epilogue(ctx, player_ground_point_update_frame);
            charge(ctx, 4);
            return;
        }
        valid(ctx, 1);
        for (u32 i = 0; i < 12; i += 4) sw(ctx, q + pr::ground_point + i, lw(ctx, r + cast::hit_point + i));
        for (u32 i = 0; i < 6; i += 2) sh(ctx, q + pr::ground_normal + i, lhu(ctx, r + cast::hit_normal + i));
    }
    epilogue(ctx, player_ground_point_update_frame);
    charge(ctx, 16);
}
