#include <gtest/gtest.h>

#include "devices/gpu_prim_lists.h"
#include "render/vertex_cache_standin.h"
#include "runtime/gte.h"
#include "runtime/gte_shadow_lookup.h"
#include "runtime/gte_shadow_state.h"
#include "runtime/gte_stats.h"
#include "runtime/gte_tables.h"
#include "runtime/kit.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "tests/runtime/gte_test_machine.h"

namespace {

constexpr u32 rtps = 0x00000001;
constexpr u32 rtps_sf = 0x00080001;
constexpr u32 rtpt_sf = 0x00080030;

// Also with the vertex cache off and its recording cleared.
CpuContext* precise_machine() {
    CpuContext* ctx = gte_machine();
    vertex_cache_enabled = 0;
    vertex_cache_standin = VertexCacheStandin{};
    return ctx;
}

void set_rotation(CpuContext* ctx, const s16 m[9]) {
    for (u32 k = 0; k < 4; k++) gte_ctc2(ctx, k, u32(u16(m[2 * k])) | u32(u16(m[2 * k + 1])) << 16);
    gte_ctc2(ctx, 4, u32(u16(m[8])));
}

void set_vertex(CpuContext* ctx, int n, s16 x, s16 y, s16 z) {
    gte_mtc2(ctx, u32(2 * n), u32(u16(x)) | u32(u16(y)) << 16);
    gte_mtc2(ctx, u32(2 * n + 1), u32(u16(z)));
}

}  // namespace

