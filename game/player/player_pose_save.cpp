#include "game/player/player.h"

using namespace kit;

namespace {

constexpr u32 player_list = 0x800ff5a0;
constexpr u32 saved_position = 392;
constexpr u32 saved_rotation = 410;  // not word-aligned

}  // namespace

// Copies the player's position and rotation into its saved pose; v0 = the
// player. With no player in the list nothing is written.
void player_pose_save(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, player_list));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        charge(ctx, 2);
        return;
    }
    const u32 p = ctx->r[v0];
    set(ctx, v1, lw(ctx, p + 4));
    set(ctx, a0, lw(ctx, p + 8));
    set(ctx, a1, lw(ctx, p + 12));
    sw(ctx, p + saved_position, ctx->r[v1]);
    sw(ctx, p + saved_position + 4, ctx->r[a0]);
    sw(ctx, p + saved_position + 8, ctx->r[a1]);
    set(ctx, v1, lwl(ctx, ctx->r[v1], p + 19));
    set(ctx, v1, lwr(ctx, ctx->r[v1], p + 16));
    set(ctx, a0, u32(s32(s16(lhu(ctx, p + 20)))));
    swl(ctx, ctx->r[v1], p + saved_rotation + 3);
    swr(ctx, ctx->r[v1], p + saved_rotation);
    sh(ctx, p + saved_rotation + 4, ctx->r[a0]);
    charge(ctx, 14);
}
