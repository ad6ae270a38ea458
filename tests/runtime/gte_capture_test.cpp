#include <gtest/gtest.h>

#include "devices/gpu_prim_lists.h"
#include "runtime/gte.h"
#include "runtime/gte_capture.h"
#include "runtime/gte_shadow_state.h"
#include "runtime/gte_tables.h"
#include "runtime/settings.h"
#include "tests/runtime/gte_test_machine.h"

namespace {

constexpr u32 rtps_sf = 0x00080001;
constexpr u32 dpcs_sf = 0x00080010;
constexpr u32 caller = 0x80041234;

// A rotation that moves x and y a whole unit per vertex unit and z only 1/256.
void projection_setup(CpuContext* ctx) {
    gte_ctc2(ctx, 0, 0x1000);
    gte_ctc2(ctx, 1, 0);
    gte_ctc2(ctx, 2, 0x1000);
    gte_ctc2(ctx, 3, 0);
    gte_ctc2(ctx, 4, 0x10);
    set_translation(ctx, 101, -37, 0x200);
    gte_ctc2(ctx, gte_h, 0x100);
    ctx->r[31] = caller;
}

void project(CpuContext* ctx, s16 x, s16 y, s16 z) {
    gte_mtc2(ctx, gte_vxy0, u32(u16(x)) | u32(u16(y)) << 16);
    gte_mtc2(ctx, gte_vz0, u32(u16(z)));
    gte_execute(ctx, rtps_sf);
}

u32 screen(s32 x, s32 y) { return u32(u16(x)) | u32(u16(y)) << 16; }

// DPCS with IR0 = 0 pushes the RGBC colour unchanged.
void push_colour(CpuContext* ctx, u32 rgbc) {
    gte_mtc2(ctx, gte_rgbc, rgbc);
    gte_mtc2(ctx, gte_ir0, 0);
    gte_execute(ctx, dpcs_sf);
}

}  // namespace

