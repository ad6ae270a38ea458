// The update's per-frame vectors: one step of the torso turn, the
// acceleration (gravity, or the fixed vector that also replaces the velocity
// while hanging or on a rail) and the two copies of the shared record.
#include "game/player/player_record.h"
#include "game/player/player_update_stages.h"

using namespace kit;
namespace pr = player_record;

namespace player_update_stages {

namespace {

constexpr u32 torso_yaw = 86;  // u16 of the model instance
constexpr u32 gravity = 0x800ec4b0;  // s16, whole units per frame per frame
constexpr u32 shared_record = 0x800ff5e4;  // 3 x s16
constexpr u32 record_a = 132, record_b = 138;
constexpr u32 state_kept_records = 0x80000;

void torso_turn(CpuContext* ctx) {
    const u32 p = ctx->r[s0];
    const u32 count = lw(ctx, p + pr::torso_count);
    charge(ctx, 3);
    if (count == 0) return;
    set(ctx, v1, lw(ctx, p + pr::model));
    const u32 m = ctx->r[v1];
    sh(ctx, m + torso_yaw, (lhu(ctx, m + torso_yaw) + lhu(ctx, p + pr::torso_step)) & 0xfff);
    sw(ctx, p + pr::torso_count, count - 1);
    charge(ctx, 10);
    if (count == 1) {
        sh(ctx, m + torso_yaw, lhu(ctx, p + pr::torso_target));
        charge(ctx, 3);
    }
}

void acceleration(CpuContext* ctx) {
    const u32 p = ctx->r[s0];
    sw(ctx, p + pr::drift + 8, 0);
    sw(ctx, p + pr::drift, 0);
    const u32 s = lw(ctx, p + pr::state);
    charge(ctx, 5);
    if (s == pr::state_hanging || s == pr::state_traverse || s == pr::state_slide) {
        for (u32 i = 0; i < 12; i += 4) {
            const u32 w = lw(ctx, pr::knock_back + i);
            sw(ctx, p + pr::push + i, w);
            sw(ctx, p + pr::drift + i, w);
        }
        charge(ctx, 14);
        return;
    }
    sw(ctx, p + pr::drift + 4, lh(ctx, gravity) << 12);
    charge(ctx, 6);
}

void record_copies(CpuContext* ctx) {
    const u32 p = ctx->r[s0];
    charge(ctx, 3);
    if ((lw(ctx, p + pr::state) & state_kept_records) != 0) return;
    for (u32 i = 0; i < 6; i++) {
        const u32 b = lbu(ctx, shared_record + i);
        sb(ctx, p + record_a + i, b);
        sb(ctx, p + record_b + i, b);
    }
    charge(ctx, 20);
}

}  // namespace

void vectors_stage(CpuContext* ctx) {
    torso_turn(ctx);
    acceleration(ctx);
    record_copies(ctx);
}

}  // namespace player_update_stages
