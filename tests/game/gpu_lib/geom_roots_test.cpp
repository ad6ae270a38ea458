// Square root, inverse-root parts, unit vectors and the look matrix, on the
// game's root tables made from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/gpu_lib/geom_roots.h"
#include "runtime/gte.h"
#include "runtime/kit.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/startup/startup_machine.h"

using namespace geom_test;

namespace {

constexpr u32 vec_in = 0x800a1000;
constexpr u32 vec_out = 0x800a1020;

CpuContext* roots_machine() {
    CpuContext* ctx = startup_reset();
    geom_tables_lay_out();
    return ctx;
}

// A truncated mantissa keeps at least 7 of a value's bits, so a root is off
// by at most 1/128 of itself, plus the table's rounding and the final
// truncation.
double root_tolerance(double root) { return root / 128 + 2; }

s32 word(u32 addr) { return s32(ram_read32(addr)); }

struct Vec {
    double x, y, z;
};
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec unit(Vec a, double scale) {
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x * scale / l, a.y * scale / l, a.z * scale / l};
}

}  // namespace

TEST(GeomSqrt, WithinOneOfTheRootBelow2To16AndWithinTheMantissaBeyond) {
    CpuContext* ctx = roots_machine();
    for (u32 z = 0; z < (1u << 16); z++) {
        s32 r = s32(run(ctx, geom_sqrt_addr, z));
        ASSERT_LE(std::abs(r - s32(std::sqrt(double(z)))), 1) << z;
    }
    std::mt19937 rng(18);
    std::vector<u32> spread;
    for (u32 b = 16; b < 31; b++) spread.insert(spread.end(), {1u << b, (1u << b) - 1, (1u << b) + 1});
    spread.push_back(0x7fffffff);
    for (int i = 0; i < 20000; i++) {
        u32 bits = rng();
        spread.push_back(bits >> (1 + rng() % 15));
    }
    for (u32 z : spread) {
        double root = std::sqrt(double(z));
        double r = double(run(ctx, geom_sqrt_addr, z));
        ASSERT_LE(std::abs(r - root), root_tolerance(root)) << z;
    }
}

TEST(GeomSqrt, EdgesZeroMinusOneAndTheFirstTableEntry) {
    CpuContext* ctx = roots_machine();
    // Poison what lies before the table: 0 and -1 must not reach it.
    for (u32 a = geom::sqrt_table - 1024; a < geom::sqrt_table; a += 2) ram_write16(a, 0x7777);
    EXPECT_EQ(run(ctx, geom_sqrt_addr, 0), 0u);
    EXPECT_EQ(run(ctx, geom_sqrt_addr, 0xffffffff), 0u);
    // 0x00400000: mantissa 64, entry 0 shifted left by 11, then right by 12.
    EXPECT_EQ(run(ctx, geom_sqrt_addr, 0x00400000), 2048u);
    ram_write16(geom::sqrt_table, 4100);
    EXPECT_EQ(run(ctx, geom_sqrt_addr, 0x00400000), 2050u);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
}

TEST(GeomInvSqrtParts, TableValueAndShiftGiveTheInverseRoot) {
    CpuContext* ctx = roots_machine();
    constexpr u32 value_word = 0x800a1100, shift_word = 0x800a1104;
    for (u32 z : {0u, 0xffffffffu}) {
        ram_write32(value_word, 0xabcd);
        ram_write32(shift_word, 0x1234);
        EXPECT_EQ(run(ctx, geom_inv_sqrt_parts_addr, z, value_word, shift_word), u32(-1)) << z;
        EXPECT_EQ(ram_read32(value_word), 0xabcdu);
        EXPECT_EQ(ram_read32(shift_word), 0x1234u);
    }
    // 1 / sqrt(z) = value x 2^(-12 - shift).
    for (u32 z : {1u, 2u, 64u, 1000u, 0x00400000u, 123456789u, 0x7fffffffu}) {
        EXPECT_EQ(run(ctx, geom_inv_sqrt_parts_addr, z, value_word, shift_word), 1u) << z;
        double inv = word(value_word) * std::ldexp(1.0, -12 - word(shift_word));
        EXPECT_NEAR(inv * std::sqrt(double(z)), 1.0, 1.0 / 120) << z;
    }
}

