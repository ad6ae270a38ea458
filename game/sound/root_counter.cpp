#include "game/sound/root_counter.h"

#include "game/sound/seq_words.h"

using namespace kit;

namespace {

constexpr u32 counters = 3;
constexpr u32 count_reg = 0, mode_reg = 4, target_reg = 8, counter_bytes = 16;
constexpr u32 irq_mask_reg = 4;

u32 counter_at(CpuContext* ctx, u32 index) { return lw(ctx, seq::counter_registers) + counter_bytes * index; }

}  // namespace

// a0 = counter (low 16 bits), a1 = target, a2 = flags: mode 0, the target,
// then the mode the flags make. v0 = 1, or 0 for a counter above 2.
void root_counter_set(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 3);
    if (ctx->r[a0] >= counters) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    u32 at = counter_at(ctx, ctx->r[a0]);
    sh(ctx, at + mode_reg, 0);
    sh(ctx, at + target_reg, ctx->r[a1]);
    u32 mode = 0x48;
    if (ctx->r[a0] < 2) {
        if (ctx->r[a2] & 0x10) mode = 0x49;
        if ((ctx->r[a2] & 1) == 0) mode |= 0x100;
    } else if ((ctx->r[a2] & 1) == 0) {
        mode = 0x248;
    }
    if (ctx->r[a2] & 0x1000) mode |= 0x10;
    set(ctx, v1, mode);
    sh(ctx, at + mode_reg, ctx->r[v1]);
    set(ctx, v0, 1);
    charge(ctx, 22);
}

// a0 = counter: v0 = its count (16 bits), or 0 for a counter above 2.
void root_counter_get(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 3);
    if (ctx->r[a0] >= counters) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, lhu(ctx, counter_at(ctx, ctx->r[a0]) + count_reg));
    charge(ctx, 6);
}

// a0 = counter: its bit joins the interrupt mask. v0 = 1 for counters 0-2, else 0.
void root_counter_irq_enable(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    u32 reg = lw(ctx, seq::irq_registers) + irq_mask_reg;
    sw(ctx, reg, lw(ctx, reg) | lw(ctx, seq::counter_irq_bits + 4 * ctx->r[a0]));
    set(ctx, v0, sltu(ctx->r[a0], counters));
    charge(ctx, 12);
}

// a0 = counter: its bit leaves the interrupt mask. v0 = 1.
void root_counter_irq_disable(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    u32 reg = lw(ctx, seq::irq_registers) + irq_mask_reg;
    sw(ctx, reg, lw(ctx, reg) & ~lw(ctx, seq::counter_irq_bits + 4 * ctx->r[a0]));
    set(ctx, v0, 1);
    charge(ctx, 12);
}

// a0 = counter: its count becomes 0. v0 = 1, or 0 for a counter above 2.
void root_counter_reset(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 3);
    if (ctx->r[a0] >= counters) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    sh(ctx, counter_at(ctx, ctx->r[a0]) + count_reg, 0);
    set(ctx, v0, 1);
    charge(ctx, 7);
}
