// The camera's view: the view record built for drawing, and the goal view
// set up from the pivot, the distance, the tilt and the three view angles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/camera/quat_from_matrix.h"
#include "game/camera/quaternions.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "game/gpu_lib/geom_roots.h"
#include "runtime/gte_registers.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

namespace {

// geom_sqrt with exact roots, as the worked examples take it.
void exact_roots() {
    seam_replace(geom_sqrt_addr, [](CpuContext* c) {
        c->r[kit::v0] = u32(std::floor(std::sqrt(double(c->r[kit::a0]))));
    });
}

// The matrix the set-up hands to quat_from_matrix, which then runs.
struct MatrixSeen {
    Mat m{};
    u32 out = 0;
};
void matrix_capture(MatrixSeen* seen) {
    seam_replace(quat_from_matrix_addr, [seen](CpuContext* c) {
        seen->m = mat_at(c->r[kit::a0]);
        seen->out = c->r[kit::a1];
        quat_from_matrix(c);
    });
}

struct Angles {
    s32 tilt;
    s16 pitch, heading, roll;
};

void view_inputs(V3 pivot, s32 distance, Angles a) {
    camera_lay_out(followed, {0, 0, 0});
    vec3_put(camera + cam::pivot, pivot);
    put_word(camw::camera_distance, distance);
    put_word(camw::camera_tilt, a.tilt);
    svec3_put(camera + cam::pitch, {a.pitch, a.heading, a.roll});
}

}  // namespace

TEST(CameraViewBuild, EyeAndLookAtInWholeUnitsShiftedByTheOffset) {
    CpuContext* ctx = camera_machine();
    struct Case {
        const char* what;
        V3 offset, position, lookat, eye_words, lookat_words;
    };
    const Case cases[] = {
        {"the reset offset", {0, -368640, 0}, {0, 0, 0}, {0, 0, 4096000}, {0, -90, 0}, {0, -90, 1000}},
        {"one 4096th below 0 is -1", {0, 0, 0}, {-1, -4097, 4095}, {-4096, 8191, -8193}, {-1, -2, 0}, {-1, 1, -3}},
        {"offset and point summed before the shift", {2048, -2048, 1}, {2048, 2047, -1}, {-2049, 0, 4095}, {1, -1, 0}, {-1, -1, 1}},
    };
    for (const Case& c : cases) {
        camera_lay_out(followed, {0, 0, 0});
        vec3_put(camw::view_offset, c.offset);
        vec3_put(camera + cam::position, c.position);
        vec3_put(camera + cam::lookat, c.lookat);
        for (u32 a = camw::view_record; a < camw::view_record + 96; a += 4) ram_write32(a, 0x5a5a5a5a);
        run(ctx, camera_view_build_addr, camera);
        EXPECT_EQ(vec3_at(camw::view_eye), c.eye_words) << c.what;
        EXPECT_EQ(vec3_at(camw::view_lookat), c.lookat_words) << c.what;
        EXPECT_EQ(mat_at(camw::view_matrix), diagonal(4096, 4096, 4096)) << c.what;
        EXPECT_EQ(vec3_at(camw::view_matrix + mtx::translation), c.eye_words) << c.what;
        // The record's other fields belong to other screens.
        for (u32 off : {0u, 16u, 32u, 36u, 40u, 44u, 48u, 84u, 88u, 92u})
            EXPECT_EQ(ram_read32(camw::view_record + off), 0x5a5a5a5au) << c.what << " +" << off;
    }
}

TEST(CameraViewBuild, TheMatrixIsTheCurrentOrientations) {
    CpuContext* ctx = camera_machine();
    const Quat q{1000, -2000, 500, 3400};
    camera_lay_out(followed, {0, 0, 0});
    quat_put(camera + cam::orientation, q);
    quat_put(camera + cam::goal, {0, 4096, 0, 0});
    run(ctx, camera_view_build_addr, camera);
    const Mat built = mat_at(camw::view_matrix);
    quat_put(0x800a1000, q);
    run(ctx, quat_to_matrix_addr, 0x800a1000, 0x800a1040);
    EXPECT_EQ(built, mat_at(0x800a1040));
}

