// The game's sine and square-root tables made from their definitions, for
// tests and benchmarks of routines that read them where the game keeps them.
#pragma once
#include <bit>
#include <cmath>
#include <numbers>

#include "runtime/memory.h"

namespace game_tables {

constexpr u32 sine_table = 0x800f863c;  // 4,096 {sin, cos} pairs of s16, 4096 = 1.0
constexpr u32 sqrt_table = 0x800f5130;  // u16 entry i = the root of i x 2^20

// round(4096 sin) and round(4096 cos) of angle a in 4,096 steps a turn.
inline s16 sine_entry(u32 a) { return s16(std::lround(4096.0 * std::sin(2 * std::numbers::pi * a / 4096.0))); }
inline s16 cosine_entry(u32 a) { return s16(std::lround(4096.0 * std::cos(2 * std::numbers::pi * a / 4096.0))); }
// The root of i x 2^20, rounded.
inline u16 sqrt_entry(u32 i) { return u16(std::lround(1024.0 * std::sqrt(double(i)))); }

inline void sine_table_lay_out() {
    for (u32 a = 0; a < 4096; a++) {
        ram_write16(sine_table + 4 * a, u16(sine_entry(a)));
        ram_write16(sine_table + 4 * a + 2, u16(cosine_entry(a)));
    }
}

// Entries 0..4095 (the square root reads 0x400..0xfff; the wave table later
// takes the first 2 KB).
inline void sqrt_table_lay_out() {
    for (u32 i = 0; i < 4096; i++) ram_write16(sqrt_table + 2 * i, sqrt_entry(i));
}

// The square root the table gives, as isqrt_table computes it: x's top 12
// significant bits after an even shift, the entry shifted back by half of it;
// from 2^31 on the entry of x >> 20 unshifted.
inline u32 table_root(u32 x) {
    if (x == 0) return 0;
    if (x >= 0x80000000u) return sqrt_entry(x >> 20);
    const u32 zeros = u32(std::countl_zero(x)) & ~1u;
    return sqrt_entry((x << zeros) >> 20) >> (zeros / 2);
}

}  // namespace game_tables
