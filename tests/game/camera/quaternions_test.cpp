// The camera's quaternion routines against their worked examples and against
// double-precision quaternion maths: the Hamilton product, axis turns,
// rotation vectors, the matrix of a quaternion and back.
#include <gtest/gtest.h>

#include "game/camera/quat_from_matrix.h"
#include "game/camera/quaternions.h"
#include "game/gpu_lib/geom_roots.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

namespace {

constexpr u32 qa = 0x800a1000, qb = 0x800a1010, qc = 0x800a1020, qm = 0x800a1040, vec = 0x800a1080;

// out = Q (x) R for Q, R with integer components, in double.
QuatD hamilton(Quat q, Quat r) {
    const QuatD a = to_double(q), b = to_double(r);
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void expect_near(Quat got, QuatD want, double lsb, const std::string& what) {
    EXPECT_NEAR(got.x, 4096 * want.x, lsb) << what;
    EXPECT_NEAR(got.y, 4096 * want.y, lsb) << what;
    EXPECT_NEAR(got.z, 4096 * want.z, lsb) << what;
    EXPECT_NEAR(got.w, 4096 * want.w, lsb) << what;
}

// q or -q within `lsb` of `want`.
bool near_up_to_sign(Quat q, Quat want, s32 lsb) {
    auto near = [&](s32 sign) {
        return std::abs(sign * q.x - want.x) <= lsb && std::abs(sign * q.y - want.y) <= lsb &&
               std::abs(sign * q.z - want.z) <= lsb && std::abs(sign * q.w - want.w) <= lsb;
    };
    return near(1) || near(-1);
}

Quat mul_run(CpuContext* ctx, u32 out, u32 r, u32 q) {
    EXPECT_EQ(run(ctx, quat_mul_addr, out, r, q), out);
    return quat_at(out);
}

}  // namespace

TEST(QuatMul, IdentityOnTheLeftGivesTheRightFactorWithEveryAliasing) {
    CpuContext* ctx = camera_machine();
    const Quat r{1234, -2345, 345, 2900}, id{0, 0, 0, 4096};
    struct Case {
        const char* what;
        u32 out, right, left;
    };
    const Case cases[] = {
        {"separate", qc, qb, qa},
        {"out is the right factor", qb, qb, qa},
        {"out is the left factor", qa, qb, qa},
    };
    for (const Case& c : cases) {
        quat_put(qa, id);
        quat_put(qb, r);
        quat_put(qc, {7, 7, 7, 7});
        EXPECT_EQ(mul_run(ctx, c.out, c.right, c.left), r) << c.what;
    }
    quat_put(qa, r);
    EXPECT_EQ(mul_run(ctx, qa, qa, qa), (Quat{(2 * 1234 * 2900) >> 12, (2 * -2345 * 2900) >> 12, (2 * 345 * 2900) >> 12,
                                             (2900 * 2900 - 1234 * 1234 - 2345 * 2345 - 345 * 345) >> 12}))
        << "both factors and out one record";
}

TEST(QuatMul, ProductsAreTheHamiltonProductWithinOneStep) {
    CpuContext* ctx = camera_machine();
    const std::vector<Quat> spread = unit_spread();
    for (size_t i = 0; i < spread.size(); i++) {
        const Quat q = spread[i], r = spread[(i * 7 + 3) % spread.size()];
        quat_put(qa, q);
        quat_put(qb, r);
        const QuatD want = hamilton(q, r);
        expect_near(mul_run(ctx, qc, qb, qa), want, 1, "product " + std::to_string(i));
        // out = R: Q (x) R computed in place
        EXPECT_EQ(mul_run(ctx, qb, qb, qa), quat_at(qc)) << i;
    }
}

TEST(QuatFromAngle, HalfTheAngleOnItsAxis) {
    CpuContext* ctx = camera_machine();
    const s32 c45 = cosine_entry(512), s45 = sine_entry(512);
    struct Case {
        const char* what;
        u32 routine, angle;
        Quat expected;
    };
    const Case cases[] = {
        {"y: half a turn reads step 1024", quat_from_angle_y_addr, 2048, {0, 4096, 0, 0}},
        {"y: angle 1 loses its lowest bit", quat_from_angle_y_addr, 1, {0, 0, 0, 4096}},
        {"x: a quarter turn", quat_from_angle_x_addr, 1024, {s45, 0, 0, c45}},
        {"z: a quarter turn", quat_from_angle_z_addr, 1024, {0, 0, s45, c45}},
        {"z: -2 wraps to step 4095", quat_from_angle_z_addr, u32(-2), {0, 0, sine_entry(4095), cosine_entry(4095)}},
        {"x: a whole turn is -1", quat_from_angle_x_addr, 4096, {0, 0, 0, -4096}},
        {"y: 4097 is a whole turn", quat_from_angle_y_addr, 4097, {0, 0, 0, -4096}},
        {"x: two turns are the identity", quat_from_angle_x_addr, 8192, {0, 0, 0, 4096}},
    };
    for (const Case& c : cases) {
        quat_put(qa, {9, 9, 9, 9});
        EXPECT_EQ(run(ctx, c.routine, qa, c.angle), qa) << c.what;
        EXPECT_EQ(quat_at(qa), c.expected) << c.what;
    }
}

TEST(QuatFromRotationVector, TheTurnOfTheVectorsLengthAboutItsDirection) {
    CpuContext* ctx = camera_machine();
    struct Case {
        V3 v;
    };
    const Case cases[] = {{{0, 600, 0}}, {{300, -400, 1200}}, {{-2000, 100, 50}}, {{1000, 1000, -1000}}, {{0, 0, -4000}}};
    for (const Case& c : cases) {
        vec3_put(vec, c.v);
        quat_put(qa, {9, 9, 9, 9});
        EXPECT_EQ(run(ctx, quat_from_rotation_vector_addr, qa, vec), qa);
        const double len = std::sqrt(double(c.v.x) * c.v.x + double(c.v.y) * c.v.y + double(c.v.z) * c.v.z);
        const double half = len * turn / 4096 / 2, s = std::sin(half) / len;
        // The length is the table root, halved to a whole step, and the axis
        // comes from geom_normalize's inverse-root table of 8-bit mantissas.
        expect_near(quat_at(qa), {s * c.v.x, s * c.v.y, s * c.v.z, std::cos(half)}, 12,
                    std::to_string(c.v.x) + "," + std::to_string(c.v.y) + "," + std::to_string(c.v.z));
    }
}

TEST(QuatFromRotationVector, AZeroVectorIsTheIdentityWithoutNormalising) {
    CpuContext* ctx = camera_machine();
    bool normalised = false;
    seam_replace(geom_normalize_addr, [&](CpuContext*) { normalised = true; });
    vec3_put(vec, {0, 0, 0});
    quat_put(qa, {9, 9, 9, 9});
    EXPECT_EQ(run(ctx, quat_from_rotation_vector_addr, qa, vec), qa);
    EXPECT_EQ(quat_at(qa), (Quat{0, 0, 0, 4096}));
    EXPECT_FALSE(normalised);
}

TEST(QuatToMatrix, WorkedExamples) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        Quat q;
        Mat expected;
    };
    const Case cases[] = {
        {"identity", {0, 0, 0, 4096}, diagonal(4096, 4096, 4096)},
        {"half a turn about y", {0, 4096, 0, 0}, diagonal(-4096, 4096, -4096)},
        // 4096 - 2 x 16384^2 / 4096 = -126976, kept to its low 16 bits.
        {"far from unit length wraps", {16384, 0, 0, 0}, diagonal(4096, s16(u16(-126976)), s16(u16(-126976)))},
    };
    for (const Case& c : cases) {
        quat_put(qa, c.q);
        for (u32 i = 0; i < 32; i += 4) ram_write32(qm + i, 0x5a5a5a5a);
        run(ctx, quat_to_matrix_addr, qa, qm);
        EXPECT_EQ(mat_at(qm), c.expected) << c.what;
        EXPECT_EQ(vec3_at(qm + mtx::translation), (V3{0, 0, 0})) << c.what;
    }
}