TEST(CameraViewSetup, AllAnglesZeroLooksDownMinusZWithExactRoots) {
    CpuContext* ctx = camera_machine();
    exact_roots();
    MatrixSeen seen;
    matrix_capture(&seen);
    const V3 pivot{units(10), units(-20), units(30)};
    view_inputs(pivot, 1000, {0, 0, 0, 0});
    quat_put(camera + cam::goal, {9, 9, 9, 9});
    run(ctx, camera_view_setup_addr, camera);
    EXPECT_EQ(vec3_at(camera + cam::goal_eye), (V3{pivot.x, pivot.y, pivot.z + units(1000)}));
    EXPECT_EQ(vec3_at(camera + cam::goal_look), pivot);
    EXPECT_EQ(vec3_at(camera + cam::up), (V3{0, 2048000, 0}));
    EXPECT_EQ(seen.m, diagonal(-4096, 4096, -4096));
    EXPECT_EQ(seen.out, camera + cam::goal);
    EXPECT_EQ(quat_at(camera + cam::goal), (Quat{0, 4096, 0, 0}));
    // The GTE keeps u in R11, R22, R33 and the outer product in MAC1-MAC3.
    EXPECT_EQ(gte_cfc2(ctx, 0) & 0xffff, 0u);
    EXPECT_EQ(gte_cfc2(ctx, 2) & 0xffff, 4096u);
    EXPECT_EQ(s32(gte_mfc2(ctx, gte_mac1)), -4096 * 4096);
}

TEST(CameraViewSetup, DistanceZeroLeavesOnlyTheUpColumn) {
    CpuContext* ctx = camera_machine();
    MatrixSeen seen;
    matrix_capture(&seen);
    const V3 pivot{units(-7), units(3), units(100)};
    view_inputs(pivot, 0, {300, 100, 700, 50});
    run(ctx, camera_view_setup_addr, camera);
    EXPECT_EQ(vec3_at(camera + cam::goal_eye), pivot);
    EXPECT_EQ(vec3_at(camera + cam::goal_look), pivot);
    for (u32 r = 0; r < 3; r++) {
        EXPECT_EQ(seen.m.m[r][0], 0) << r;
        EXPECT_EQ(seen.m.m[r][2], 0) << r;
    }
    EXPECT_NE(seen.m.m[1][1], 0);
}

TEST(CameraViewSetup, AnglesActByTheirLow12Bits) {
    CpuContext* ctx = camera_machine();
    auto outputs = [&](Angles a) {
        view_inputs({units(5), units(6), units(7)}, 800, a);
        run(ctx, camera_view_setup_addr, camera);
        std::vector<u32> words;
        for (u32 off = cam::up; off < cam::up + 12; off += 4) words.push_back(ram_read32(camera + off));
        for (u32 off = cam::goal; off < cam::goal + 16; off += 4) words.push_back(ram_read32(camera + off));
        for (u32 off = cam::goal_eye; off < cam::goal_look + 12; off += 4) words.push_back(ram_read32(camera + off));
        return words;
    };
    EXPECT_EQ(outputs({0, 0, 5120, 0}), outputs({0, 0, 1024, 0}));
    EXPECT_EQ(outputs({-1024, 0, 0, 0}), outputs({3072, 0, 0, 0}));
    EXPECT_EQ(outputs({0x12345, -300, -2000, 4196}), outputs({0x345, 3796, 2096, 100}));
    EXPECT_NE(outputs({0, 0, 1024, 0}), outputs({0, 0, 0, 0}));
}

TEST(CameraViewSetup, PointsAreCutToWholeUnitsBeforeTheirDifference) {
    CpuContext* ctx = camera_machine();
    MatrixSeen seen;
    matrix_capture(&seen);
    // Distance 1 turned by pitch and roll of 512: o = (2896, -2896, 2896).
    struct Case {
        const char* what;
        V3 pivot;
        bool forward_zero;
    };
    const Case cases[] = {
        {"eye and look-at in one cell", {0, 4095, 0}, true},
        {"the eye one cell below", {0, 2048, 0}, false},
    };
    for (const Case& c : cases) {
        view_inputs(c.pivot, 1, {0, 512, 0, 512});
        run(ctx, camera_view_setup_addr, camera);
        EXPECT_EQ(vec3_at(camera + cam::goal_eye), (V3{c.pivot.x + 2896, c.pivot.y - 2896, c.pivot.z + 2896})) << c.what;
        const bool zero = seen.m.m[0][2] == 0 && seen.m.m[1][2] == 0 && seen.m.m[2][2] == 0;
        EXPECT_EQ(zero, c.forward_zero) << c.what;
        if (c.forward_zero) {
            for (u32 r = 0; r < 3; r++) EXPECT_EQ(seen.m.m[r][0], 0) << c.what << " r row " << r;
        }
    }
}

