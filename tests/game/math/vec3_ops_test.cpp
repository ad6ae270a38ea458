// The 32-bit vector operators: the edge cases of each, every operator against
// 64-bit arithmetic with the console's division over random operands laid out
// to overlap in every way, the results left below the stack pointer, and the
// data-dependent charges.
#include <gtest/gtest.h>

#include "game/math/vec3_ops.h"
#include "tests/game/math/math_machine.h"
#include "tests/game/math/operator_model.h"

using namespace math_test;

namespace {

using namespace operator_model;

constexpr u32 vec_a = 0x800a1000, vec_b = 0x800a1020, vec_r = 0x800a1040, scalar = 0x800a1060;

const Op ops[] = {
    {"vec3_add_to", vec3_add_to_addr, Form::in_place_vector, 17, add},
    {"vec3_sub_from", vec3_sub_from_addr, Form::in_place_vector, 17, sub},
    {"vec3_mul_by", vec3_mul_by_addr, Form::in_place_scalar, 20, mul},
    {"vec3_div_by", vec3_div_by_addr, Form::in_place_scalar, 22, quo},
    {"vec3_shift_right_by", vec3_shift_right_by_addr, Form::in_place_scalar, 17, shr},
    {"vec3_shift_left_by", vec3_shift_left_by_addr, Form::in_place_scalar, 17, shl},
    {"vec3_decay", vec3_decay_addr, Form::in_place_bytes, 20, decay},
    {"vec3_add", vec3_add_addr, Form::vector_vector, 24, add},
    {"vec3_sub", vec3_sub_addr, Form::vector_vector, 24, sub},
    {"vec3_scale", vec3_scale_addr, Form::vector_scalar, 28, mul},
    {"vec3_scale_lhs", vec3_scale_lhs_addr, Form::scalar_vector, 28, mul},
    {"vec3_div_scalar", vec3_div_scalar_addr, Form::vector_scalar, 30, quo},
    {"vec3_shift_right", vec3_shift_right_addr, Form::vector_scalar, 24, shr},
    {"vec3_shift_left", vec3_shift_left_addr, Form::vector_scalar, 24, shl},
};

}  // namespace

TEST(Vec3Operators, EdgeCases) {
    CpuContext* ctx = math_machine();
    // vec_a holds a, vec_b holds b and the scalar word s; a0 is vec_a for the
    // in-place forms and vec_r for the others.
    struct Case {
        const char* what;
        u32 addr, a0, a1, a2;
        V3 a, b;
        s32 s;
        V3 expected;
        u32 cost;
    };
    const Case cases[] = {
        {"7, -7, 0 by zero", vec3_div_by_addr, vec_a, scalar, 0, {7, -7, 0}, {}, 0, {-1, 1, -1}, 22},
        {"-2^31, 5, -5 by -1", vec3_div_scalar_addr, vec_r, vec_a, scalar, {INT32_MIN, 5, -5}, {}, -1,
         {INT32_MIN, -5, 5}, 30},
        {"count 33 shifts by 1", vec3_shift_right_by_addr, vec_a, scalar, 0, {-5, 5, -1}, {}, 33, {-3, 2, -1}, 17},
        {"count 32 shifts by 0", vec3_shift_right_by_addr, vec_a, scalar, 0, {-5, 5, -1}, {}, 32, {-5, 5, -1}, 17},
        {"left by 33", vec3_shift_left_by_addr, vec_a, scalar, 0, {1, -1, INT32_MAX}, {}, 33, {2, -2, -2}, 17},
        {"65536, 3, -2 times 65536", vec3_scale_addr, vec_r, vec_a, scalar, {65536, 3, -2}, {}, 65536,
         {0, 196608, -131072}, 28},
        {"1 into 2^31 - 1", vec3_add_to_addr, vec_a, vec_b, 0, {INT32_MAX, 0, 0}, {1, 0, 0}, 0, {INT32_MIN, 0, 0}, 17},
        {"-2^31 minus 1", vec3_sub_addr, vec_r, vec_a, vec_b, {INT32_MIN, 0, 0}, {1, 0, 0}, 0, {INT32_MAX, 0, 0}, 24},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.a);
        vec3_put(vec_b, c.b);
        put_word(scalar, c.s);
        Counted r = run_counted(ctx, c.addr, c.a0, c.a1, c.a2);
        EXPECT_EQ(vec3_at(c.a0), c.expected) << c.what;
        EXPECT_EQ(r.v0, c.a0) << c.what;
        EXPECT_EQ(r.charged, c.cost) << c.what;
    }
}