TEST(QuatToMatrix, TheTransposedRotationOfTheQuaternionWithinTwoSteps) {
    CpuContext* ctx = camera_machine();
    for (const Quat& q : unit_spread()) {
        quat_put(qa, q);
        run(ctx, quat_to_matrix_addr, qa, qm);
        const Mat got = mat_at(qm);
        double rot[3][3];
        rotation_of(to_double(q), rot);
        for (u32 r = 0; r < 3; r++)
            for (u32 c = 0; c < 3; c++)
                EXPECT_NEAR(got.m[r][c], 4096 * rot[c][r], 2) << r << c << " of " << q.x << "," << q.y << "," << q.z << "," << q.w;
    }
}

TEST(QuatFromMatrix, WorkedExamples) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        Mat m;
        Quat expected;
    };
    const Case cases[] = {
        {"identity: the trace", diagonal(4096, 4096, 4096), {0, 0, 0, 4096}},
        {"all angles 0 of the view: the largest diagonal is y", diagonal(-4096, 4096, -4096), {0, 4096, 0, 0}},
        {"half a turn about x", diagonal(4096, -4096, -4096), {4096, 0, 0, 0}},
        {"half a turn about z", diagonal(-4096, -4096, 4096), {0, 0, 4096, 0}},
        // t = 0, i = 0 on the tie: root of 0x1000000 = 4096, x = 2048, h = 2048,
        // w from m12 - m21, y from m01 + m10, z from m02 + m20.
        {"equal diagonals choose x", {{{0, 1024, 2048}, {512, 0, 512}, {2048, -512, 0}}}, {2048, 768, 2048, 512}},
    };
    for (const Case& c : cases) {
        mat_put(qm, c.m);
        quat_put(qa, {9, 9, 9, 9});
        run(ctx, quat_from_matrix_addr, qm, qa);
        EXPECT_EQ(quat_at(qa), c.expected) << c.what;
    }
}