TEST(CameraViewSetup, TheGoalViewOfASpreadOfAnglesAgreesWithDoubleRotations) {
    CpuContext* ctx = camera_machine();
    const Angles spread[] = {{0, 0, 1024, 0},     {200, 0, 0, 0},      {3900, 0, 2500, 0}, {150, 300, 700, 0},
                             {100, -200, 3000, 90}, {400, 50, 1800, -300}, {0, 0, 0, 700}};
    const s32 distance = 1500;
    const V3 pivot{units(200), units(-50), units(-900)};
    for (const Angles& a : spread) {
        view_inputs(pivot, distance, a);
        run(ctx, camera_view_setup_addr, camera);
        const std::string what = std::to_string(a.tilt) + "," + std::to_string(a.pitch) + "," +
                                 std::to_string(a.heading) + "," + std::to_string(a.roll);
        // o = Rz(roll) Rx(pitch) Ry(heading) Rx(tilt) v, in units.
        auto turned = [&](double x, double y, double z) {
            auto about_x = [&](double t) {
                const double s = std::sin(t), c = std::cos(t), ny = y * c - z * s, nz = z * c + y * s;
                y = ny, z = nz;
            };
            auto about_y = [&](double t) {
                const double s = std::sin(t), c = std::cos(t), nx = x * c + z * s, nz = z * c - x * s;
                x = nx, z = nz;
            };
            auto about_z = [&](double t) {
                const double s = std::sin(t), c = std::cos(t), nx = x * c - y * s, ny = y * c + x * s;
                x = nx, y = ny;
            };
            about_x(a.tilt * turn / 4096);
            about_y(a.heading * turn / 4096);
            about_x(a.pitch * turn / 4096);
            about_z(a.roll * turn / 4096);
            return std::array<double, 3>{x, y, z};
        };
        const auto o = turned(0, 0, distance), up = turned(0, 500, 0);
        const V3 eye = vec3_at(camera + cam::goal_eye), got_up = vec3_at(camera + cam::up);
        // Every turn cuts its inputs to whole units before the products.
        EXPECT_NEAR(eye.x / 4096.0, pivot.x / 4096.0 + o[0], 8) << what;
        EXPECT_NEAR(eye.y / 4096.0, pivot.y / 4096.0 + o[1], 8) << what;
        EXPECT_NEAR(eye.z / 4096.0, pivot.z / 4096.0 + o[2], 8) << what;
        EXPECT_NEAR(got_up.x / 4096.0, up[0], 8) << what;
        EXPECT_NEAR(got_up.y / 4096.0, up[1], 8) << what;
        EXPECT_NEAR(got_up.z / 4096.0, up[2], 8) << what;
        // The goal turns (0, 0, 1) to -o, (0, 1, 0) to the up vector and
        // (1, 0, 0) to up x forward: its matrix, as quat_to_matrix writes
        // it, has the columns r, u, f.
        double f[3], u[3], r[3], rot[3][3];
        const double ol = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        const double ul = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        for (int i = 0; i < 3; i++) f[i] = -o[i] / ol, u[i] = up[i] / ul;
        r[0] = u[1] * f[2] - u[2] * f[1], r[1] = u[2] * f[0] - u[0] * f[2], r[2] = u[0] * f[1] - u[1] * f[0];
        rotation_of(to_double(quat_at(camera + cam::goal)), rot);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(rot[0][i], r[i], 0.03) << what << " r" << i;
            EXPECT_NEAR(rot[1][i], u[i], 0.03) << what << " u" << i;
            EXPECT_NEAR(rot[2][i], f[i], 0.03) << what << " f" << i;
        }
    }
}