TEST(GeomNormalize, VectorsOfLength4096InTheirDirection) {
    CpuContext* ctx = roots_machine();
    std::mt19937 rng(7140);
    for (int i = 0; i < 3000; i++) {
        s32 lim = std::array<s32, 4>{3, 300, 3000, 26000}[i % 4];
        std::uniform_int_distribution<s32> d(-lim, lim);
        s32 v[3] = {d(rng), d(rng), d(rng)};
        if (v[0] == 0 && v[1] == 0 && v[2] == 0) continue;
        for (u32 k = 0; k < 3; k++) ram_write32(vec_in + 4 * k, u32(v[k]));
        u32 sum = run(ctx, geom_normalize_addr, vec_in, vec_out);
        double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        ASSERT_EQ(sum, u32(s64(v[0]) * v[0] + s64(v[1]) * v[1] + s64(v[2]) * v[2]));
        double out_len = 0;
        for (u32 k = 0; k < 3; k++) {
            double expected = 4096.0 * v[k] / len;
            ASSERT_NEAR(word(vec_out + 4 * k), expected, 4096.0 / 128 * std::abs(v[k]) / len + 1)
                << v[0] << " " << v[1] << " " << v[2] << " [" << k << "]";
            out_len += double(word(vec_out + 4 * k)) * word(vec_out + 4 * k);
        }
        ASSERT_GE(std::sqrt(out_len), 4096.0 - 2);
        ASSERT_LE(std::sqrt(out_len), 4096.0 * (1 + 1.0 / 128) + 1);
    }
    EXPECT_EQ(ctx->r[kit::ra], test_return);
    EXPECT_EQ(ctx->r[kit::a3], test_return);  // where the core's callers keep it
}

TEST(GeomNormalize, ExactMantissasTheZeroVectorAndTheShortForm) {
    CpuContext* ctx = roots_machine();
    struct Case {
        s32 v[3];
        s32 out[3];
    };
    const Case cases[] = {
        {{0, 0, 256}, {0, 0, 4096}},
        {{-192, 256, 0}, {-2458, 3277, 0}},  // sum 25 x 4096: mantissa 100, table 3277
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (u32 k = 0; k < 3; k++) {
            ram_write32(vec_in + 4 * k, u32(c.v[k]));
            ram_write16(vec_in + 0x40 + 2 * k, u16(c.v[k]));
        }
        ram_write16(vec_out + 0x46, 0x5555);
        u32 sum = u32(c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2]);
        EXPECT_EQ(run(ctx, geom_normalize_addr, vec_in, vec_out), sum);
        EXPECT_EQ(run(ctx, geom_normalize_short_addr, vec_in + 0x40, vec_out + 0x40), sum);
        for (u32 k = 0; k < 3; k++) {
            EXPECT_EQ(word(vec_out + 4 * k), c.out[k]) << k;
            EXPECT_EQ(s16(ram_read16(vec_out + 0x40 + 2 * k)), c.out[k]) << k;
        }
        EXPECT_EQ(ram_read16(vec_out + 0x46), 0x5555);
    }
}

TEST(GeomLookMatrix, RowsAreTheAxesOfARotationAndTheRotationMatrixStays) {
    CpuContext* ctx = roots_machine();
    constexpr u32 pair = 0x800a1200, out = 0x800a1240;
    const Vec pairs[][2] = {
        {{0, 0, 4096}, {0, 4096, 0}},
        {{1000, -3000, 2500}, {-200, 4000, 700}},
        {{4096, 0, 0}, {2896, 2896, 0}},
        {{-1500, 1200, -3500}, {3000, 2000, -1500}},
    };
    for (const auto& p : pairs) {
        const Vec u = p[0], w = p[1];
        SCOPED_TRACE(testing::Message() << u.x << "," << u.y << "," << u.z << " / " << w.x << "," << w.y << "," << w.z);
        const double in[6] = {u.x, u.y, u.z, w.x, w.y, w.z};
        for (u32 k = 0; k < 6; k++) ram_write16(pair + 2 * k, u16(s16(in[k])));
        for (u32 k = 0; k < 5; k++) gte_ctc2(ctx, k, 0x01020304 * (k + 1));
        u32 rotation[5];
        for (u32 k = 0; k < 5; k++) rotation[k] = ctx->gte_ctrl[k];
        ram_write16(out + 18, 0x6666);
        run(ctx, geom_look_matrix_addr, pair, out);
        Vec uw = cross(u, w);
        const Vec rows[3] = {unit(cross(w, uw), 4096), unit(w, 4096), unit(uw, 4096)};
        for (u32 r = 0; r < 3; r++) {
            const double e[3] = {rows[r].x, rows[r].y, rows[r].z};
            for (u32 c = 0; c < 3; c++)
                EXPECT_NEAR(s16(ram_read16(out + 6 * r + 2 * c)), e[c], 4096.0 / 128 + 2) << r << c;
        }
        EXPECT_EQ(ram_read16(out + 18), 0x6666);
        for (u32 k = 0; k < 5; k++) EXPECT_EQ(ctx->gte_ctrl[k], rotation[k]) << k;
        EXPECT_EQ(s32(ctx->gte_data[0]), s32(w.x));
        EXPECT_EQ(s32(ctx->gte_data[1]), s32(w.y));
        EXPECT_EQ(s32(ctx->gte_data[2]), s32(w.z));
        EXPECT_EQ(ctx->r[kit::ra], test_return);
    }
}
