// The GTE leaf routines: their results against 64-bit arithmetic with the
// GTE's truncation and saturation, the GTE registers and general registers
// they leave, and their instruction counts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/ir_vector.h"
#include "game/math/isqrt_table.h"
#include "game/math/model_points.h"
#include "tests/game/math/gte_model.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace gte_model;

namespace {

constexpr u32 rec_a = 0x800a1000, rec_b = 0x800a1040, rec_c = 0x800a1080, rec_out = 0x800a10c0;

// Bytes +18 to +31 of a record filled with a pattern, to see they stay.
void tail_fill(u32 addr) {
    for (u32 i = 18; i < 32; i++) ram_write8(addr + i, u8(0xa0 + i));
}
void expect_tail(u32 addr, const char* what) {
    for (u32 i = 18; i < 32; i++) EXPECT_EQ(ram_read8(addr + i), u8(0xa0 + i)) << what << " +" << i;
}

std::array<s64, 3> wide(const std::array<s32, 3>& v) { return {v[0], v[1], v[2]}; }

std::array<s32, 3> saturated(const std::array<s64, 3>& v) { return {sat(v[0]), sat(v[1]), sat(v[2])}; }
std::array<s32, 3> low_words(const std::array<s64, 3>& v) { return {s32(v[0]), s32(v[1]), s32(v[2])}; }

}  // namespace

TEST(GteLeaves, ChargeTheirInstructionCounts) {
    CpuContext* ctx = math_machine();
    const struct {
        const char* name;
        u32 addr, count;
    } leaves[] = {
        {"render_set_translation", render_set_translation_addr, 11},
        {"render_load_short_matrix", render_load_short_matrix_addr, 18},
        {"render_compose_matrix", render_compose_matrix_addr, 128},
        {"matrix_identity", matrix_identity_addr, 7},
        {"render_rotate_vectors", render_rotate_vectors_addr, 48},
        {"render_color_rotate_vectors", render_color_rotate_vectors_addr, 48},
        {"render_mat_vec", render_mat_vec_addr, 67},
        {"matrix_scale_columns", matrix_scale_columns_addr, 49},
        {"matrix_transpose_elements", matrix_transpose_elements_addr, 20},
        {"matrix_clear_rotation", matrix_clear_rotation_addr, 7},
        {"matrix_copy_rotation", matrix_copy_rotation_addr, 12},
        {"matrix_transpose", matrix_transpose_addr, 24},
        {"render_rotate_vector", render_rotate_vector_addr, 16},
        {"render_rotate_v0", render_rotate_v0_addr, 16},
        {"render_ir_length (7, isqrt_table 14)", render_ir_length_addr, 7 + 14},
        {"render_cross_product", render_cross_product_addr, 13},
        {"render_ir_normalize (29, isqrt_table 14)", render_ir_normalize_addr, 29 + 14},
        {"render_ir_scale", render_ir_scale_addr, 7},
        {"render_point_along_ir", render_point_along_ir_addr, 13},
        {"model_point_transform", model_point_transform_addr, 42},
    };
    for (const auto& leaf : leaves) {
        ir_set(ctx, 3, 4, 12);
        EXPECT_EQ(run_counted(ctx, leaf.addr, rec_a, rec_b, rec_c).charged, leaf.count) << leaf.name;
    }
}

