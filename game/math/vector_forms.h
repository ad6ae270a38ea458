// The forms the game's Vec3 (three words) and ShortVec3 (three halfwords)
// operators share: in place against a vector, a scalar word or count bytes,
// by value through a frame below the stack pointer, and comparisons. Element
// operations work on 32-bit words as the R3000 computes them; products and
// quotients go through HI and LO, which keep the last one.
#pragma once
#include "runtime/kit.h"

namespace vector_forms {

using Op = u32 (*)(CpuContext*, u32, u32);

inline u32 add(CpuContext*, u32 e, u32 o) { return e + o; }
inline u32 sub(CpuContext*, u32 e, u32 o) { return e - o; }
inline u32 mul(CpuContext* ctx, u32 e, u32 s) {
    kit::mult(ctx, e, s);
    return ctx->lo;
}
inline u32 quo(CpuContext* ctx, u32 e, u32 s) {
    kit::div(ctx, e, s);
    return ctx->lo;
}
inline u32 shr(CpuContext*, u32 e, u32 n) { return kit::sra(e, n); }
inline u32 shl(CpuContext*, u32 e, u32 n) { return kit::sll(e, n); }
// e - (e >> n): a positive element loses the rounded-down share, a negative
// one the rounded-up share.
inline u32 decay(CpuContext*, u32 e, u32 n) { return e - kit::sra(e, n); }

// Six bytes from `from` to `to`: the first four as one unaligned word, the
// last two as a halfword.
inline void six_bytes_copy(CpuContext* ctx, u32 from, u32 to) {
    const u32 word = kit::lwr(ctx, kit::lwl(ctx, 0, from + 3), from);
    const u32 half = kit::lhu(ctx, from + 4);
    kit::swl(ctx, word, to + 3);
    kit::swr(ctx, word, to);
    kit::sh(ctx, to + 4, half);
}

// A Vec3 element: a word. By-value results are copied out as three words.
struct Word {
    static constexpr u32 size = 4;
    static u32 load(CpuContext* ctx, u32 addr) { return kit::lw(ctx, addr); }
    static void store(CpuContext* ctx, u32 addr, u32 v) { kit::sw(ctx, addr, v); }
    static void copy_out(CpuContext* ctx, u32 from, u32 to) {
        const u32 x = kit::lw(ctx, from), y = kit::lw(ctx, from + 4), z = kit::lw(ctx, from + 8);
        kit::sw(ctx, to, x);
        kit::sw(ctx, to + 4, y);
        kit::sw(ctx, to + 8, z);
    }
};

// A ShortVec3 element: a halfword, loaded sign-extended, stored as its low
// half. By-value results are copied out as an unaligned word and a halfword.
struct Half {
    static constexpr u32 size = 2;
    static u32 load(CpuContext* ctx, u32 addr) { return kit::lh(ctx, addr); }
    static void store(CpuContext* ctx, u32 addr, u32 v) { kit::sh(ctx, addr, v); }
    static void copy_out(CpuContext* ctx, u32 from, u32 to) { six_bytes_copy(ctx, from, to); }
};

// An operand: a vector's element i, or one word read again for every element.
enum class Operand { vector, scalar };

template <class E, Operand kind>
inline u32 operand(CpuContext* ctx, u32 base, u32 i) {
    return kind == Operand::vector ? E::load(ctx, base + E::size * i) : kit::lw(ctx, base);
}

// In place: a0[i] = op(a0[i], operand i of a1), each element stored before
// the next operand is read, so an operand inside the vector sees the earlier
// results. v0 = a0.
template <class E, Operand kind, Op op>
inline void in_place(CpuContext* ctx, u32 cost) {
    const u32 v = ctx->r[kit::a0], o = ctx->r[kit::a1];
    kit::set(ctx, kit::v0, v);
    for (u32 i = 0; i < 3; i++) E::store(ctx, v + E::size * i, op(ctx, E::load(ctx, v + E::size * i), operand<E, kind>(ctx, o, i)));
    kit::charge(ctx, cost);
}

// a1 = three count bytes: a0[i] = a0[i] - (a0[i] >> count i).
template <class E>
inline void decay_by_bytes(CpuContext* ctx, u32 cost) {
    const u32 v = ctx->r[kit::a0], n = ctx->r[kit::a1];
    kit::set(ctx, kit::v0, v);
    for (u32 i = 0; i < 3; i++) E::store(ctx, v + E::size * i, decay(ctx, E::load(ctx, v + E::size * i), kit::lbu(ctx, n + i)));
    kit::charge(ctx, cost);
}

// By value: a0[i] = op(operand i of a1, operand i of a2), built in the frame
// (below the caller's sp, where it stays) from operands all read before a0 is
// written, so a0 may be either operand. v0 = a0.
template <class E, Operand x_kind, Operand y_kind, Op op>
inline void by_value(CpuContext* ctx, const Frame& frame, u32 cost) {
    const u32 r = ctx->r[kit::a0], x = ctx->r[kit::a1], y = ctx->r[kit::a2];
    kit::set(ctx, kit::v0, r);
    kit::prologue(ctx, frame);
    const u32 t = ctx->r[kit::sp];
    for (u32 i = 0; i < 3; i++)
        E::store(ctx, t + E::size * i, op(ctx, operand<E, x_kind>(ctx, x, i), operand<E, y_kind>(ctx, y, i)));
    E::copy_out(ctx, t, r);
    kit::epilogue(ctx, frame);
    kit::charge(ctx, cost);
}

// Compares x, then y, then z of a0 and a1; v0 = 1 when all are equal (equal)
// or when one differs (differ). Each element compared costs 5, the end 2, and
// differ 1 more when it finds a difference.
template <class E>
inline void compare(CpuContext* ctx, bool differ) {
    const u32 p = ctx->r[kit::a0], q = ctx->r[kit::a1];
    u32 i = 0;
    while (i < 3 && E::load(ctx, p + E::size * i) == E::load(ctx, q + E::size * i)) i++;
    const bool same = i == 3;
    kit::set(ctx, kit::v0, same != differ ? 1 : 0);
    kit::charge(ctx, same ? 17 : 7 + 5 * i + (differ ? 1 : 0));
}

}  // namespace vector_forms
