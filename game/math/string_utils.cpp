#include "game/math/string_utils.h"

#include "game/engine/random.h"

using namespace kit;

FRAME_CHOSEN(shuffle_u16, 40, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 36);

namespace {

bool capital(u32 c) { return c - 0x41 < 26; }

}  // namespace

// a0, a1 = strings (0 = none). v0 = 1 when both are equal with the capitals A
// to Z folded (c1 by OR 0x20, c2 by + 0x20), or both are none; else 0. A pass
// costs 16 instructions, 1 more per letter folded.
void string_compare_nocase(CpuContext* ctx) {
    if (ctx->r[a0] == 0) {
        set(ctx, v0, ctx->r[a1] == 0 ? 1 : 0);
        charge(ctx, 5);
        return;
    }
    if (ctx->r[a1] == 0) {
        set(ctx, v0, 0);
        charge(ctx, 7);
        return;
    }
    charge(ctx, 4);
    for (;;) {
        u32 c1 = lbu(ctx, ctx->r[a0]), c2 = lbu(ctx, ctx->r[a1]);
        u32 cost = 12;
        if (capital(c1)) {
            c1 |= 0x20;
            cost++;
        }
        if (capital(c2)) {
            c2 += 0x20;
            cost++;
        }
        if (c1 != c2) {
            set(ctx, v0, 0);
            charge(ctx, cost + 3);
            return;
        }
        if (c1 == 0) {
            set(ctx, a0, ctx->r[a0] + 1);
            set(ctx, v0, 1);
            charge(ctx, cost + 5);
            return;
        }
        set(ctx, a0, ctx->r[a0] + 1);
        set(ctx, a1, ctx->r[a1] + 1);
        charge(ctx, cost + 4);
        loop_edge(ctx);
    }
}

// a0 = source, a1 = destination: the bytes up to and including the 0 byte,
// each stored before it is tested (read again from the source). v0 = 0; a0 and
// a1 end one past the terminators. 7 instructions per byte, 2 more.
void string_copy(CpuContext* ctx) {
    for (;;) {
        const u32 c = lbu(ctx, ctx->r[a0]);
        set(ctx, a0, ctx->r[a0] + 1);
        sb(ctx, ctx->r[a1], c);
        set(ctx, v0, lbu(ctx, ctx->r[a0] - 1));
        set(ctx, a1, ctx->r[a1] + 1);
        charge(ctx, 7);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = halfword array, a1 = count (signed; nothing below 1). For each index i
// in turn, the element is swapped with the one at j = random_next(count), a
// draw from the whole array. s0 = array, s1 = count, s2 = i, s3 = the element
// i's address and s4 its old value across the draw.
void shuffle_u16(CpuContext* ctx) {
    const Frame& f = shuffle_u16_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, 0);
    charge(ctx, 12);
    if (s32(ctx->r[s1]) > 0) {
        for (;;) {
            set(ctx, s3, ctx->r[s0] + 2 * ctx->r[s2]);
            set(ctx, s4, lhu(ctx, ctx->r[s3]));
            move(ctx, a0, s1);
            charge(ctx, 6);
            CALL(random_next, CHOSEN(0x80067e58));
            const u32 other = ctx->r[s0] + 2 * ctx->r[v0];
            sh(ctx, ctx->r[s3], lhu(ctx, other));
            sh(ctx, other, ctx->r[s4]);
            set(ctx, s2, ctx->r[s2] + 1);
            charge(ctx, 9);
            if (s32(ctx->r[s2]) >= s32(ctx->r[s1])) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, f);
    charge(ctx, 8);
}
