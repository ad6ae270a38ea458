#include <gtest/gtest.h>

#include "runtime/gte.h"
#include "runtime/gte_offset_hook.h"
#include "runtime/gte_shadow_lookup.h"
#include "runtime/gte_shadow_state.h"
#include "runtime/kit.h"
#include "tests/support/machine.h"

using namespace kit;

namespace {

// Projects one vertex whose precise position is (50.5, -18.5) at depth 512;
// the integer screen word is (50, -19).
CpuContext* machine_with_projected_vertex() {
    CpuContext* ctx = test_machine_reset();
    gte_ctc2(ctx, gte_trx, 101);
    gte_ctc2(ctx, gte_try, u32(-37));
    gte_ctc2(ctx, gte_trz, 0x200);
    gte_ctc2(ctx, gte_h, 0x100);
    cop2(ctx, 0x00080001);  // RTPS sf=1
    return ctx;
}

constexpr u32 projected_word = (u32(u16(-19)) << 16) | 50u;

void expect_shadow(const VertexShadow& s, u32 raw, float x, float y, float w, const char* where) {
    EXPECT_EQ(s.raw, raw) << where;
    EXPECT_FLOAT_EQ(s.x, x) << where;
    EXPECT_FLOAT_EQ(s.y, y) << where;
    EXPECT_FLOAT_EQ(s.w, w) << where;
}

}  // namespace

TEST(GteShadowMoves, ProjectedVertexTravelsThroughStoresLoadsAndMoves) {
    CpuContext* ctx = machine_with_projected_vertex();
    ASSERT_EQ(gte_mfc2(ctx, gte_sxy2), projected_word);
    expect_shadow(gte_sxy_shadow[2], projected_word, 50.5f, -18.5f, 512.0f, "SXY2 after RTPS");

    swc2(ctx, 14, 0x80001000);
    expect_shadow(ram_word_shadow(0x1000), projected_word, 50.5f, -18.5f, 512.0f, "RAM after SWC2");
    load_word(ctx, t0, 0xA0001000);
    store_word(ctx, t0, 0x1F800010);
    expect_shadow(scratch_word_shadow(0x1F800010), projected_word, 50.5f, -18.5f, 512.0f, "scratchpad");

    gte_reset();  // empty FIFO shadows
    lwc2(ctx, 15, 0x1F800010);
    expect_shadow(gte_sxy_shadow[2], projected_word, 50.5f, -18.5f, 512.0f, "SXYP push by LWC2");
    lwc2(ctx, 15, 0x80000000);  // a word without a shadow pushes the first one down
    expect_shadow(gte_sxy_shadow[1], projected_word, 50.5f, -18.5f, 512.0f, "SXY1 after a second push");
    EXPECT_EQ(gte_sxy_shadow[2].w, 0.0f);

    mfc2(ctx, t1, 13);
    expect_shadow(reg_shadow[t1], projected_word, 50.5f, -18.5f, 512.0f, "MFC2 13");
    move(ctx, t2, t1);
    mtc2(ctx, t2, 12);
    expect_shadow(gte_sxy_shadow[0], projected_word, 50.5f, -18.5f, 512.0f, "MTC2 12");
    mtc2(ctx, t2, 15);
    expect_shadow(gte_sxy_shadow[2], projected_word, 50.5f, -18.5f, 512.0f, "MTC2 15");
    expect_shadow(gte_sxy_shadow[1], 0, 0, 0, 0, "MTC2 15 pushed the empty entry");

    // Registers without a shadow, and loads from device registers, bring none.
    mfc2(ctx, t1, gte_ir1);
    EXPECT_EQ(reg_shadow[t1].w, 0.0f);
    lwc2(ctx, 13, 0x1F801814);
    expect_shadow(gte_sxy_shadow[1], 0, 0, 0, 0, "LWC2 from a device register");

    ProjectedVertex v;
    ASSERT_TRUE(shadow_vertex_lookup(0x80001000, ram_read32(0x1000), &v));
    EXPECT_FLOAT_EQ(v.x, 50.5f);
    EXPECT_FLOAT_EQ(v.y, -18.5f);
    EXPECT_FLOAT_EQ(v.w, 512.0f);
}

TEST(GteShadowMoves, StoreDroppedByTheBusStillTakesTheShadow) {
    CpuContext* ctx = machine_with_projected_vertex();
    slow_path_flags = slow_cache_isolated;
    swc2(ctx, 14, 0x80002000);
    slow_path_flags = 0;
    EXPECT_EQ(ram_read32(0x2000), 0u);
    EXPECT_EQ(ram_word_shadow(0x2000).raw, projected_word);
    ProjectedVertex v;
    EXPECT_FALSE(shadow_vertex_lookup(0x2000, ram_read32(0x2000), &v));  // its raw word is not there
}