TEST(GtePreciseProjection, AcceptanceAgainstTheIntegerPosition) {
    const s16 zero[9] = {};
    const s16 identity[9] = {0x1000, 0, 0, 0, 0x1000, 0, 0, 0, 0x1000};
    const s16 half_z[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x800};
    struct Case {
        const char* what;
        u32 command;
        const s16* rotation;
        s32 trx, try_, trz;
        s16 vx, vy, vz;
        u32 h, ofx;
        float scale;
        float x, y, w;  // w = 0: no precise position
    };
    const Case cases[] = {
        {"ordinary", rtps_sf, zero, 101, -37, 0x200, 0, 0, 0, 0x100, 0, 1.0f, 50.5f, -18.5f, 512.0f},
        {"with the screen offset", rtps_sf, zero, 101, -37, 0x200, 0, 0, 0, 0x100, 0x00A08000, 1.0f, 211.0f, -18.5f,
         512.0f},
        {"narrowed for widescreen", rtps_sf, zero, 101, -37, 0x200, 0, 0, 0, 0x100, 0, 0.75f, 37.875f, -18.5f,
         512.0f},
        {"half a unit in front of the eye", rtps_sf, half_z, 0, 0, 0, 0, 0, 1, 0x100, 0, 1.0f, 0, 0, 0},
        {"x 1030 while SX saturates at 0x3FF", rtps_sf, zero, 4120, 0, 1024, 0, 0, 0, 256, 0, 1.0f, 1030.0f, 0.0f,
         1024.0f},
        {"x -1030 while SX saturates at -0x400", rtps_sf, zero, -4120, 0, 1024, 0, 0, 0, 256, 0, 1.0f, -1030.0f,
         0.0f, 1024.0f},
        // Without sf the integer IR1 saturates, so SX lands at 0x3FF far from 900.
        {"x 900 while SX = 0x3FF", rtps, identity, 0, 0, 0, 1000, 0, 1000, 900, 0, 1.0f, 0, 0, 0},
        // H >= 2 * SZ3: the integer division overflowed, the precise one is kept.
        {"near vertex past the division limit", rtps_sf, zero, 10, 0, 0x100, 0, 0, 0, 0x400, 0, 1.0f, 40.0f, 0.0f,
         256.0f},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = precise_machine();
        set_rotation(ctx, c.rotation);
        set_translation(ctx, c.trx, c.try_, c.trz);
        set_vertex(ctx, 0, c.vx, c.vy, c.vz);
        gte_ctc2(ctx, gte_h, c.h);
        gte_ctc2(ctx, gte_ofx, c.ofx);
        settings_applied.aspect_factor = c.scale;
        gte_execute(ctx, c.command);
        settings_applied.aspect_factor = 1.0f;
        const VertexShadow& s = gte_sxy_shadow[2];
        EXPECT_EQ(s.raw, ctx->gte_data[gte_sxy2]) << c.what;
        EXPECT_FLOAT_EQ(s.w, c.w) << c.what;
        if (c.w == 0) continue;
        EXPECT_FLOAT_EQ(s.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(s.y, c.y) << c.what;
        ProjectedVertex found[2];
        ASSERT_EQ(projected_vertex_find(s.raw, found, 2), 1) << c.what;
        EXPECT_FLOAT_EQ(found[0].x, c.x) << c.what;
    }
}

TEST(GtePreciseProjection, RotationBuiltFromProjectedVectorsUsesTheirUnroundedValues) {
    // Three vectors projected with sf: their rounded IRs become the columns of
    // the next rotation matrix, which the vector table knows unrounded.
    const s16 p[9] = {3000, 1000, 0, -1000, 3000, 500, 0, 700, 3500};
    struct Case {
        const char* what;
        u32 gap;      // unrelated vectors recorded between columns 1 and 2
        s32 trx;
        u32 command;
        bool reconstructed;
    };
    const Case cases[] = {
        {"columns recorded together", 0, 0, rtps_sf, true},
        {"columns 4,096 records apart", 4096, 0, rtps_sf, false},
        {"with a translation", 0, 1, rtps_sf, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = precise_machine();
        set_rotation(ctx, p);
        s16 columns[3][3];
        for (int k = 0; k < 3; k++) {
            if (k == 1) {
                for (u32 i = 0; i < c.gap; i++) precise_vector_record(0x100000000ull + i, 0, 0, 0);
            }
            set_vertex(ctx, 0, k == 0 ? 5000 : 0, k == 1 ? 5000 : 0, k == 2 ? 5000 : 0);
            gte_execute(ctx, rtps_sf);
            for (int i = 0; i < 3; i++) columns[k][i] = s16(ctx->gte_data[gte_ir1 + i]);
        }
        ASSERT_EQ(columns[0][0], 3662);
        ASSERT_EQ(columns[1][2], 854);
        const s16 rebuilt[9] = {columns[0][0], columns[1][0], columns[2][0], columns[0][1], columns[1][1],
                                columns[2][1], columns[0][2], columns[1][2], columns[2][2]};
        set_rotation(ctx, rebuilt);
        set_translation(ctx, c.trx, 0, 0);
        gte_ctc2(ctx, gte_h, 300);
        set_vertex(ctx, 0, 100, 200, 300);
        gte_execute(ctx, c.command);
        const VertexShadow& s = gte_sxy_shadow[2];
        ASSERT_GT(s.w, 0) << c.what;
        // Unrounded: X' = 2.5e9 / 4096, Y' = 3.25e9 / 4096, Z' = 5.95e9 / 4096.
        if (c.reconstructed) {
            EXPECT_NEAR(s.x, 2.5 / 5.95 * 300, 1e-4) << c.what;
            EXPECT_NEAR(s.y, 3.25 / 5.95 * 300, 1e-4) << c.what;
            EXPECT_NEAR(s.w, 5.95e9 / 4096 / 4096, 1e-3) << c.what;
        } else {
            double xs = (c.trx << 12) + 3662.0 * 100 + 1220.0 * 200, zs = 854.0 * 200 + 4272.0 * 300;
            EXPECT_NEAR(s.x, xs / zs * 300, 1e-4) << c.what;
            EXPECT_NEAR(s.w, zs / 4096, 1e-3) << c.what;
        }
    }
}

TEST(GtePreciseProjection, OnlyScaledProjectionsTouchTheVectorTable) {
    CpuContext* ctx = precise_machine();
    set_translation(ctx, 10, 20, 0x100);
    gte_ctc2(ctx, gte_h, 0x100);
    gte_execute(ctx, rtps);
    EXPECT_EQ(precise_vector_counters.used, 0u);
    gte_execute(ctx, rtps_sf);
    EXPECT_EQ(precise_vector_counters.used, 1u);
    const PreciseVectorEntry* e = precise_vector_find(precise_vector_key(10, 20, 0x100));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->z, 256.0);
}

TEST(GtePreciseProjection, TripleProjectionFillsTheTableInOrder) {
    for (u32 mode : {0u, 1u}) {
        CpuContext* ctx = precise_machine();
        const s16 identity[9] = {0x1000, 0, 0, 0, 0x1000, 0, 0, 0, 0x1000};
        set_rotation(ctx, identity);
        set_translation(ctx, 0, 0, 0x200);
        gte_ctc2(ctx, gte_h, 0x100);
        set_vertex(ctx, 0, 11, 0, 0);
        set_vertex(ctx, 1, 0, 13, 0);
        set_vertex(ctx, 2, -15, 0, 0);
        gpu_reset_prim_lists(mode);
        gte_execute(ctx, rtpt_sf);
        gpu_reset_prim_lists(0);
        for (int n = 0; n < 3; n++) {
            ProjectedVertex found[2];
            int count = projected_vertex_find(ctx->gte_data[gte_sxy0 + n], found, 2);
            if (mode == 1) {  // recording runs leave the table alone
                EXPECT_EQ(count, 0);
                continue;
            }
            ASSERT_EQ(count, 1) << n;
            EXPECT_EQ(found[0].sequence, u32(n + 1));
            EXPECT_FLOAT_EQ(found[0].x, gte_sxy_shadow[n].x);
            EXPECT_FLOAT_EQ(found[0].w, 512.0f);
        }
        EXPECT_FLOAT_EQ(gte_sxy_shadow[0].x, 5.5f);
        EXPECT_FLOAT_EQ(gte_sxy_shadow[1].y, 6.5f);
        EXPECT_FLOAT_EQ(gte_sxy_shadow[2].x, -7.5f);
    }
}

TEST(GteNclip, PreciseAreaOverridesAWrongSign) {
    struct Case {
        const char* what;
        u32 sxy2;         // the integer third vertex; the others are (0, 0) and (1, 1)
        float y2;         // its precise y (x is its integer x)
        u32 raw2;         // the raw word its shadow describes
        u32 mac0;
    };
    const Case cases[] = {
        {"collinear, precise area 0.7", 0x00020002, 2.7f, 0x00020002, 1},
        {"collinear, precise area 0.3", 0x00020002, 2.3f, 0x00020002, 0},
        {"collinear, precise area -0.7", 0x00020002, 1.3f, 0x00020002, 0xFFFFFFFF},
        {"integer -1, precise area +3.5", 0x00010002, 4.5f, 0x00010002, 1},
        {"integer +1, precise area +3.5", 0x00030002, 5.5f, 0x00030002, 1},
        {"integer +1, precise area -0.7", 0x00030002, 1.3f, 0x00030002, 0xFFFFFFFF},
        {"shadow one pixel off", 0x00020002, 1.7f, 0x00010002, 1},
        {"shadow two pixels off", 0x00020002, 0.7f, 0x00000002, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = precise_machine();
        gte_mtc2(ctx, gte_sxy0, 0);
        gte_mtc2(ctx, gte_sxy1, 0x00010001);
        gte_mtc2(ctx, gte_sxy2, c.sxy2);
        gte_sxy_shadow[0] = VertexShadow{0, 0.0f, 0.0f, 5.0f};
        gte_sxy_shadow[1] = VertexShadow{0x00010001, 1.0f, 1.0f, 5.0f};
        gte_sxy_shadow[2] = VertexShadow{c.raw2, 2.0f, c.y2, 5.0f};
        gte_execute(ctx, 0x00000006);
        EXPECT_EQ(ctx->gte_data[gte_mac0], c.mac0) << c.what;
        s32 m = s32(c.mac0);
        EXPECT_EQ(gte_stats.nclip_positive, m > 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(gte_stats.nclip_negative, m < 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(gte_stats.nclip_zero, m == 0 ? 1u : 0u) << c.what;
    }
    // Without shadows on all three entries the integer result stands.
    CpuContext* ctx = precise_machine();
    gte_mtc2(ctx, gte_sxy1, 0x00010001);
    gte_mtc2(ctx, gte_sxy2, 0x00020002);
    gte_sxy_shadow[1] = VertexShadow{0x00010001, 1.0f, 1.0f, 5.0f};
    gte_sxy_shadow[2] = VertexShadow{0x00020002, 2.0f, 2.9f, 5.0f};
    gte_execute(ctx, 0x00000006);
    EXPECT_EQ(ctx->gte_data[gte_mac0], 0u);
}

TEST(GteTextureCoordinates, PreciseSumsFollowTheColourIntoRam) {
    struct Case {
        const char* what;
        u32 ir0;
        bool nclip_between;
        bool texture;
        float u, v;
    };
    const Case cases[] = {
        {"IR0 = 1.0", 0x1000, false, true, 873.75f / 16, 1074.9375f / 16},
        {"IR0 = 0.5", 0x800, false, true, 436.875f / 16, 537.46875f / 16},
        {"another command in between", 0x1000, true, false, 0, 0},
        {"R saturated", 0x7FFF, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = precise_machine();
        const s16 m[9] = {0x1234, 0, 0, 0, 0x0999, 0, 0, 0, 0x1000};
        set_rotation(ctx, m);
        set_vertex(ctx, 0, 0x300, 0x700, 0);
        gte_execute(ctx, 0x00086012);  // MVMVA sf=1 mx=0 v=0 cv=3
        EXPECT_EQ(gte_mfc2(ctx, gte_ir1), 873u);
        if (c.nclip_between) gte_execute(ctx, 0x00000006);
        gte_mtc2(ctx, gte_ir0, c.ir0);
        gte_mtc2(ctx, gte_rgbc, 0x2C000000);
        gte_execute(ctx, 0x0008003D);  // GPF sf=1
        if (c.ir0 == 0x1000 && !c.nclip_between) {
            EXPECT_EQ(precise_mac.value[0], 873.75) << "GPF with IR0 = 1.0 keeps the sums";
        }
        kit::swc2(ctx, 22, 0x80006000);
        u32 word = ram_read32(0x6000);
        float u = 0, v = 0;
        EXPECT_EQ(shadow_uv_lookup(0x80006000, word, &u, &v), c.texture) << c.what;
        if (!c.texture) continue;
        EXPECT_EQ(word & 0xFF, u32(c.u)) << c.what;
        EXPECT_EQ((word >> 8) & 0xFF, u32(c.v)) << c.what;
        EXPECT_FLOAT_EQ(u, c.u) << c.what;
        EXPECT_FLOAT_EQ(v, c.v) << c.what;
    }
}

TEST(GteVertexCache, EachTransformIsRecordedOnceBeforeItsVertices) {
    CpuContext* ctx = gte_machine();
    vertex_cache_enabled = 1;
    const s16 m[9] = {0x1000, 1, 2, 3, 0x1000, 5, 6, 7, 0x1000};
    set_rotation(ctx, m);
    set_translation(ctx, 10, 20, 0x300);
    gte_ctc2(ctx, gte_h, 0x140);
    ctx->r[31] = 0x80045678;
    set_vertex(ctx, 0, 1, 2, 3);
    set_vertex(ctx, 1, 4, 5, 6);
    set_vertex(ctx, 2, 7, 8, 9);
    gte_execute(ctx, rtpt_sf);
    VertexShadow projected[3] = {gte_sxy_shadow[0], gte_sxy_shadow[1], gte_sxy_shadow[2]};
    gte_ctc2(ctx, gte_llm, 0x1000);  // the light matrix is not a transform
    gte_execute(ctx, rtps_sf);
    gte_ctc2(ctx, 1, 0x00030002);    // the same RT13/RT21 written again still starts a new record
    gte_execute(ctx, rtps_sf);
    ASSERT_EQ(vertex_cache_standin.entries.size(), 2u);
    const VertexCacheEntryCall& e = vertex_cache_standin.entries[0];
    for (int k = 0; k < 9; k++) EXPECT_EQ(e.rotation[size_t(k)], m[k]);
    EXPECT_EQ(e.translation[0], 10);
    EXPECT_EQ(e.translation[2], 0x300);
    EXPECT_EQ(e.site, 0x80045678u);
    ASSERT_EQ(vertex_cache_standin.stores.size(), 5u);
    for (int n = 0; n < 3; n++) {
        const VertexCacheStoreCall& s = vertex_cache_standin.stores[size_t(n)];
        EXPECT_EQ(s.vx, 3 * n + 1);
        EXPECT_EQ(s.vy, 3 * n + 2);
        EXPECT_EQ(s.vz, 3 * n + 3);
        EXPECT_GT(projected[n].w, 0.0f);
        EXPECT_EQ(s.x, projected[n].x);  // the exact bits the GPU will see
        EXPECT_EQ(s.y, projected[n].y);
        EXPECT_EQ(s.w, projected[n].w);
        EXPECT_EQ(s.h, 320.0f);
        EXPECT_EQ(s.translation[1], 20);
        EXPECT_EQ(s.rotation[5], 5);
    }
    EXPECT_EQ(vertex_cache_standin.stores[4].x, gte_sxy_shadow[2].x);
}

TEST(GteVertexCache, NothingIsStoredWhenItMustNotBe) {
    struct Case {
        const char* what;
        u8 enabled;
        u32 capture_mode;
        u8 speculative;
        s32 trz;  // 0: the vertex is at the eye and has no precise position
    };
    const Case cases[] = {
        {"cache off", 0, 0, 0, 0x300},
        {"recording run", 1, 1, 0, 0x300},
        {"speculative run", 1, 0, 1, 0x300},
        {"no precise position", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = precise_machine();
        vertex_cache_enabled = c.enabled;
        gpu_reset_prim_lists(c.capture_mode);
        spec_run.active = c.speculative;
        set_translation(ctx, 10, 20, c.trz);
        gte_ctc2(ctx, gte_h, 0x140);
        gte_execute(ctx, rtps_sf);
        spec_run.active = 0;
        gpu_reset_prim_lists(0);
        EXPECT_TRUE(vertex_cache_standin.entries.empty()) << c.what;
        EXPECT_TRUE(vertex_cache_standin.stores.empty()) << c.what;
    }
}