// Every leaf leaves the general registers and GTE control registers that it
// does not name as it found them (FLAG aside), and those it names as it says.
TEST(GteLeaves, LeaveOnlyWhatTheyName) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    auto regs = [](std::initializer_list<Reg> r) {
        u32 m = 0;
        for (Reg x : r) m |= 1u << x;
        return m;
    };
    auto ctrl = [](u32 first, u32 last) {
        u32 m = 0;
        for (u32 i = first; i <= last; i++) m |= 1u << i;
        return m;
    };
    const u32 t0_t2 = regs({t0, t1, t2}), t0_t4 = regs({t0, t1, t2, t3, t4});
    const u32 t0_t7 = t0_t4 | regs({t5, t6, t7}), t0_t9 = t0_t7 | regs({t8, t9});
    const struct {
        const char* name;
        u32 addr, changed, ctrl_changed;
    } leaves[] = {
        {"render_set_translation", render_set_translation_addr, t0_t2, ctrl(5, 7)},
        {"render_load_short_matrix", render_load_short_matrix_addr, t0_t7, ctrl(0, 7)},
        {"render_compose_matrix", render_compose_matrix_addr, t0_t7, ctrl(0, 12)},
        {"matrix_identity", matrix_identity_addr, regs({t0}), 0},
        {"render_rotate_vectors", render_rotate_vectors_addr, t0_t9, 0},
        {"render_color_rotate_vectors", render_color_rotate_vectors_addr, t0_t9, 0},
        {"render_mat_vec", render_mat_vec_addr, t0_t9, 0},
        {"matrix_scale_columns", matrix_scale_columns_addr, t0_t4 | regs({t5, t6}), 0},
        {"matrix_transpose_elements", matrix_transpose_elements_addr, t0_t7 | regs({t8}), 0},
        {"matrix_clear_rotation", matrix_clear_rotation_addr, 0, 0},
        {"matrix_copy_rotation", matrix_copy_rotation_addr, t0_t4, 0},
        {"matrix_transpose", matrix_transpose_addr, t0_t4 | regs({t5}), 0},
        {"render_rotate_vector", render_rotate_vector_addr, t0_t4 | regs({t5}), ctrl(0, 4)},
        {"render_rotate_v0", render_rotate_v0_addr, t0_t4 | regs({t5}), ctrl(0, 4)},
        {"render_ir_length", render_ir_length_addr, regs({v0, a0, t0, t1, t2, t3}), 0},
        {"render_cross_product", render_cross_product_addr, regs({t0, t1, t2, t3}), ctrl(0, 0) | ctrl(2, 2) | ctrl(4, 4)},
        {"render_ir_normalize", render_ir_normalize_addr,
         regs({v0, a0, t0, t1, t2, t3, t6, t7, t8, t9, ra}), 0},
        {"render_ir_scale", render_ir_scale_addr, regs({t0}), 0},
        {"render_point_along_ir", render_point_along_ir_addr, regs({t0, t1, t2, t3}), 0},
        {"model_point_transform", model_point_transform_addr, t0_t4, ctrl(0, 15)},
    };
    std::mt19937 rng(60124);
    for (const auto& leaf : leaves) {
        for (u32 i = 0; i < 32; i++) ram_write32(rec_a + 4 * i, rng());
        for (u32 i = 0; i < 32; i++) {
            if (i == sp) continue;
            ctx->r[i] = i == 0 ? 0 : 0x5a000000u + 0x10101u * i;
            ctx->gte_ctrl[i] = rng();
        }
        ctx->r[a0] = rec_a;
        ctx->r[a1] = rec_a + 32;
        ctx->r[a2] = rec_a + 64;
        ctx->r[ra] = test_return;
        ir_set(ctx, 300, -400, 1200);
        const CpuContext before = *ctx;
        call_mips(ctx, leaf.addr);
        const u32 kept = ~(leaf.changed | regs({zero, sp}));
        for (u32 i = 0; i < 32; i++) {
            if (kept & (1u << i)) {
                EXPECT_EQ(ctx->r[i], before.r[i]) << leaf.name << " register " << i;
            }
        }
        for (u32 i = 0; i < 31; i++) {
            if (!(leaf.ctrl_changed & (1u << i))) {
                EXPECT_EQ(ctx->gte_ctrl[i], before.gte_ctrl[i]) << leaf.name << " control " << i;
            }
        }
        EXPECT_EQ(ctx->r[sp], before.r[sp]) << leaf.name;
        if (leaf.addr != render_ir_normalize_addr) {
            EXPECT_EQ(ctx->hi, before.hi) << leaf.name;
        }
    }
}