TEST(Vec3Operators, DecayRoundsTowardMinusInfinity) {
    CpuContext* ctx = math_machine();
    struct Case {
        V3 v;
        u8 counts[3];
        V3 expected;
    };
    const Case cases[] = {
        {{100, 100, -100}, {0, 1, 31}, {0, 50, -99}},
        {{101, -101, 0}, {1, 1, 1}, {51, -50, 0}},
        {{7, -7, 5}, {32, 31, 31}, {0, -6, 5}},  // 32 counts as 0; 31 moves a negative one up
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.v);
        for (u32 i = 0; i < 3; i++) ram_write8(scalar + i, c.counts[i]);
        Counted r = run_counted(ctx, vec3_decay_addr, vec_a, scalar);
        EXPECT_EQ(vec3_at(vec_a), c.expected);
        EXPECT_EQ(r.charged, 20u);
    }
}

TEST(Vec3Operators, ZeroSmallChargesOnePerClearedElement) {
    CpuContext* ctx = math_machine();
    struct Case {
        V3 v, expected;
        u32 v0, cost;
    };
    const Case cases[] = {
        {{2048, -2048, 2049}, {0, 0, 2049}, 0, 22},
        {{-2049, 0, 1}, {-2049, 0, 0}, 1, 22},
        {{0, 0, 0}, {0, 0, 0}, 1, 23},
        {{INT32_MIN, INT32_MAX, -2049}, {INT32_MIN, INT32_MAX, -2049}, 0, 20},
    };
    for (const Case& c : cases) {
        vec3_put(vec_a, c.v);
        Counted r = run_counted(ctx, vec3_zero_small_addr, vec_a);
        EXPECT_EQ(vec3_at(vec_a), c.expected);
        EXPECT_EQ(r.v0, c.v0);
        EXPECT_EQ(r.charged, c.cost);
    }
}

TEST(Vec3Operators, ComparisonsStopAtTheFirstDifference) {
    CpuContext* ctx = math_machine();
    struct Case {
        V3 b;
        u32 equal_cost, differ_cost;
        bool same;
    };
    const Case cases[] = {
        {{9, 2, 3}, 7, 8, false},
        {{1, 9, 3}, 12, 13, false},
        {{1, 2, 9}, 17, 18, false},
        {{1, 2, 3}, 17, 17, true},
    };
    vec3_put(vec_a, {1, 2, 3});
    for (const Case& c : cases) {
        vec3_put(vec_b, c.b);
        Counted eq = run_counted(ctx, vec3_equal_addr, vec_a, vec_b);
        Counted ne = run_counted(ctx, vec3_differ_addr, vec_a, vec_b);
        EXPECT_EQ(eq.v0, c.same ? 1u : 0u);
        EXPECT_EQ(ne.v0, c.same ? 0u : 1u);
        EXPECT_EQ(eq.charged, c.equal_cost);
        EXPECT_EQ(ne.charged, c.differ_cost);
    }
}

TEST(Vec3Operators, InPlaceOperandsSeeEarlierElements) {
    CpuContext* ctx = math_machine();
    // a1 = a0: y and z are multiplied by the new x.
    vec3_put(vec_a, {3, 5, -7});
    run(ctx, vec3_mul_by_addr, vec_a, vec_a);
    EXPECT_EQ(vec3_at(vec_a), (V3{9, 45, -63}));
    // The operand one word lower: the new x is added into y, the new y into z.
    put_word(vec_a - 4, 10);
    vec3_put(vec_a, {1, 2, 3});
    run(ctx, vec3_add_to_addr, vec_a, vec_a - 4);
    EXPECT_EQ(vec3_at(vec_a), (V3{11, 13, 16}));
}

TEST(Vec3Operators, AgainstWideArithmeticWithEveryOverlap) {
    CpuContext* ctx = math_machine();
    check_against_model(ctx, ops, 4, 8101);
}

TEST(Vec3Operators, ThreeOperandFormsLeaveTheirFrameBelowTheStack) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {10, -20, 30});
    vec3_put(vec_b, {1, 2, 3});
    put_word(scalar, 2);
    const u32 sp = ctx->r[kit::sp];
    put_word(sp - 4, 0x5a5a5a5a);
    struct Case {
        u32 addr, a1, a2;
        V3 expected;
    };
    const Case cases[] = {
        {vec3_add_addr, vec_a, vec_b, {11, -18, 33}},
        {vec3_sub_addr, vec_a, vec_b, {9, -22, 27}},
        {vec3_scale_addr, vec_a, scalar, {20, -40, 60}},
        {vec3_scale_lhs_addr, scalar, vec_b, {2, 4, 6}},
        {vec3_div_scalar_addr, vec_a, scalar, {5, -10, 15}},
        {vec3_shift_right_addr, vec_a, scalar, {2, -5, 7}},
        {vec3_shift_left_addr, vec_a, scalar, {40, -80, 120}},
    };
    for (const Case& c : cases) {
        run(ctx, c.addr, vec_r, c.a1, c.a2);
        EXPECT_EQ(vec3_at(vec_r), c.expected);
        EXPECT_EQ(vec3_at(sp - 16), c.expected);
        EXPECT_EQ(ram_read32(sp - 4), 0x5a5a5a5au);
        EXPECT_EQ(ctx->r[kit::sp], sp);
    }
}
