// The precise projection and vertex store against an independent computation
// of the projection in double precision, on a turned camera with the GTE's
// screen offset and projection distance set in the real GTE.
#include <gtest/gtest.h>

#include <cmath>

#include "render/precise_view.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

// A camera turned about y by about 20 degrees and tilted a little, standing at
// (1500, -300, -2000); screen centre (160.5, 112.75), H 320.
constexpr s16 camera_rot[9] = {3849, 0, 1401, -97, 4086, 266, -1398, -283, 3840};
constexpr s32 camera_pos[3] = {1500, -300, -2000};

CpuContext* camera_machine(float factor) {
    CpuContext* ctx = test_machine_reset();
    settings_applied.aspect_factor = factor;
    for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(camera_rot[i]));
    for (u32 i = 0; i < 3; i++) ram_write32(camera_position_words + 4 * i, u32(camera_pos[i]));
    gte_ctc2(ctx, 24, u32(s32(160.5 * 65536)));
    gte_ctc2(ctx, 25, u32(s32(112.75 * 65536)));
    gte_ctc2(ctx, 26, 320);
    return ctx;
}

// The Part's formulas computed here, in double precision throughout.
struct Expected {
    double x, y, depth;
};
Expected expected(const s32 p[3], double factor) {
    double d[3];
    for (int i = 0; i < 3; i++) d[i] = double(p[i]) / 4096.0 - camera_pos[i];
    double v[3];
    for (int r = 0; r < 3; r++)
        v[r] = (camera_rot[3 * r] * d[0] + camera_rot[3 * r + 1] * d[1] + camera_rot[3 * r + 2] * d[2]) / 4096.0;
    return {160.5 + factor * 320.0 * v[0] / v[2], 112.75 + 320.0 * v[1] / v[2], v[2]};
}

u32 word_of(double x, double y) {
    auto c = [](double v) { return u32(std::clamp<s32>(s32(std::round(v)), -1024, 1023)) & 0xFFFF; };
    return c(x) | c(y) << 16;
}

}  // namespace

TEST(PreciseView, PointsProjectAsTheIndependentComputationSays) {
    const s32 points[][3] = {
        {1600 * 4096, -250 * 4096, -1200 * 4096},
        {1480 * 4096 + 1234, -305 * 4096 + 77, 400 * 4096 - 5},
        {2500 * 4096, 100 * 4096, 0},
        {900 * 4096 + 4095, -800 * 4096, -1700 * 4096},
    };
    for (float factor : {1.0f, 0.75f}) {
        CpuContext* ctx = camera_machine(factor);
        const PreciseView view = precise_view_build(ctx);
        for (const auto& p : points) {
            const u32 at = 0x80100000;
            for (u32 i = 0; i < 3; i++) ram_write32(at + 4 * i, u32(p[i]));
            const Expected e = expected(p, factor);
            // The fixture keeps away from rounding edges, so the words are exact.
            ASSERT_GT(std::fabs(std::fabs(e.x - std::floor(e.x)) - 0.5), 0.01);
            ASSERT_GT(std::fabs(std::fabs(e.y - std::floor(e.y)) - 0.5), 0.01);
            const PreciseVertex v = precise_project_point(ctx, view, at);
            EXPECT_NEAR(v.screen_x, e.x, std::fabs(e.x) * 2e-6 + 1e-4) << factor;
            EXPECT_NEAR(v.screen_y, e.y, std::fabs(e.y) * 2e-6 + 1e-4) << factor;
            EXPECT_NEAR(v.depth, e.depth, e.depth * 1e-6);
            const u32 prim = 0x800b0008;
            precise_vertex_store(ctx, prim, v);
            EXPECT_EQ(ram_read32(prim), word_of(e.x, e.y)) << factor;
            const VertexShadow& s = ram_word_shadow(prim);
            EXPECT_EQ(s.raw, ram_read32(prim));
            EXPECT_EQ(s.x, v.screen_x);
            EXPECT_EQ(s.w, v.depth);
        }
    }
}

TEST(PreciseView, TheStoreRoundsHalvesAwayClampsAndZeroesWhatIsNotANumber) {
    struct Case {
        float x;
        s16 want;
    };
    const Case cases[] = {{1023.6f, 1023}, {-1030.2f, -1024}, {2.5f, 3},       {-2.5f, -3},     {2.49f, 2},
                          {NAN, 0},        {INFINITY, 0},     {-INFINITY, 0}, {3.0e9f, 0},     {-3.0e9f, 0},
                          {1023.4f, 1023}, {-1023.5f, -1024}};
    CpuContext* ctx = camera_machine(1.0f);
    for (const Case& c : cases) {
        precise_vertex_store(ctx, 0x800b0010, PreciseVertex{0, 0, 10.0f, c.x, c.x});
        const u32 w = ram_read32(0x800b0010);
        EXPECT_EQ(s16(w), c.want) << c.x;
        EXPECT_EQ(s16(w >> 16), c.want) << c.x;
    }
}

