// The 16-bit vector operators: their edge cases, every operator against wide
// arithmetic over random operands that overlap in every way, the wrapped
// angle difference with its charges, the results left below the stack
// pointer and the length through the square root.
#include <gtest/gtest.h>

#include "game/math/isqrt_table.h"
#include "game/math/svec3_ops.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/math/operator_model.h"

using namespace math_test;

namespace {

using namespace operator_model;

constexpr u32 vec_a = 0x800a1000, vec_b = 0x800a1010, vec_r = 0x800a1020, scalar = 0x800a1030;

const Op ops[] = {
    {"svec3_add_to", svec3_add_to_addr, Form::in_place_vector, 17, add},
    {"svec3_sub_from", svec3_sub_from_addr, Form::in_place_vector, 17, sub},
    {"svec3_mul_by", svec3_mul_by_addr, Form::in_place_scalar, 20, mul},
    {"svec3_div_by", svec3_div_by_addr, Form::in_place_scalar, 22, quo},
    {"svec3_shift_right_by", svec3_shift_right_by_addr, Form::in_place_scalar, 17, shr},
    {"svec3_shift_left_by", svec3_shift_left_by_addr, Form::in_place_scalar, 17, shl},
    {"svec3_decay", svec3_decay_addr, Form::in_place_bytes, 20, decay},
    {"svec3_add", svec3_add_addr, Form::vector_vector, 24, add},
    {"svec3_sub", svec3_sub_addr, Form::vector_vector, 24, sub},
    {"svec3_scale", svec3_scale_addr, Form::vector_scalar, 28, mul},
    {"svec3_scale_lhs", svec3_scale_lhs_addr, Form::scalar_vector, 28, mul},
    {"svec3_div_scalar", svec3_div_scalar_addr, Form::vector_scalar, 30, quo},
    {"svec3_shift_right", svec3_shift_right_addr, Form::vector_scalar, 24, shr},
    {"svec3_shift_left", svec3_shift_left_addr, Form::vector_scalar, 24, shl},
};

}  // namespace