TEST(GteCapture, ReplayAveragesProjectionsWithTheRecordedRun) {
    struct Case {
        const char* what;
        s16 vx, vy, vz;        // the replayed vertex; the recorded one is (0, 0, 0)
        bool recorded_without_shadow;
        u32 sxy2, sz3;
        float x, y, w;
    };
    // Recorded: SXY2 (50, -19), SZ3 512, precise (50.5, -18.5, 512).
    const Case cases[] = {
        // (105, -43) / 2 = (52.5, -21.5): halves averaged toward zero, -41 / 2 = -20.
        {"moved a little", 4, -6, 0, false, screen(51, -20), 512, 51.5f, -20.0f, 512.0f},
        // Depth 2,105,328 / 4,096 (SZ3 513): precise (50.30388, -18.42815, 513.99609).
        {"vertex differs by 511", 0, 0, 511, false, screen(50, -19), 512, 50.40194f, -18.46408f, 512.99805f},
        {"vertex differs by 512", 0, 0, 512, false, screen(50, -19), 514, 50.30350f, -18.42801f, 514.0f},
        // (227, -37) / 2 = (113.5, -18.5) against (50.5, -18.5).
        {"screen x 63 away", 126, 0, 0, false, screen(81, -19), 512, 82.0f, -18.5f, 512.0f},
        {"screen x 64 away", 128, 0, 0, false, screen(114, -19), 512, 114.5f, -18.5f, 512.0f},
        {"recording had no precise position", 4, -6, 0, true, screen(51, -20), 512, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = gte_machine();
        projection_setup(ctx);
        gpu_reset_prim_lists(capture_record);
        project(ctx, 0, 0, 0);
        ASSERT_EQ(gte_capture.vertices.size(), 1u);
        EXPECT_EQ(gte_capture.vertices[0].sxy2, screen(50, -19));
        if (c.recorded_without_shadow) gte_capture.vertices[0].w = 0;

        gpu_reset_prim_lists(capture_replay);
        project(ctx, c.vx, c.vy, c.vz);
        EXPECT_EQ(gte_mfc2(ctx, gte_sxy2), c.sxy2) << c.what;
        EXPECT_EQ(gte_mfc2(ctx, gte_sz3), c.sz3) << c.what;
        const VertexShadow& s = gte_sxy_shadow[2];
        EXPECT_EQ(s.raw, c.sxy2) << c.what;
        EXPECT_NEAR(s.w, c.w, 1e-3) << c.what;
        if (c.w == 0) continue;
        EXPECT_NEAR(s.x, c.x, 1e-4) << c.what;
        EXPECT_NEAR(s.y, c.y, 1e-4) << c.what;
        ProjectedVertex found[2];
        EXPECT_EQ(projected_vertex_find(c.sxy2, found, 2), 1) << c.what;
    }
}

TEST(GteCapture, ReplayAveragesColoursWithinReach) {
    struct Case {
        u32 recorded, current, expected;
    };
    const Case cases[] = {
        {0x10203040, 0x10203045, 0x10203043},  // (0x40 + 0x45 + 1) >> 1
        {0x10203040, 0x99203040, 0x99203040},  // the code byte is the current one
        {0x10000000, 0x10404040, 0x10202020},  // 64 apart: still averaged
        {0x10000000, 0x10404140, 0x10404140},  // one byte 65 apart: kept
    };
    for (const Case& c : cases) {
        CpuContext* ctx = gte_machine();
        ctx->r[31] = caller;
        gpu_reset_prim_lists(capture_record);
        push_colour(ctx, c.recorded);
        ASSERT_EQ(gte_mfc2(ctx, gte_rgb2), c.recorded);
        gpu_reset_prim_lists(capture_replay);
        push_colour(ctx, c.current);
        EXPECT_EQ(gte_mfc2(ctx, gte_rgb2), c.expected) << std::hex << c.current;
        EXPECT_EQ(gte_rgb2_shadow.raw, c.current) << "the shadow keeps the value before the average";
    }
}

TEST(GteCapture, SegmentsFollowTranslationChangesAndMatchByCaller) {
    CpuContext* ctx = gte_machine();
    struct Segment {
        s32 tr[3];
        u32 ra;
    };
    const Segment recorded[] = {
        {{100, 0, 1000}, 0x80010000}, {{200, 0, 1000}, 0x80010000}, {{300, 0, 1000}, 0x80020000},
        {{400, 0, 1000}, 0x80020000}, {{500, 0, 1000}, 0x80020000}, {{0, 0, 0}, 0x80030000},
    };
    auto use = [&](const Segment& s) {
        set_translation(ctx, s.tr[0], s.tr[1], s.tr[2]);
        ctx->r[31] = s.ra;
        push_colour(ctx, 0x00102030);
    };
    gpu_reset_prim_lists(capture_record);
    for (const Segment& s : recorded) use(s);
    push_colour(ctx, 0);                  // same translation: same segment
    gte_ctc2(ctx, gte_rt, 0x1000);        // a rotation change keeps it too
    push_colour(ctx, 0);
    ASSERT_EQ(gte_capture.segments.size(), 6u);
    EXPECT_EQ(gte_capture.segments[5].colour_end - gte_capture.segments[5].first_colour, 3u);
    EXPECT_EQ(gte_capture.colours.size(), 8u);

    struct Step {
        const char* what;
        Segment used;
        s32 current;
        u8 approximate;
        u32 misses;
    };
    const Step steps[] = {
        {"exact", recorded[0], 0, 0, 0},
        {"exact further on", recorded[3], 3, 0, 0},
        {"near in translation, same caller", {{495, 10, 1005}, 0x80020000}, 4, 1, 0},
        {"near but another caller", {{0, 0, 5}, 0x80020000}, -1, 0, 1},
    };
    gpu_reset_prim_lists(capture_replay);
    for (const Step& s : steps) {
        use(s.used);
        EXPECT_EQ(gte_capture.current, s.current) << s.what;
        EXPECT_EQ(gte_capture.approximate, s.approximate) << s.what;
        EXPECT_EQ(gte_capture.misses, s.misses) << s.what;
    }

    // A zero translation is looked for 4 segments ahead until three misses,
    // then 24 ahead.
    gpu_reset_prim_lists(capture_replay);
    for (u32 attempt = 1; attempt <= 3; attempt++) {
        use(recorded[5]);
        EXPECT_EQ(gte_capture.current, -1) << attempt;
        EXPECT_EQ(gte_capture.misses, attempt);
    }
    use(recorded[5]);
    EXPECT_EQ(gte_capture.current, 5);
    EXPECT_EQ(gte_capture.search_start, 6u);
    EXPECT_EQ(gte_capture.misses, 0u);

    // Recording again starts empty.
    gpu_reset_prim_lists(capture_record);
    EXPECT_TRUE(gte_capture.segments.empty());
    EXPECT_TRUE(gte_capture.colours.empty());
    EXPECT_EQ(gte_capture.current, -1);
}

TEST(GteCapture, NearMatchedSegmentAveragesOnlyIdenticalVertices) {
    for (s16 vz : {0, 1}) {
        CpuContext* ctx = gte_machine();
        projection_setup(ctx);
        gpu_reset_prim_lists(capture_record);
        project(ctx, 0, 0, 0);
        gpu_reset_prim_lists(capture_replay);
        set_translation(ctx, 103, -37, 0x200);  // two units away: a near match
        project(ctx, 0, 0, vz);
        ASSERT_EQ(gte_capture.approximate, 1);
        u32 own = screen(51, -19);  // (103 * 0x8000) >> 16 = 51
        EXPECT_EQ(gte_mfc2(ctx, gte_sxy2), vz == 0 ? screen(50, -19) : own) << vz;
    }
}