TEST(PreciseView, ShadowsAreWrittenOnlyForPositiveDepths) {
    CpuContext* ctx = camera_machine(1.0f);
    for (float depth : {10.0f, 0.0f, -3.0f}) {
        ram_word_shadow(0x800b0020) = VertexShadow{1, 2, 3, 4};
        precise_vertex_store(ctx, 0x800b0020, PreciseVertex{0, 0, depth, 100.25f, 50.5f});
        const VertexShadow& s = ram_word_shadow(0x800b0020);
        if (depth > 0) {
            EXPECT_EQ(s.raw, 100u | 51u << 16);
            EXPECT_EQ(s.x, 100.25f);
            EXPECT_EQ(s.w, depth);
        } else {
            EXPECT_EQ(s.raw, 0u) << depth;
            EXPECT_EQ(s.w, 0.0f) << depth;
        }
    }
    // A point at the camera's depth or behind it projects to (0, 0) and its
    // shadow is all zeros, so the GPU ignores it.
    const PreciseView view = precise_view_build(ctx);
    for (double k : {0.0, -0.01}) {
        // Along the camera's depth axis (its third row) from the camera.
        const PreciseVertex v =
            precise_project(view, camera_pos[0] - 1398.0 * k, camera_pos[1] - 283.0 * k, camera_pos[2] + 3840.0 * k);
        EXPECT_LE(v.depth, 0.0f);
        EXPECT_EQ(v.screen_x, 0.0f);
        EXPECT_EQ(v.screen_y, 0.0f);
        precise_vertex_store(ctx, 0x800b0020, v);
        EXPECT_EQ(ram_read32(0x800b0020), 0u);
        EXPECT_EQ(ram_word_shadow(0x800b0020).raw, 0u);
    }
}

TEST(PreciseView, TheNearDepthIsAtLeastOne) {
    CpuContext* ctx = camera_machine(1.0f);
    const struct {
        s32 word;
        float near;
    } cases[] = {{0, 1.0f}, {-40, 1.0f}, {1, 1.0f}, {300, 300.0f}};
    for (const auto& c : cases) {
        ram_write32(near_depth_word, u32(c.word));
        EXPECT_EQ(precise_near_depth(ctx), c.near) << c.word;
    }
    // A line is stored only when both ends reach it.
    ram_write32(near_depth_word, 300);
    ram_write32(0x800b0030, 0x12345678);
    precise_line_store(ctx, 0x800b0030, PreciseVertex{0, 0, 299.0f, 5, 5}, 0x800b0034,
                       PreciseVertex{0, 0, 400.0f, 6, 6});
    EXPECT_EQ(ram_read32(0x800b0030), 0x12345678u);
    precise_line_store(ctx, 0x800b0030, PreciseVertex{0, 0, 300.0f, 5, 5}, 0x800b0034,
                       PreciseVertex{0, 0, 400.0f, 6, 6});
    EXPECT_EQ(ram_read32(0x800b0030), 5u | 5u << 16);
    EXPECT_EQ(ram_read32(0x800b0034), 6u | 6u << 16);
}

TEST(PreciseView, StoresUnderTheSlowPathAreRolledBackWithTheirShadows) {
    CpuContext* ctx = camera_machine(1.0f);
    ram_write32(0x800b0040, 0x00100020);
    ram_word_shadow(0x800b0040) = VertexShadow{0x00100020, 32.5f, 16.5f, 99.0f};
    speculative_run_begin(ctx, 100'000);
    ASSERT_NE(slow_path_flags, 0u);
    precise_vertex_store(ctx, 0x800b0040, PreciseVertex{0, 0, 50.0f, 70.25f, 80.75f});
    EXPECT_EQ(ram_read32(0x800b0040), 70u | 81u << 16);
    EXPECT_EQ(ram_word_shadow(0x800b0040).x, 70.25f);
    speculative_run_end(ctx);
    EXPECT_EQ(ram_read32(0x800b0040), 0x00100020u);
    EXPECT_EQ(ram_word_shadow(0x800b0040).x, 32.5f);
    EXPECT_EQ(ram_word_shadow(0x800b0040).w, 99.0f);
}