TEST(ShortVec3Operators, EdgeCases) {
    CpuContext* ctx = math_machine();
    struct Case {
        const char* what;
        u32 addr, a0, a1, a2;
        S3 a, b;
        s32 s;
        S3 expected;
    };
    const Case cases[] = {
        {"32767 + 1", svec3_add_to_addr, vec_a, vec_b, 0, {32767, 0, 0}, {1, 0, 0}, 0, {-32768, 0, 0}},
        {"-32768 - 1", svec3_sub_addr, vec_r, vec_a, vec_b, {-32768, 0, 0}, {1, 0, 0}, 0, {32767, 0, 0}},
        {"300 x 200", svec3_mul_by_addr, vec_a, scalar, 0, {300, 0, 0}, {}, 200, {-5536, 0, 0}},
        {"by zero", svec3_div_by_addr, vec_a, scalar, 0, {5, 0, -5}, {}, 0, {-1, -1, 1}},
        {"by -1", svec3_div_scalar_addr, vec_r, vec_a, scalar, {-7, -32768, 6}, {}, -1, {7, -32768, -6}},
        {"-7 / 2", svec3_div_by_addr, vec_a, scalar, 0, {-7, 7, 0}, {}, 2, {-3, 3, 0}},
        {"count 33", svec3_shift_right_by_addr, vec_a, scalar, 0, {-5, 5, -32768}, {}, 33, {-3, 2, -16384}},
        {"-5 >> 1", svec3_shift_right_addr, vec_r, vec_a, scalar, {-5, 4, 1}, {}, 1, {-3, 2, 0}},
        {"1 << 15", svec3_shift_left_addr, vec_r, vec_a, scalar, {1, 3, -1}, {}, 15, {-32768, -32768, -32768}},
        {"right by 16", svec3_shift_right_by_addr, vec_a, scalar, 0, {-5, 5, 0}, {}, 16, {-1, 0, 0}},
        {"left by 16", svec3_shift_left_by_addr, vec_a, scalar, 0, {-5, 5, 1}, {}, 16, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        svec3_put(vec_a, c.a);
        svec3_put(vec_b, c.b);
        put_word(scalar, c.s);
        u32 v0 = run(ctx, c.addr, c.a0, c.a1, c.a2);
        EXPECT_EQ(svec3_at(c.a0), c.expected) << c.what;
        EXPECT_EQ(v0, c.a0) << c.what;
    }
}

TEST(ShortVec3Operators, WrapKeepsTwelveBitsAndReturnsY) {
    CpuContext* ctx = math_machine();
    svec3_put(vec_a, {-1, 4096, -32768});
    Counted r = run_counted(ctx, svec3_wrap_addr, vec_a);
    EXPECT_EQ(svec3_at(vec_a), (S3{4095, 0, 0}));
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(r.charged, 10u);
    svec3_put(vec_a, {5000, -2, 7});
    EXPECT_EQ(run(ctx, svec3_wrap_addr, vec_a), 4094u);
}

TEST(ShortVec3Operators, ZeroSmallClearsMinusOneToOne) {
    CpuContext* ctx = math_machine();
    struct Case {
        S3 v, expected;
        u32 v0, cost;
    };
    const Case cases[] = {
        {{-1, 1, 0}, {0, 0, 0}, 1, 26},
        {{0, 0, 0}, {0, 0, 0}, 1, 26},
        {{5, 0, -7}, {5, 0, -7}, 0, 24},
        {{2, -2, 1}, {2, -2, 0}, 1, 24},
        {{-32768, 32767, 2}, {-32768, 32767, 2}, 0, 23},
    };
    for (const Case& c : cases) {
        svec3_put(vec_a, c.v);
        Counted r = run_counted(ctx, svec3_zero_small_addr, vec_a);
        EXPECT_EQ(svec3_at(vec_a), c.expected);
        EXPECT_EQ(r.v0, c.v0);
        EXPECT_EQ(r.charged, c.cost);
    }
}

TEST(ShortVec3Operators, DecayMovesSmallNegativesUp) {
    CpuContext* ctx = math_machine();
    svec3_put(vec_a, {7, -7, 1000});
    const u8 counts[3] = {3, 3, 0};
    for (u32 i = 0; i < 3; i++) ram_write8(scalar + i, counts[i]);
    Counted r = run_counted(ctx, svec3_decay_addr, vec_a, scalar);
    EXPECT_EQ(svec3_at(vec_a), (S3{7, -6, 0}));
    EXPECT_EQ(r.charged, 20u);
}

TEST(ShortVec3Operators, ComparisonsStopAtTheFirstDifference) {
    CpuContext* ctx = math_machine();
    struct Case {
        S3 b;
        u32 equal_cost, differ_cost;
        bool same;
    };
    const Case cases[] = {
        {{9, 2, 3}, 7, 8, false},
        {{1, 9, 3}, 12, 13, false},
        {{1, 2, 9}, 17, 18, false},
        {{1, 2, 3}, 17, 17, true},
    };
    svec3_put(vec_a, {1, 2, 3});
    for (const Case& c : cases) {
        svec3_put(vec_b, c.b);
        Counted eq = run_counted(ctx, svec3_equal_addr, vec_a, vec_b);
        Counted ne = run_counted(ctx, svec3_differ_addr, vec_a, vec_b);
        EXPECT_EQ(eq.v0, c.same ? 1u : 0u);
        EXPECT_EQ(ne.v0, c.same ? 0u : 1u);
        EXPECT_EQ(eq.charged, c.equal_cost);
        EXPECT_EQ(ne.charged, c.differ_cost);
    }
}

TEST(ShortVec3Operators, AngleDifferenceCorrectsOnceWithItsCharges) {
    CpuContext* ctx = math_machine();
    struct Case {
        S3 a, b, expected;
        u32 cost;
    };
    const Case cases[] = {
        {{10, 10, 10}, {4090, 4090, 4090}, {16, 16, 16}, 54 + 2 + 1 + 1},
        {{4090, 4090, 4090}, {10, 10, 10}, {-16, -16, -16}, 54 + 3 + 3 + 1},
        {{3072, 1024, 0}, {1024, 3072, 0}, {2048, -2048, 0}, 54},
        {{100, 0, 2049}, {0, 2049, 0}, {100, 2047, -2047}, 54 + 1 + 1},
        {{-8000, 8000, 0}, {0, 0, 0}, {-3904, 3904, 0}, 54 + 2 + 3},  // beyond 6144: still outside
        {{-32768, 0, 0}, {1, 0, 0}, {28671, 0, 0}, 54 + 3},  // -32769 wraps to 32767, then lowered
    };
    for (const Case& c : cases) {
        svec3_put(vec_a, c.a);
        svec3_put(vec_b, c.b);
        Counted r = run_counted(ctx, svec3_angle_diff_addr, vec_r, vec_a, vec_b);
        EXPECT_EQ(svec3_at(vec_r), c.expected);
        EXPECT_EQ(r.v0, vec_r);
        EXPECT_EQ(r.charged, c.cost);
    }
}

TEST(ShortVec3Operators, AgainstWideArithmeticWithEveryOverlap) {
    CpuContext* ctx = math_machine();
    check_against_model(ctx, ops, 2, 8105);
}

TEST(ShortVec3Operators, ByValueFormsLeaveSixBytesBelowTheStack) {
    CpuContext* ctx = math_machine();
    svec3_put(vec_a, {10, -20, 30});
    svec3_put(vec_b, {1, 2, 3});
    put_word(scalar, 2);
    const u32 sp = ctx->r[kit::sp];
    ram_write16(sp - 2, 0x5a5a);
    struct Case {
        u32 addr, a1, a2;
        S3 expected;
    };
    const Case cases[] = {
        {svec3_add_addr, vec_a, vec_b, {11, -18, 33}},
        {svec3_sub_addr, vec_a, vec_b, {9, -22, 27}},
        {svec3_angle_diff_addr, vec_a, vec_b, {9, -22, 27}},
        {svec3_scale_addr, vec_a, scalar, {20, -40, 60}},
        {svec3_scale_lhs_addr, scalar, vec_b, {2, 4, 6}},
        {svec3_div_scalar_addr, vec_a, scalar, {5, -10, 15}},
        {svec3_shift_right_addr, vec_a, scalar, {2, -5, 7}},
        {svec3_shift_left_addr, vec_a, scalar, {40, -80, 120}},
    };
    for (const Case& c : cases) {
        // An unaligned result record: the first four bytes go as one
        // unaligned word.
        for (u32 r : {vec_r, vec_r + 2}) {
            svec3_put(r, {0, 0, 0});
            run(ctx, c.addr, r, c.a1, c.a2);
            EXPECT_EQ(svec3_at(r), c.expected);
            EXPECT_EQ(svec3_at(sp - 8), c.expected);
            EXPECT_EQ(ram_read16(sp - 2), 0x5a5a);
            EXPECT_EQ(ctx->r[kit::sp], sp);
        }
    }
}

TEST(ShortVec3Operators, LengthSquaresTheRawElements) {
    CpuContext* ctx = math_machine();
    struct Case {
        S3 v;
        u32 sum;
    };
    const Case cases[] = {
        {{3, 4, 0}, 25},
        {{-32768, -32768, 0}, 0x80000000},
        {{-32768, -32768, -32768}, 0xc0000000},
    };
    for (const Case& c : cases) {
        svec3_put(vec_a, c.v);
        u32 seen = 0;
        seam_replace(isqrt_table_addr, [&](CpuContext* cc) {
            seen = cc->r[kit::a0];
            cc->r[kit::v0] = 77;
        });
        Counted r = run_counted(ctx, svec3_length_addr, vec_a);
        EXPECT_EQ(seen, c.sum);
        EXPECT_EQ(r.v0, 77u);
        EXPECT_EQ(r.charged, 31u);
        seam_clear();
    }
    // Through the table: (3, 4, 0) is 5, charging the root's 14 as well.
    svec3_put(vec_a, {3, 4, 0});
    Counted r = run_counted(ctx, svec3_length_addr, vec_a);
    EXPECT_EQ(r.v0, 5u);
    EXPECT_EQ(r.charged, 31u + 14u);
}
