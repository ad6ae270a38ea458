// The vector operators by their definitions, for checking the game's Vec3
// (word) and ShortVec3 (halfword) operators over random operands laid out to
// overlap in every way: 64-bit products, the console's division, shift counts
// AND 31, the low word or halfword stored; in-place forms read each operand
// after the previous element's store, by-value forms read every operand before
// the first store.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "tests/game/math/math_machine.h"

namespace operator_model {

using math_test::console_quotient;

enum class Form { in_place_vector, in_place_scalar, in_place_bytes, vector_vector, vector_scalar, scalar_vector };

struct Op {
    const char* name;
    u32 addr;
    Form form;
    u32 cost;
    s32 (*f)(s32 e, s32 operand);  // on sign-extended elements
};

inline s32 add(s32 a, s32 b) { return s32(u32(a) + u32(b)); }
inline s32 sub(s32 a, s32 b) { return s32(u32(a) - u32(b)); }
inline s32 mul(s32 a, s32 b) { return s32(u32(u64(s64(a) * s64(b)))); }
inline s32 quo(s32 a, s32 b) { return console_quotient(a, b); }
inline s32 shr(s32 a, s32 n) { return a >> (n & 31); }
inline s32 shl(s32 a, s32 n) { return s32(u32(a) << (n & 31)); }
inline s32 decay(s32 a, s32 n) { return s32(u32(a) - u32(a >> (n & 31))); }

// Elements of `size` bytes (4 or 2) in a byte image of memory from `base`.
struct Image {
    std::vector<u8>& mem;
    u32 base, size;
    s32 element(u32 addr) const {
        if (size == 4) return word(addr);
        s16 h;
        std::memcpy(&h, &mem[addr - base], 2);
        return h;
    }
    s32 word(u32 addr) const {
        s32 v;
        std::memcpy(&v, &mem[addr - base], 4);
        return v;
    }
    void put(u32 addr, s32 v) const { std::memcpy(&mem[addr - base], &v, size); }
};

inline void apply(const Op& op, const Image& m, u32 a0, u32 a1, u32 a2) {
    const u32 n = m.size;
    s32 r[3];
    for (u32 i = 0; i < 3; i++) {
        switch (op.form) {
        case Form::in_place_vector: m.put(a0 + n * i, op.f(m.element(a0 + n * i), m.element(a1 + n * i))); break;
        case Form::in_place_scalar: m.put(a0 + n * i, op.f(m.element(a0 + n * i), m.word(a1))); break;
        case Form::in_place_bytes: m.put(a0 + n * i, op.f(m.element(a0 + n * i), m.mem[a1 + i - m.base])); break;
        case Form::vector_vector: r[i] = op.f(m.element(a1 + n * i), m.element(a2 + n * i)); break;
        case Form::vector_scalar: r[i] = op.f(m.element(a1 + n * i), m.word(a2)); break;
        case Form::scalar_vector: r[i] = op.f(m.word(a1), m.element(a2 + n * i)); break;
        }
    }
    if (op.form >= Form::vector_vector)
        for (u32 i = 0; i < 3; i++) m.put(a0 + n * i, r[i]);
}

inline s32 random_word(std::mt19937& rng) {
    static const s32 special[] = {0,  1,  -1,        2,         -2,   31,    32,    33,
                                  16, 15, INT32_MIN, INT32_MAX, 4096, -4096, 65536, -32768};
    switch (rng() % 4) {
    case 0: return special[rng() % std::size(special)];
    case 1: return s32(rng()) >> (rng() % 32);
    default: return s32(rng());
    }
}

// Every operator with a0, a1 and a2 at every element-aligned offset (bytes for
// the count bytes, words for scalars) of a small region, against the model:
// the whole region, v0 = a0 and the charge.
inline void check_against_model(CpuContext* ctx, std::span<const Op> ops, u32 size, u32 seed) {
    constexpr u32 base = 0x800a2000, span_bytes = 40;
    const u32 last = 4 * size;
    std::mt19937 rng(seed);
    for (const Op& op : ops) {
        const bool scalar1 = op.form == Form::in_place_scalar || op.form == Form::scalar_vector;
        const u32 step1 = op.form == Form::in_place_bytes ? 1 : scalar1 ? 4 : size;
        const u32 step2 = op.form == Form::vector_scalar ? 4 : size;
        for (u32 o0 = 0; o0 <= last; o0 += size)
            for (u32 o1 = 0; o1 <= last; o1 += step1)
                for (u32 o2 = 0; o2 <= last; o2 += step2) {
                    if (op.form < Form::vector_vector && o2 > 0) continue;
                    for (int round = 0; round < 4; round++) {
                        std::vector<u8> mem(span_bytes);
                        for (u32 i = 0; i < span_bytes; i += 4) {
                            s32 v = random_word(rng);
                            std::memcpy(&mem[i], &v, 4);
                        }
                        for (u32 i = 0; i < span_bytes; i++) ram_write8(base + i, mem[i]);
                        const u32 a0 = base + o0, a1 = base + o1, a2 = base + o2;
                        apply(op, Image{mem, base, size}, a0, a1, a2);
                        math_test::Counted r = math_test::run_counted(ctx, op.addr, a0, a1, a2);
                        for (u32 i = 0; i < span_bytes; i++)
                            ASSERT_EQ(ram_read8(base + i), mem[i])
                                << op.name << " a0+" << o0 << " a1+" << o1 << " a2+" << o2 << " byte " << i;
                        ASSERT_EQ(r.v0, a0) << op.name;
                        ASSERT_EQ(r.charged, op.cost) << op.name;
                    }
                }
    }
}

}  // namespace operator_model