TEST(GteLeaves, TranslationAndShortMatrixLoaders) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    // Arithmetic shifts: -1 stays -1, -4097 becomes -2.
    const s32 values[][2] = {{-1, -1}, {-4097, -2}, {4096, 1}, {4095, 0}, {0x7fffffff, 0x7ffff}, {INT32_MIN, -0x80000}};
    for (const auto& v : values) {
        vec3_put(rec_a, {v[0], 0, v[0]});
        run(ctx, render_set_translation_addr, rec_a);
        EXPECT_EQ(s32(ctx->gte_ctrl[gte_trx]), v[1]) << v[0];
        EXPECT_EQ(s32(ctx->gte_ctrl[gte_try]), 0);
        EXPECT_EQ(s32(ctx->gte_ctrl[gte_trz]), v[1]);
        EXPECT_EQ(s32(ctx->r[t0]), v[1]);
        EXPECT_EQ(s32(ctx->r[t2]), v[1]);
    }
    const SM m{{1, -2, 3, -4, 5, -6, 7, -8, 9}, {-32768, 32767, -1}};
    sm_put(rec_a, m);
    run(ctx, render_load_short_matrix_addr, rec_a);
    EXPECT_EQ(gte_m3(ctx, gte_rt), m.r);
    EXPECT_EQ(s32(ctx->gte_ctrl[gte_trx]), -32768);
    EXPECT_EQ(s32(ctx->gte_ctrl[gte_try]), 32767);
    EXPECT_EQ(s32(ctx->gte_ctrl[gte_trz]), -1);
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(ctx->r[t0 + i], ram_read32(rec_a + 4 * i));
    EXPECT_EQ(s32(ctx->r[t5]), -32768);
    EXPECT_EQ(s32(ctx->r[t7]), -1);
}

TEST(GteLeaves, ComposeMatrixAgainstItsDefinition) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601241);
    struct Case {
        M3 m0, l1;
        std::array<s32, 3> t0;
        SM m2;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 200; i++) {
        std::uniform_int_distribution<s32> t(-70000, 70000);
        cases.push_back({random_m3(rng, i % 2 ? 4096 : 32767), random_m3(rng, 8192), {t(rng), t(rng), t(rng)},
                         random_sm(rng, i % 3 ? 4096 : 32767, 32767)});
    }
    // A parent translation of 40,000 with no part offset saturates TR at 32767.
    cases.push_back({identity, identity, {40000, -40000, 5}, SM{identity, {0, 0, 0}}});
    for (const Case& c : cases) {
        m3_put(rec_a, c.m0);
        for (u32 i = 0; i < 3; i++) put_word(rec_a + 20 + 4 * i, c.t0[i]);
        m3_put(rec_b, c.l1);
        sm_put(rec_c, c.m2);
        run(ctx, render_compose_matrix_addr, rec_a, rec_b, rec_c);
        ASSERT_EQ(gte_m3(ctx, gte_llm), product(c.l1, c.m2.r));
        ASSERT_EQ(gte_m3(ctx, gte_rt), product(c.m0, c.m2.r));
        const auto t = transform(c.m0, {c.m2.t[0], c.m2.t[1], c.m2.t[2]}, {c.t0[0], c.t0[1], c.t0[2]});
        for (u32 i = 0; i < 3; i++) {
            ASSERT_EQ(s32(ctx->gte_ctrl[gte_trx + i]), sat(t[i]));
            ASSERT_EQ(mac(ctx)[i], s32(t[i]));
            ASSERT_EQ(ir(ctx)[i], sat(t[i]));
        }
        // V0 = T2, V1 and V2 = M2's second and third columns.
        EXPECT_EQ(ctx->gte_data[gte_vxy0], u16(c.m2.t[0]) | u32(u16(c.m2.t[1])) << 16);
        EXPECT_EQ(s16(ctx->gte_data[gte_vz0]), c.m2.t[2]);
        EXPECT_EQ(ctx->gte_data[gte_vxy1], u16(c.m2.r[1]) | u32(u16(c.m2.r[4])) << 16);
        EXPECT_EQ(s16(ctx->gte_data[gte_vz1]), c.m2.r[7]);
        EXPECT_EQ(ctx->gte_data[gte_vxy2], u16(c.m2.r[2]) | u32(u16(c.m2.r[5])) << 16);
        EXPECT_EQ(s16(ctx->gte_data[gte_vz2]), c.m2.r[8]);
    }
    EXPECT_EQ(s32(ctx->gte_ctrl[gte_trx]), 32767);
    EXPECT_EQ(s32(ctx->gte_ctrl[gte_try]), -32768);
    EXPECT_EQ(mac(ctx)[0], 40000);
}

