#include "game/player/body_turn.h"

#include "game/player/player_record.h"

using namespace kit;
namespace pr = player_record;

namespace {

constexpr u32 torso_yaw = 86;  // u16 of the model instance
constexpr u32 quarter = 1024, three_quarters = 3072, turn = 4096;
constexpr u32 torso_frames = 8;

s32 magnitude(s32 v) { return v < 0 ? -v : v; }
bool beyond_a_quarter(s32 d) { return d > s32(quarter) && d < s32(three_quarters); }

void immediate(CpuContext* ctx, u32 player, u32 body, u32 torso) {
    sh(ctx, player + pr::heading, body);
    set(ctx, t0, lw(ctx, player + pr::model));
    sh(ctx, ctx->r[t0] + torso_yaw, torso);
    sw(ctx, player + pr::torso_step, 0);
    sw(ctx, player + pr::torso_count, 0);
    charge(ctx, 7);
}

}  // namespace

// a0 = player, a1 = torso target relative to the body, a2 = body yaw, a3 =
// non-zero for the immediate turn (also taken while aiming with the stick,
// in the first frame of an aim button, and for a turn of more than a quarter
// of the body or of the torso). Otherwise the torso keeps its direction while
// the body turns under it, and eight frames of steps are armed toward the
// target along the shorter way. A leaf without a frame.
void body_turn(CpuContext* ctx) {
    const u32 p = ctx->r[a0];
    set(ctx, t1, ctx->r[a2] & 0xfff);  // B
    set(ctx, t2, ctx->r[a1] & 0xfff);  // T
    const s32 body = s32(ctx->r[t1]), torso = s32(ctx->r[t2]);
    charge(ctx, 4);
    if (ctx->r[a3] != 0) return immediate(ctx, p, body, torso);
    charge(ctx, 3);
    if (lbu(ctx, p + pr::aim_from_stick) != 0) return immediate(ctx, p, body, torso);
    charge(ctx, 3);
    if (lbu(ctx, p + pr::aim_held) == 1) return immediate(ctx, p, body, torso);
    const s32 c = s32(lh(ctx, p + pr::heading));
    const s32 d = magnitude(body - c);
    charge(ctx, 8);
    if (beyond_a_quarter(d)) return immediate(ctx, p, body, torso);
    set(ctx, t0, lw(ctx, p + pr::model));
    const u32 m = ctx->r[t0];
    const s32 e = magnitude(torso - s32(lh(ctx, m + torso_yaw)));
    charge(ctx, 8);
    if (beyond_a_quarter(e)) return immediate(ctx, p, body, torso);
    charge(ctx, 2);
    if (d != 0 && e != 0) {
        const u32 u = lhu(ctx, m + torso_yaw);
        sh(ctx, m + torso_yaw, (c < body ? u - u32(d) : u + u32(d)) & 0xfff);
        charge(ctx, 7);
    }
    sw(ctx, p + pr::torso_count, torso_frames);
    sh(ctx, p + pr::heading, body);
    sw(ctx, p + pr::torso_target, torso);
    const s32 now = s32(lh(ctx, m + torso_yaw));
    const u32 u = lhu(ctx, m + torso_yaw);
    s32 q = torso - now;
    charge(ctx, 10);
    if (now < torso) {
        if (q >= s32(quarter)) q = (torso - s32(turn)) - now;
        charge(ctx, 4);
    } else if (now - torso >= s32(quarter)) {
        q = torso - s32(s16(u - turn));
        charge(ctx, 5);
    }
    sw(ctx, p + pr::torso_step, u32(q / 8));
    charge(ctx, 6);
}
