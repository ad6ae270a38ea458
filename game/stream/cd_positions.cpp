#include "game/stream/cd_reads.h"

using namespace kit;

namespace {

constexpr s32 lead_in = 150;  // sectors before logical sector 0
constexpr s32 per_second = 75;

// The BCD byte of v, (v / 10) * 16 + v % 10, with the processor's signed
// division; nothing keeps v below 100.
u32 bcd(s32 v) { return u32((v / 10) * 16 + v % 10); }
s32 from_bcd(u32 b) { return s32((b >> 4) * 10 + (b & 15)); }

}  // namespace

// a0 = logical sector, a1 = 3-byte position to fill: frame, second, minute in
// that order. v0 = a1.
void cd_sector_to_pos(CpuContext* ctx) {
    const s32 n = s32(ctx->r[a0]) + lead_in;
    const s32 seconds = n / per_second;
    const u32 to = ctx->r[a1];
    sb(ctx, to + 2, bcd(n - per_second * seconds));
    sb(ctx, to + 1, bcd(seconds % 60));
    sb(ctx, to, bcd(seconds / 60));
    set(ctx, v0, to);
    charge(ctx, 62);
}

// a0 = 3-byte position: v0 = its logical sector. The digits are not checked.
void cd_pos_to_sector(CpuContext* ctx) {
    const u32 at = ctx->r[a0];
    const s32 minutes = from_bcd(lbu(ctx, at));
    const s32 seconds = from_bcd(lbu(ctx, at + 1));
    const s32 frames = from_bcd(lbu(ctx, at + 2));
    set(ctx, v0, u32((minutes * 60 + seconds) * per_second + frames - lead_in));
    charge(ctx, 32);
}