TEST(QuatFromMatrix, AZeroRootDividesWithTheConsolesResult) {
    CpuContext* ctx = camera_machine();
    seam_replace(geom_sqrt_addr, [](CpuContext* c) { c->r[kit::v0] = 0; });
    // Trace branch: w = 0, h = 0x800000 / 0 = -1, x = (m12 - m21) x -1 >> 12.
    mat_put(qm, {{{4096, 0, 0}, {0, 4096, 4096}, {0, 0, 4096}}});
    run(ctx, quat_from_matrix_addr, qm, qa);
    EXPECT_EQ(quat_at(qa), (Quat{-1, 0, 0, 0}));
}

TEST(QuatFromMatrix, ANextAxisTableThatIsNotTheGamesStoresNoComponentOutsideTheQuaternion) {
    CpuContext* ctx = camera_machine();
    ram_write32(camw::next_axis + 4, 7);  // after y: 7
    for (u32 i = 0; i < 32; i += 4) ram_write32(qa + i, 0x5a5a5a5a);
    mat_put(qm, diagonal(-4096, 4096, -4096));
    run(ctx, quat_from_matrix_addr, qm, qa);
    for (u32 i = 16; i < 32; i += 4) EXPECT_EQ(ram_read32(qa + i), 0x5a5a5a5au) << i;
}

TEST(QuatFromMatrix, TheRoundTripFromAQuaternionGivesItBackUpToSign) {
    CpuContext* ctx = camera_machine();
    // geom_sqrt's root is within root(z) / 128 + 2 of the true one, root(z)
    // being up to 8192 here: up to 66, of which w takes half and the other
    // components the same share through h.
    for (const Quat& q : unit_spread()) {
        quat_put(qa, q);
        run(ctx, quat_to_matrix_addr, qa, qm);
        run(ctx, quat_from_matrix_addr, qm, qb);
        EXPECT_TRUE(near_up_to_sign(quat_at(qb), q, 34)) << testing::PrintToString(q) << " came back as "
                                                          << testing::PrintToString(quat_at(qb));
    }
}