TEST(GteLeaves, RotateVectorsWrapAndMayWorkInPlace) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601242);
    for (const u32 base : {u32(gte_rt), u32(gte_lcm)}) {
        const u32 addr = base == gte_rt ? render_rotate_vectors_addr : render_color_rotate_vectors_addr;
        for (int i = 0; i < 200; i++) {
            const M3 g = random_m3(rng, i % 2 ? 4096 : 32767), m = random_m3(rng, i % 3 ? 4096 : 32767);
            gte_m3_set(ctx, base, g);
            const bool in_place = i % 4 == 0;
            const u32 out = in_place ? rec_a : rec_out;
            m3_put(rec_a, m);
            tail_fill(out);
            run(ctx, addr, rec_a, out);
            // Column c of the result: the low halves of (G x column c) >> 12.
            std::array<s64, 3> last{};
            for (u32 c = 0; c < 3; c++) {
                last = transform(g, {m[c], m[3 + c], m[6 + c]});
                for (u32 r = 0; r < 3; r++) ASSERT_EQ(s16(ram_read16(out + 6 * r + 2 * c)), s16(last[r])) << i;
            }
            // The whole last MAC3 went into the fifth word.
            ASSERT_EQ(ram_read16(out + 18), u16(u32(s32(last[2])) >> 16));
            ASSERT_EQ(mac(ctx), low_words(last));
            ASSERT_EQ(ir(ctx), saturated(last));
            for (u32 k = 20; k < 32; k++) ASSERT_EQ(ram_read8(out + k), u8(0xa0 + k));
        }
    }
    // An element beyond 32767 wraps: 2 x 20000.
    gte_m3_set(ctx, gte_rt, {8192, 0, 0, 0, 8192, 0, 0, 0, 8192});
    m3_put(rec_a, {20000, 0, 0, 0, -1, 0, 0, 0, -20000});
    run(ctx, render_rotate_vectors_addr, rec_a, rec_out);
    EXPECT_EQ(s16(ram_read16(rec_out)), s16(40000 - 65536));
    EXPECT_EQ(s16(ram_read16(rec_out + 8)), -2);
    EXPECT_EQ(s16(ram_read16(rec_out + 16)), s16(-40000 + 65536));
    EXPECT_EQ(ram_read16(rec_out + 18), 0xffff);
}

TEST(GteLeaves, MatVecIsTheRotationOfTheSineTable) {
    CpuContext* ctx = math_machine();
    auto sn = [](u32 a) { return s64(sine_entry(a & 0xfff)); };
    auto cs = [](u32 a) { return s64(cosine_entry(a & 0xfff)); };
    auto expected = [&](u32 ax, u32 ay, u32 az) {
        return angles_rotation(sn(ax), cs(ax), sn(ay), cs(ay), sn(az), cs(az));
    };
    const M3 rt = {11, -22, 33, -44, 55, -66, 77, -88, 99};
    std::mt19937 rng(601243);
    for (int i = 0; i < 500; i++) {
        const u32 ax = rng() & 0xffff, ay = rng() & 0xffff, az = rng() & 0xffff;
        svec3_put(rec_a, {s16(ax), s16(ay), s16(az)});
        tail_fill(rec_out);
        gte_m3_set(ctx, gte_rt, rt);
        run(ctx, render_mat_vec_addr, rec_a, rec_out);
        const M3 m = expected(ax, ay, az);
        ASSERT_EQ(m3_at(rec_out), m) << ax << " " << ay << " " << az;
        expect_tail(rec_out, "render_mat_vec");
        ASSERT_EQ(gte_m3(ctx, gte_rt), rt);
        ASSERT_EQ(ctx->gte_data[gte_vxy0], u16(cs(ax)));
        ASSERT_EQ(ctx->gte_data[gte_vz0], 0u);
        ASSERT_EQ(ir(ctx)[0], m[2]);
        ASSERT_EQ(ir(ctx)[2], m[8]);
    }
    // Only the low 12 bits count: 4096 is 0, and 0 with the table's {0, 4096}
    // is the identity.
    svec3_put(rec_a, {4096, -4096, 0});
    run(ctx, render_mat_vec_addr, rec_a, rec_out);
    EXPECT_EQ(m3_at(rec_out), identity);
    // m23 is -sx exactly, also where the GTE's products truncate.
    svec3_put(rec_a, {s16(1000), 0, 0});
    run(ctx, render_mat_vec_addr, rec_a, rec_out);
    EXPECT_EQ(s16(ram_read16(rec_out + 10)), -sine_entry(1000));
}