TEST(GteShadowMoves, NarrowStoresLeaveAStaleShadow) {
    struct Case {
        const char* what;
        u32 offset, width, value;
        bool found;
        float x, y;
    };
    const Case cases[] = {
        {"untouched", 0, 0, 0, true, 50.5f, -18.5f},
        {"x one pixel right", 0, 2, 51, true, 51.5f, -18.5f},
        {"x two pixels right", 0, 2, 52, false, 0, 0},
        {"y one pixel up", 2, 2, u16(-20), true, 50.5f, -19.5f},
        {"y high byte", 3, 1, 0x01, false, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = machine_with_projected_vertex();
        swc2(ctx, 14, 0x80003000);
        if (c.width == 2) sh(ctx, 0x80003000 + c.offset, c.value);
        if (c.width == 1) sb(ctx, 0x80003000 + c.offset, c.value);
        ProjectedVertex v{};
        EXPECT_EQ(shadow_vertex_lookup(0x80003000, ram_read32(0x3000), &v), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_FLOAT_EQ(v.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.what;
        EXPECT_EQ(v.sequence, 0u);
    }
}

TEST(GteShadowLookup, VertexToleranceWrapsElevenBitFields) {
    test_machine_reset();
    // Shadow raw position (-1, 1023): x field 0x7FF, y field 0x3FF.
    ram_word_shadow(0x100) = VertexShadow{0x03FF07FF, 10.0f, 20.0f, 3.0f};
    struct Case {
        u32 xy;
        bool found;
        float x, y;
    };
    const Case cases[] = {
        {0x03FF0000, true, 11.0f, 20.0f},   // x 0 is one right of -1
        {0x03FF07FE, true, 9.0f, 20.0f},
        {0x03FF0001, false, 0, 0},
        {0x040007FF, false, 0, 0},          // y 1024 is -1024 in 11 bits
        {0x03FE07FF, true, 10.0f, 19.0f},
        {0xF3FFF7FF, true, 10.0f, 20.0f},   // bits above the fields do not count
    };
    for (const Case& c : cases) {
        ProjectedVertex v{};
        EXPECT_EQ(shadow_vertex_lookup(0x80000100, c.xy, &v), c.found) << std::hex << c.xy;
        if (c.found) {
            EXPECT_FLOAT_EQ(v.x, c.x) << std::hex << c.xy;
            EXPECT_FLOAT_EQ(v.y, c.y) << std::hex << c.xy;
        }
    }
    ProjectedVertex v;
    EXPECT_FALSE(shadow_vertex_lookup(0, 0x03FF07FF, &v));   // unknown address
    ram_word_shadow(0x100).w = -1.0f;
    EXPECT_FALSE(shadow_vertex_lookup(0x100, 0x03FF07FF, &v));  // texture coordinates
}

TEST(GteShadowLookup, TextureCoordinatesNeedTheirExactWord) {
    test_machine_reset();
    ram_word_shadow(0x200) = VertexShadow{0x7F001234, 18.25f, 35.5f, -1.0f};
    float u = 0, v = 0;
    EXPECT_TRUE(shadow_uv_lookup(0x200, 0x1234, &u, &v));
    EXPECT_FLOAT_EQ(u, 18.25f);
    EXPECT_FLOAT_EQ(v, 35.5f);
    EXPECT_TRUE(shadow_uv_lookup(0x200, 0xAAAA1234, &u, &v));  // only the low 16 bits count
    EXPECT_FALSE(shadow_uv_lookup(0x200, 0x1235, &u, &v));
    EXPECT_FALSE(shadow_uv_lookup(0, 0x1234, &u, &v));
    ram_word_shadow(0x200).w = 2.0f;  // a screen position
    EXPECT_FALSE(shadow_uv_lookup(0x200, 0x1234, &u, &v));
}

TEST(GteOffsetHook, AddsThePendingOffsetToTheVertexShadow) {
    constexpr u32 vertex_addr = 0x80004010;
    constexpr u32 vertex = (20u << 16) | 10u;                   // (10, 20)
    constexpr u32 offset = (5u << 16) | u16(-3);                // (-3, 5)
    constexpr u32 sum = (25u << 16) | 7u;                       // (7, 25)
    struct Case {
        const char* what;
        u32 t1;
        float offset_w;
        u32 stale_raw;   // non-zero: the vertex shadow describes another word
        u32 base;
        bool built;
    };
    const Case cases[] = {
        {"matching", sum, 2.0f, 0, 0x80004000, true},
        {"t1 differs from the sum", sum + 1, 2.0f, 0, 0x80004000, false},
        {"offset without a shadow", sum, 0.0f, 0, 0x80004000, false},
        {"stale vertex shadow", sum, 2.0f, vertex + 1, 0x80004000, false},
        {"vertex not in RAM", sum, 2.0f, 0, 0x1F801000, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        ram_write32(vertex_addr, vertex);
        ram_word_shadow(vertex_addr) = VertexShadow{c.stale_raw ? c.stale_raw : vertex, 10.25f, 20.75f, 300.0f};
        ram_write16(0x80005002, 0x10);  // the halfword at a2: the vertex's offset from v1
        ctx->r[a2] = 0x80005002;
        ctx->r[v1] = c.base;
        ctx->r[t1] = c.t1;
        reg_shadow[t1] = VertexShadow{offset, -2.5f, 5.5f, c.offset_w};
        shadow_offset_hook(ctx);
        if (c.built) {
            expect_shadow(reg_shadow[t1], c.t1, 7.75f, 26.25f, 300.0f, c.what);
        } else {
            EXPECT_EQ(reg_shadow[t1].w, 0.0f) << c.what;
        }
    }
}
