// Case-folding string comparison, string copy and the halfword shuffle: the
// null addresses, folding of A to Z only, the copy's charge per byte, and the
// shuffle's draws from the game's generator in number and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/random.h"
#include "game/math/string_utils.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 text_a = 0x800a1000, text_b = 0x800a1100, array = 0x800a1200;
constexpr u32 state0 = 0x800ffc14, state1 = 0x800ffc18, state2 = 0x800ffc1c;

void bytes_put(u32 addr, const std::string& s) {
    for (size_t i = 0; i < s.size(); i++) ram_write8(addr + u32(i), u8(s[i]));
    ram_write8(addr + u32(s.size()), 0);
}

// The game's generator by its formula: a value 0 <= j < n.
u32 random_model(u32 n) {
    u32 w0 = ram_read32(state0), w1 = ram_read32(state1), w2 = ram_read32(state2);
    u32 v = u32(s64(s32(w0)) * s64(s32(w1))) + w2;
    ram_write32(state0, v);
    ram_write32(state1, u32(s32(v) >> 4) + (w1 ^ v));
    ram_write32(state2, w2 + 0xefefeff0u + u32(s32(v) >> 3));
    return u32(s32(u32(s64(s32(v & 0xffff)) * s64(s32(n)))) >> 16);
}

void state_seed(u32 a, u32 b, u32 c) {
    ram_write32(state0, a);
    ram_write32(state1, b);
    ram_write32(state2, c);
}

}  // namespace

TEST(StringCompareNocase, EqualityIgnoringTheCaseOfAToZ) {
    CpuContext* ctx = math_machine();
    struct Case {
        const char* a;
        const char* b;
        u32 equal;
    };
    const Case cases[] = {
        {"LEVEL01.DAT", "level01.dat", 1},
        {"Level", "lEVEL", 1},
        {"", "", 1},
        {"ABC", "ABCD", 0},
        {"ABCD", "ABC", 0},
        {"@", "`", 0},  // 0x40 and 0x60: only A to Z fold
        {"[", "{", 0},  // 0x5b and 0x7b
        {"Z", "z", 1},
        {"a", "A", 1},
        {"\xc1", "\xe1", 0},
    };
    for (const Case& c : cases) {
        bytes_put(text_a, c.a);
        bytes_put(text_b, c.b);
        EXPECT_EQ(run(ctx, string_compare_nocase_addr, text_a, text_b), c.equal) << c.a << " " << c.b;
    }
    bytes_put(text_a, "x");
    EXPECT_EQ(run(ctx, string_compare_nocase_addr, 0, 0), 1u);
    EXPECT_EQ(run(ctx, string_compare_nocase_addr, 0, text_a), 0u);
    EXPECT_EQ(run(ctx, string_compare_nocase_addr, text_a, 0), 0u);
    bytes_put(text_a, "");
    EXPECT_EQ(run(ctx, string_compare_nocase_addr, 0, text_a), 0u);
}

TEST(StringCopy, CopiesTheTerminatorWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        std::string text;
        u32 cost;
    };
    const Case cases[] = {{"", 9}, {"ab", 23}, {"DREADFALL", 72}};
    for (const Case& c : cases) {
        bytes_put(text_a, c.text);
        for (u32 i = 0; i < 16; i++) ram_write8(text_b + i, 0xee);
        Counted r = run_counted(ctx, string_copy_addr, text_a, text_b);
        for (u32 i = 0; i <= c.text.size(); i++) EXPECT_EQ(ram_read8(text_b + i), ram_read8(text_a + i));
        EXPECT_EQ(ram_read8(text_b + u32(c.text.size()) + 1), 0xee);
        EXPECT_EQ(r.v0, 0u);
        EXPECT_EQ(r.charged, c.cost);
        EXPECT_EQ(ctx->r[a0], text_a + u32(c.text.size()) + 1);
        EXPECT_EQ(ctx->r[a1], text_b + u32(c.text.size()) + 1);
    }
}

TEST(ShuffleU16, DrawsOneValueOfTheWholeRangePerElement) {
    CpuContext* ctx = math_machine();
    for (u32 n : {1u, 2u, 7u, 64u}) {
        state_seed(0x1234567 * n, 0x12b9b0a1, 0x0aa2fb3f);
        std::vector<u16> expected;
        for (u32 i = 0; i < n; i++) {
            expected.push_back(u16(1000 + i));
            ram_write16(array + 2 * i, u16(1000 + i));
        }
        ram_write16(array + 2 * n, 0x7777);
        std::vector<u32> draws;
        for (u32 i = 0; i < n; i++) {
            u32 j = random_model(n);
            draws.push_back(j);
            std::swap(expected[i], expected[j]);
        }
        u32 after[3] = {ram_read32(state0), ram_read32(state1), ram_read32(state2)};
        state_seed(0x1234567 * n, 0x12b9b0a1, 0x0aa2fb3f);
        run(ctx, shuffle_u16_addr, array, n);
        for (u32 i = 0; i < n; i++) EXPECT_EQ(ram_read16(array + 2 * i), expected[i]) << n << " " << i;
        EXPECT_EQ(ram_read16(array + 2 * n), 0x7777);
        EXPECT_EQ(ram_read32(state0), after[0]);
        EXPECT_EQ(ram_read32(state1), after[1]);
        EXPECT_EQ(ram_read32(state2), after[2]);
    }
}

TEST(ShuffleU16, CallsTheGeneratorWithTheCountEachTime) {
    CpuContext* ctx = math_machine();
    std::vector<u32> asked;
    u32 next = 0;
    const u32 answers[] = {2, 2, 0};
    seam_replace(random_next_addr, [&](CpuContext* c) {
        asked.push_back(c->r[a0]);
        c->r[v0] = answers[next++];
    });
    for (u32 i = 0; i < 3; i++) ram_write16(array + 2 * i, u16(10 + i));
    run(ctx, shuffle_u16_addr, array, 3);
    EXPECT_EQ(asked, (std::vector<u32>{3, 3, 3}));
    // i = 0 with 2, i = 1 with 2, i = 2 with 0.
    EXPECT_EQ(ram_read16(array), 11u);
    EXPECT_EQ(ram_read16(array + 2), 10u);
    EXPECT_EQ(ram_read16(array + 4), 12u);
    // Nothing drawn for a count of 0 or below.
    asked.clear();
    for (s32 n : {0, -1, INT32_MIN}) run(ctx, shuffle_u16_addr, array, u32(n));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ram_read16(array), 11u);
}
