// A small machine for the game's maths routines: the function table, the
// game's sine, square-root and arctangent-step tables made from their
// definitions, and helpers that lay out vectors, angle triples and actors.
#pragma once
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <ostream>

#include "game/math/actor_fields.h"
#include "game/math/math_words.h"
#include "runtime/kit.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/game_tables.h"

namespace math_test {

using game_tables::cosine_entry;
using game_tables::sine_entry;
using game_tables::sqrt_entry;
// The angle whose tangent is 2^-i, in 4,096 steps a turn, rounded.
inline s32 cordic_step(u32 i) { return s32(std::lround(std::atan(std::ldexp(1.0, -s32(i))) * 4096 / (2 * std::numbers::pi))); }

using game_tables::sine_table_lay_out;

inline void math_tables_lay_out() {
    sine_table_lay_out();
    game_tables::sqrt_table_lay_out();
    for (u32 i = 0; i < 12; i++) ram_write32(mathw::cordic_steps + 4 * i, u32(cordic_step(i)));
}

inline CpuContext* math_machine() {
    CpuContext* ctx = startup_reset();
    math_tables_lay_out();
    return ctx;
}

// Runs a routine by address with a0-a3 and returns v0 and the number of
// instructions it charged, its callees' included (two cycles each).
struct Counted {
    u32 v0;
    u64 charged;
};
inline Counted run_counted(CpuContext* ctx, u32 addr, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
    u64 before = ctx->cycles;
    u32 v0 = run(ctx, addr, a0, a1, a2, a3);
    return {v0, (ctx->cycles - before) / 2};
}

// ---- Records ----------------------------------------------------------------

struct V3 {
    s32 x, y, z;
    bool operator==(const V3&) const = default;
};
inline void PrintTo(const V3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

inline void vec3_put(u32 addr, V3 v) {
    ram_write32(addr, u32(v.x));
    ram_write32(addr + 4, u32(v.y));
    ram_write32(addr + 8, u32(v.z));
}
inline V3 vec3_at(u32 addr) { return {s32(ram_read32(addr)), s32(ram_read32(addr + 4)), s32(ram_read32(addr + 8))}; }

struct S3 {
    s16 x, y, z;
    bool operator==(const S3&) const = default;
};
inline void PrintTo(const S3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

inline void svec3_put(u32 addr, S3 v) {
    ram_write16(addr, u16(v.x));
    ram_write16(addr + 2, u16(v.y));
    ram_write16(addr + 4, u16(v.z));
}
inline S3 svec3_at(u32 addr) { return {s16(ram_read16(addr)), s16(ram_read16(addr + 2)), s16(ram_read16(addr + 4))}; }

// The console's signed division: by zero -1 or +1 by the dividend's sign;
// 0x80000000 / -1 stays 0x80000000.
inline s32 console_quotient(s32 n, s32 d) {
    if (d == 0) return n >= 0 ? -1 : 1;
    if (n == INT32_MIN && d == -1) return INT32_MIN;
    return n / d;
}

inline void put_word(u32 addr, s32 v) { ram_write32(addr, u32(v)); }
inline s32 word_at(u32 addr) { return s32(ram_read32(addr)); }

// ---- Actors --------------------------------------------------------------------
// Room for one actor record in the tests' layouts.
constexpr u32 actor_size = 512;

// Clears an actor's record, places it at `pos` and sets its flags halfword.
inline void actor_place(u32 addr, V3 pos, u16 flags = 0x10) {
    for (u32 i = 0; i < actor_size; i += 4) ram_write32(addr + i, 0);
    vec3_put(addr + actor::position, pos);
    ram_write16(addr + actor::flags, flags);
}

// Links the actors in the order given; the last one ends the chain.
inline void chain_link(std::initializer_list<u32> actors) {
    const u32* a = actors.begin();
    for (size_t i = 0; i < actors.size(); i++)
        ram_write32(a[i] + actor::next, i + 1 < actors.size() ? a[i + 1] : 0);
}

// Whole units to the game's fixed point.
constexpr s32 units(s32 n) { return n * 4096; }

}  // namespace math_test