TEST(GteLeaves, ScaleColumnsSaturates) {
    CpuContext* ctx = math_machine();
    constexpr u32 object = 0x800a2000;
    std::mt19937 rng(601244);
    for (int i = 0; i < 200; i++) {
        const M3 m = random_m3(rng, 32767);
        const s16 scale[3] = {s16(rng() % 16384), s16(rng()), s16(4096)};
        for (u32 c = 0; c < 3; c++) ram_write16(object + 36 + 2 * c, u16(scale[c]));
        m3_put(rec_a, m);
        tail_fill(rec_a);
        run(ctx, matrix_scale_columns_addr, object, rec_a);
        M3 e;
        for (u32 k = 0; k < 9; k++) e[k] = sat((s64(m[k]) * scale[k % 3]) >> 12);
        ASSERT_EQ(m3_at(rec_a), e);
        expect_tail(rec_a, "matrix_scale_columns");
        ASSERT_EQ(s16(ctx->gte_data[gte_ir0]), 4096);
        ASSERT_EQ(ir(ctx), (std::array<s32, 3>{e[2], e[5], e[8]}));
    }
    // 32767 scaled by 8192 stays 32767.
    for (u32 c = 0; c < 3; c++) ram_write16(object + 36 + 2 * c, 8192);
    m3_put(rec_a, {32767, 0, 0, 0, -32768, 0, 0, 0, 100});
    run(ctx, matrix_scale_columns_addr, object, rec_a);
    EXPECT_EQ(m3_at(rec_a), (M3{32767, 0, 0, 0, -32768, 0, 0, 0, 200}));
}

TEST(GteLeaves, IdentityClearCopyAndTransposes) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    const M3 m = {1, 2, 3, -4, -5, -6, 7, 8, -9}, t = transpose(m);

    m3_put(rec_a, m);
    tail_fill(rec_a);
    run(ctx, matrix_identity_addr, rec_a);
    EXPECT_EQ(m3_at(rec_a), identity);
    EXPECT_EQ(ram_read16(rec_a + 18), 0);
    for (u32 k = 20; k < 32; k++) EXPECT_EQ(ram_read8(rec_a + k), u8(0xa0 + k));
    EXPECT_EQ(ctx->r[t0], 4096u);

    m3_put(rec_a, m);
    tail_fill(rec_a);
    run(ctx, matrix_clear_rotation_addr, rec_a);
    EXPECT_EQ(m3_at(rec_a), M3{});
    expect_tail(rec_a, "matrix_clear_rotation");

    m3_put(rec_a, m);
    tail_fill(rec_out);
    run(ctx, matrix_copy_rotation_addr, rec_a, rec_out);
    EXPECT_EQ(m3_at(rec_out), m);
    expect_tail(rec_out, "matrix_copy_rotation");
    EXPECT_EQ(ctx->r[t4], 0xfff7u);  // -9 zero-extended

    for (const bool in_place : {false, true}) {
        for (const u32 addr : {matrix_transpose_addr, matrix_transpose_elements_addr}) {
            const u32 out = in_place ? rec_a : rec_out;
            m3_put(rec_a, m);
            tail_fill(rec_a);
            tail_fill(rec_out);
            run(ctx, addr, rec_a, out);
            EXPECT_EQ(m3_at(out), t) << addr << " in place " << in_place;
            expect_tail(out, "transpose");
        }
    }
    // The elements' transpose leaves the nine elements in t0-t8, in memory order.
    for (u32 k = 0; k < 9; k++) EXPECT_EQ(s32(ctx->r[k < 8 ? t0 + k : t8]), m[k]) << k;
}

