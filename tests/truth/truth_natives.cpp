// Natives of the routines of tests/mips/truth.c as the cross compiler built
// them (text at 0x801c0000), written the way game routines are, with return
// addresses and one frame deliberately chosen wrong: start-up must find the
// executable's own.
#include "runtime/kit.h"

MIPS_FN(0x801c0010, truth_leaf)
MIPS_FN(0x801c0030, truth_twice)
MIPS_FN(0x801c0080, truth_through)
MIPS_FN(0x801c00bc, truth_entry)

using namespace kit;

namespace {
constexpr u32 data_page = 0x801c0000;
constexpr u32 hook_word = 0x801c00f0;
constexpr u32 results = 0x801c00f4;
}  // namespace

// The compiler's frame is 32 bytes with s0 at 20, s1 at 24 and ra at 28.
FRAME_CHOSEN(truth_twice, 32, s0, 16, s1, 20, ra, 24);
FRAME(truth_through, 24, ra, 20, s0, 16);
FRAME(truth_entry, 24, ra, 20);

// results[0] += x; returns 3x + 1.
void truth_leaf(CpuContext* ctx) {
    set(ctx, a1, data_page);
    set(ctx, v1, lw(ctx, results));
    set(ctx, v0, ctx->r[a0] << 1);
    set(ctx, v1, ctx->r[v1] + ctx->r[a0]);
    set(ctx, v0, ctx->r[v0] + ctx->r[a0]);
    sw(ctx, results, ctx->r[v1]);
    set(ctx, v0, ctx->r[v0] + 1);
    charge(ctx, 8);
}

// a = leaf(x), b = leaf(a + x); results[2] = a - b; returns a * b + x.
void truth_twice(CpuContext* ctx) {
    prologue(ctx, truth_twice_frame);
    move(ctx, s1, a0);
    charge(ctx, 6);
    CALL(truth_leaf, CHOSEN(0x801c0038));
    set(ctx, a0, ctx->r[s1] + ctx->r[v0]);
    move(ctx, s0, v0);
    charge(ctx, 3);
    CALL(truth_leaf, CHOSEN(0x801c003c));
    mult(ctx, ctx->r[s0], ctx->r[v0]);
    set(ctx, s0, ctx->r[s0] - ctx->r[v0]);
    sw(ctx, results + 8, ctx->r[s0]);
    set(ctx, v0, ctx->lo + ctx->r[s1]);
    epilogue(ctx, truth_twice_frame);
    charge(ctx, 11);
}

// y = hook(x); returns 2y + leaf(y).
void truth_through(CpuContext* ctx) {
    prologue(ctx, truth_through_frame);
    set(ctx, v0, lw(ctx, hook_word));
    charge(ctx, 6);
    call_reg(ctx, ctx->r[v0], CHOSEN(0x801c008c));
    move(ctx, a0, v0);
    move(ctx, s0, v0);
    charge(ctx, 3);
    CALL(truth_leaf, CHOSEN(0x801c0090));
    set(ctx, s0, ctx->r[s0] << 1);
    set(ctx, v0, ctx->r[s0] + ctx->r[v0]);
    epilogue(ctx, truth_through_frame);
    charge(ctx, 6);
}

// hook = twice; results[1] = through(5).
void truth_entry(CpuContext* ctx) {
    prologue(ctx, truth_entry_frame);
    set(ctx, v1, data_page);
    set(ctx, v0, truth_twice_addr);
    sw(ctx, hook_word, ctx->r[v0]);
    set(ctx, a0, 5);
    charge(ctx, 8);
    CALL(truth_through, 0x801c00dc);
    set(ctx, v1, data_page);
    sw(ctx, results + 4, ctx->r[v0]);
    epilogue(ctx, truth_entry_frame);
    charge(ctx, 6);
}
