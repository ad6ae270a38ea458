#include "game/lights/lobj_accessors.h"

using namespace kit;

void lobj_set_word96_to_1(CpuContext* ctx) {
    set(ctx, v0, 1);
    sw(ctx, ctx->r[a0] + 96, 1);
    charge(ctx, 3);
}

void lobj_set_byte108(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 108, ctx->r[a1]);
    charge(ctx, 2);
}

// The angle +96 advances by the speed +98 (12 bits); the speed takes the
// acceleration +100 and then loses its own value shifted right by +102.
void lobj_spin_step(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 speed = lhu(ctx, o + 98);
    sh(ctx, o + 96, (lhu(ctx, o + 96) + speed) & 0xfff);
    const u32 v = speed + lhu(ctx, o + 100);
    sh(ctx, o + 98, v - sra(sext16(v), lhu(ctx, o + 102) & 31));
    charge(ctx, 15);
}

void lobj_get_half96(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, ctx->r[a0] + 96));
    charge(ctx, 3);
}

void lobj_set_half96(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + 96, ctx->r[a1]);
    charge(ctx, 2);
}

void lobj_set_word188(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + 188, ctx->r[a1]);
    charge(ctx, 2);
}

void lobj_set_word192(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + 192, ctx->r[a1]);
    charge(ctx, 2);
}

void lobj_get_byte90(CpuContext* ctx) {
    set(ctx, v0, lb(ctx, ctx->r[a0] + 90));
    charge(ctx, 3);
}

void lobj_set_half64(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + 64, ctx->r[a1]);
    charge(ctx, 2);
}