TEST(GteLeaves, RotateVectorAndV0) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    std::mt19937 rng(601245);
    for (int i = 0; i < 100; i++) {
        const M3 m = random_m3(rng, 32767);
        std::uniform_int_distribution<s32> d(-32768, 32767);
        const std::array<s32, 3> v{d(rng), d(rng), d(rng)};
        m3_put(rec_a, m);
        ir_set(ctx, v[0], v[1], v[2]);
        run(ctx, render_rotate_vector_addr, rec_a);
        const auto e = transform(m, wide(v));
        ASSERT_EQ(gte_m3(ctx, gte_rt), m);
        ASSERT_EQ(mac(ctx), low_words(e));
        ASSERT_EQ(ir(ctx), saturated(e));
        ASSERT_EQ(s32(ctx->r[t5]), v[0]);  // IR1 as it was

        ctx->gte_data[gte_vxy0] = u16(v[2]) | u32(u16(v[0])) << 16;
        ctx->gte_data[gte_vz0] = u32(v[1]);
        run(ctx, render_rotate_v0_addr, rec_a);
        ASSERT_EQ(mac(ctx), low_words(transform(m, {v[2], v[0], v[1]})));
    }
}

TEST(GteLeaves, CrossProductScaleAndPointAlongIr) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    std::mt19937 rng(601246);
    std::uniform_int_distribution<s32> d(-32768, 32767);
    for (int i = 0; i < 200; i++) {
        const s64 dx = d(rng), dy = d(rng), dz = d(rng);
        const std::array<s32, 3> v{d(rng), d(rng), d(rng)};
        svec3_put(rec_a, {s16(dx), s16(dy), s16(dz)});
        ram_write16(rec_a + 6, 0x7abc);  // beside z in the word the routine loads
        const M3 rt = random_m3(rng, 32767);
        gte_m3_set(ctx, gte_rt, rt);
        ir_set(ctx, v[0], v[1], v[2]);
        run(ctx, render_cross_product_addr, rec_a);
        const std::array<s64, 3> e{(dy * v[2] - dz * v[1]) >> 12, (dz * v[0] - dx * v[2]) >> 12,
                                   (dx * v[1] - dy * v[0]) >> 12};
        ASSERT_EQ(mac(ctx), low_words(e));
        ASSERT_EQ(ir(ctx), saturated(e));
        const M3 g = gte_m3(ctx, gte_rt);
        ASSERT_EQ(g, (M3{s16(dx), 0, rt[2], rt[3], s16(dy), 0, rt[6], rt[7], s16(dz)}));
        ASSERT_EQ(s32(ctx->r[t0]), v[0]);

        const s16 scale = s16(d(rng));
        ir_set(ctx, v[0], v[1], v[2]);
        run(ctx, render_ir_scale_addr, u32(s32(scale)) ^ 0x12340000u);  // only the low half counts
        const std::array<s64, 3> f{(s64(scale) * v[0]) >> 12, (s64(scale) * v[1]) >> 12, (s64(scale) * v[2]) >> 12};
        ASSERT_EQ(mac(ctx), low_words(f));
        ASSERT_EQ(ir(ctx), saturated(f));
        ASSERT_EQ(s16(ctx->gte_data[gte_ir0]), scale);

        const S3 point{s16(d(rng)), s16(d(rng)), s16(d(rng))};
        svec3_put(rec_b, point);
        ir_set(ctx, v[0], v[1], v[2]);
        run(ctx, render_point_along_ir_addr, rec_b, u32(s32(scale)));
        const std::array<s64, 3> g2{point.x + ((s64(scale) * v[0]) >> 12), point.y + ((s64(scale) * v[1]) >> 12),
                                    point.z + ((s64(scale) * v[2]) >> 12)};
        ASSERT_EQ(mac(ctx), low_words(g2));
        ASSERT_EQ(ir(ctx), saturated(g2));
        ASSERT_EQ(s32(ctx->r[t1]), point.x);
        ASSERT_EQ(s32(ctx->r[t3]), point.z);
    }
    // MAC goes beyond 16 bits where IR saturates: 32000 + 1000.
    svec3_put(rec_b, {32000, 0, 0});
    ir_set(ctx, 1000, 0, 0);
    run(ctx, render_point_along_ir_addr, rec_b, 4096);
    EXPECT_EQ(mac(ctx)[0], 33000);
    EXPECT_EQ(ir(ctx)[0], 32767);
}

TEST(GteLeaves, LengthAndNormalize) {
    CpuContext* ctx = math_machine();
    using namespace kit;
    // The root of the table for the squares' sum, which wraps beyond 2^31.
    struct Case {
        s32 x, y, z;
    } cases[] = {{3, 4, 12}, {0, 0, 0}, {-300, 400, 0}, {32767, 32767, 32767}, {-32768, 1, 0}, {1000, -2000, 3000}};
    for (const Case& c : cases) {
        ir_set(ctx, c.x, c.y, c.z);
        const u32 sum = u32(c.x * c.x) + u32(c.y * c.y) + u32(c.z * c.z);
        const u32 len = run(ctx, render_ir_length_addr);
        ir_set(ctx, c.x, c.y, c.z);
        run(ctx, isqrt_table_addr, sum);
        EXPECT_EQ(len, ctx->r[v0]) << c.x;
        ir_set(ctx, c.x, c.y, c.z);
        run(ctx, render_ir_length_addr);
        EXPECT_EQ(mac(ctx), (std::array<s32, 3>{c.x * c.x, c.y * c.y, c.z * c.z}));
        EXPECT_EQ(ir(ctx), (std::array<s32, 3>{std::min(c.x * c.x, 32767), std::min(c.y * c.y, 32767),
                                               std::min(c.z * c.z, 32767)}));
        EXPECT_EQ(ctx->r[t1], u32(c.x * c.x));

        ir_set(ctx, c.x, c.y, c.z);
        EXPECT_EQ(run(ctx, render_ir_normalize_addr), len) << c.x;
        const s32 q[3] = {console_quotient(c.x << 12, s32(len)), console_quotient(c.y << 12, s32(len)),
                          console_quotient(c.z << 12, s32(len))};
        EXPECT_EQ(ir(ctx), (std::array<s32, 3>{s16(q[0]), s16(q[1]), s16(q[2])})) << c.x;
        EXPECT_EQ(ctx->r[t6], test_return);
        EXPECT_EQ(ctx->r[ra], 0x80085d7cu);
        EXPECT_EQ(ctx->r[t9], u32(c.z) << 12);
        EXPECT_EQ(ctx->lo, u32(q[2]));
    }
    // The zero vector: length 0 and the console's quotients by zero.
    ir_set(ctx, 0, 0, 0);
    EXPECT_EQ(run(ctx, render_ir_normalize_addr), 0u);
    EXPECT_EQ(ir(ctx), (std::array<s32, 3>{-1, -1, -1}));
    // Three components of 32767: the sum is above 2^31, where the table's entry
    // of its top 12 bits is the root unshifted.
    ir_set(ctx, 32767, 32767, 32767);
    EXPECT_EQ(run(ctx, render_ir_length_addr), sqrt_entry((3u * 32767 * 32767) >> 20));
}

TEST(GteLeaves, NormalizeCallsTheLengthWhichJumpsToTheRoot) {
    CpuContext* ctx = math_machine();
    ir_set(ctx, 0, 300, 400);
    call_trace_start();
    run(ctx, render_ir_normalize_addr);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(render_ir_normalize_addr, test_return),
                                       traced_call(render_ir_length_addr, 0x80085d7c),
                                       traced_jump(isqrt_table_addr, 0x80085d7c, {250000})}));
    const s32 len = s32(ctx->r[kit::v0]);
    EXPECT_EQ(len, 499);  // the table's root truncates
    EXPECT_EQ(ir(ctx), (std::array<s32, 3>{0, 300 * 4096 / len, 400 * 4096 / len}));
}
