// The wave table and the texture-coordinate animation: the wave rows, the
// corner waves, scroll and wave on a part's polygons with the wrap check,
// culled entries, and lists that would not end.
#include "game/math/isqrt_table.h"
#include "game/world/uv_animate.h"
#include "game/world/wave_table.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"
#include "tests/support/step_limit.h"
#include "tests/support/world_model_set.h"

using namespace world_test;
using world_set::Corner;
using world_set::UvEntry;
using world_set::UvQuad;

namespace {

constexpr u32 base = 0x80120000;

s16 wave_entry(u32 row, u32 column) { return s16(ram_read16(world::wave_table + 128 * row + 2 * column)); }
void wave_entry_put(u32 row, u32 column, s16 v) {
    ram_write16(world::wave_table + 128 * row + 2 * column, u16(v));
}

struct Uv {
    u8 u[4], v[4];
    bool operator==(const Uv&) const = default;
};
void PrintTo(const Uv& x, std::ostream* os) {
    for (u32 k = 0; k < 4; k++) *os << "(" << int(x.u[k]) << ", " << int(x.v[k]) << ") ";
}
Uv uv_at(u32 poly) {
    const u32 w0 = ram_read16(poly + 20), w1 = ram_read16(poly + 24), w23 = ram_read32(poly + 28);
    return {{u8(w0), u8(w1), u8(w23), u8(w23 >> 16)}, {u8(w0 >> 8), u8(w1 >> 8), u8(w23 >> 8), u8(w23 >> 24)}};
}

UvQuad quad(Corner c0, Corner c1, Corner c2, Corner c3) { return UvQuad{{c0, c1, c2, c3}}; }

// A set with one part of `polygons` polygons (windows as given), placed
// objects with the flags given, and the list given.
world_set::Laid uv_set(const std::vector<UvEntry>& list, std::vector<u32> windows, std::vector<u16> object_flags = {0}) {
    world_set::Set s;
    world_set::Part part{3, 2, {}};
    for (u32 w : windows) part.polygons.push_back({36, w});
    s.parts = {part, part};
    for (u32 k = 0; k < object_flags.size(); k++) s.objects.push_back({object_flags[k], u16(k % 2)});
    s.uv = list;
    return world_set::lay_out(s, base);
}

void clock_put(u32 c) { ram_write32(world::animation_clock, c); }

}  // namespace

TEST(WaveTable, RowsOfOneSinePeriodWithAmplitude256PerRow) {
    CpuContext* ctx = world_machine();
    std::vector<u32> roots;
    for (u32 x : {1u, 2u, 1000u, 65536u, 0x7fffffffu, 0x80000000u, 0xffffffffu})
        roots.push_back(run(ctx, isqrt_table_addr, x));
    ram_write32(world::wave_table_ready, 0);
    call_trace_start();
    EXPECT_EQ(run(ctx, wave_table_build_addr), 1u);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(wave_table_build_addr, test_return)}));
    EXPECT_EQ(ram_read32(world::wave_table_ready), 1u);
    for (u32 r = 0; r < 16; r++) {
        EXPECT_EQ(wave_entry(r, 0), 0) << r;
        EXPECT_EQ(wave_entry(r, 32), 0) << r;
        EXPECT_EQ(wave_entry(r, 16), s16(256 * r)) << r;
        EXPECT_EQ(wave_entry(r, 48), s16(-256 * r)) << r;
        for (u32 k = 0; k < 64; k++)
            ASSERT_EQ(wave_entry(r, k), s16((game_tables::sine_entry(64 * k) * s32(r)) >> 4)) << r << " " << k;
    }
    EXPECT_EQ(wave_entry(15, 16), 3840);
    EXPECT_EQ(wave_entry(1, 16), 256);
    // The square root reads only the block's upper entries: its results stay.
    EXPECT_EQ(run(ctx, isqrt_table_addr, 0), 0u);
    u32 i = 0;
    for (u32 x : {1u, 2u, 1000u, 65536u, 0x7fffffffu, 0x80000000u, 0xffffffffu})
        EXPECT_EQ(run(ctx, isqrt_table_addr, x), roots[i++]) << x;
}

TEST(UvWave, RowAndColumnFromTheWaveByteAndPhase) {
    CpuContext* ctx = world_machine();
    run(ctx, wave_table_build_addr);
    const u32 corner = 0x80100000;
    struct Case {
        u8 byte;
        u32 phase;
        s32 expected;
    };
    const Case cases[] = {
        {0x00, 16, 0},       {0x0f, 5, 0},         // row 0: nothing, whatever the low nibble
        {0x10, 16, 256},     {0xf0, 16, 3840},     // row 1 and row 15 at a quarter turn
        {0xf4, 0, 3840},     {0xf8, 0, 0},         // the nibble moves the phase by 4 columns
        {0xf0, 64 + 48, -3840}, {0xfc, 0x7fffffff, wave_entry(15, (0x7fffffff + 48) & 63)},
    };
    for (const Case& c : cases) {
        ram_write32(world::wave_phase, c.phase);
        ram_write32(corner, u32(c.byte) << 16 | u32(c.byte) << 24);
        EXPECT_EQ(s32(run(ctx, uv_wave_u_addr, corner)), c.expected) << int(c.byte);
        EXPECT_EQ(s32(run(ctx, uv_wave_v_addr, corner)), c.expected) << int(c.byte);
    }
    ram_write32(corner, 0x00100000);  // u's byte row 1, v's row 0
    ram_write32(world::wave_phase, 16);
    EXPECT_EQ(s32(run(ctx, uv_wave_u_addr, corner)), 256);
    EXPECT_EQ(s32(run(ctx, uv_wave_v_addr, corner)), 0);
}

TEST(ModelUvAnimate, ClockZeroWithoutWavesGivesTheBaseCoordinates) {
    CpuContext* ctx = world_machine();
    run(ctx, wave_table_build_addr);
    UvEntry e{0, 300, -200, 1000, {}};
    e.quads.push_back(quad({1, 2, 0x05, 0x0f}, {3, 4}, {250, 251}, {254, 255}));
    e.quads.push_back(quad({10, 20}, {30, 40}, {50, 60}, {70, 80}));
    const world_set::Laid l = uv_set({e}, {0, 0, 0});
    ram_write32(l.polygons[0][2] + 20, 0x11111111);
    clock_put(0);
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(uv_at(l.polygons[0][0]), (Uv{{1, 3, 250, 254}, {2, 4, 251, 255}}));
    EXPECT_EQ(uv_at(l.polygons[0][1]), (Uv{{10, 30, 50, 70}, {20, 40, 60, 80}}));
    EXPECT_EQ(ram_read32(l.polygons[0][2] + 20), 0x11111111u);  // a third polygon is not listed
}

// The worked example: after scroll and wave the four u are 255.5, 256.0625,
// 255 and 255.9375 texels; a window x mask of 28 steps by 32 texels, one step
// brings all four past the wrap.
TEST(ModelUvAnimate, WrapCheckBringsTheCornersToOneSide) {
    CpuContext* ctx = world_machine();
    wave_entry_put(1, 0, 0x80);
    wave_entry_put(1, 4, 0x110);
    wave_entry_put(1, 8, 0xf0);
    UvEntry e{0, 0, 0, 0, {}};
    e.quads.push_back(quad({255, 9, 0x10, 0}, {255, 9, 0x11, 0}, {255, 9, 0, 0}, {255, 9, 0x12, 0}));
    const world_set::Laid l = uv_set({e}, {28});
    clock_put(77);
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(uv_at(l.polygons[0][0]), (Uv{{31, 32, 31, 31}, {9, 9, 9, 9}}));
}

TEST(ModelUvAnimate, ScrollAndWaveFromTheClock) {
    CpuContext* ctx = world_machine();
    run(ctx, wave_table_build_addr);
    // u speed -4096 at clock 3: 3 texels back, below zero and wrapped; v
    // speed 512 at clock 3: 6/16 texel; wave speed 1024 x 3 >> 10: phase 3.
    UvEntry e{0, -4096, 512, 1024, {}};
    e.quads.push_back(quad({1, 100, 0, 0}, {1, 100, 0, 0x1d}, {2, 100, 0, 0}, {2, 100, 0, 0}));
    const world_set::Laid l = uv_set({e}, {0});
    clock_put(3);
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(ram_read32(world::wave_phase), 3u);
    const s32 wave = wave_entry(1, (3 + 4 * 13) & 63);  // row 1, phase 3 + 52
    const u8 v1 = u8(((100 << 8) + 96 + wave) >> 8);
    EXPECT_EQ(uv_at(l.polygons[0][0]), (Uv{{254, 254, 255, 255}, {100, v1, 100, 100}}));
    // The same clock, the same coordinates.
    ram_write32(l.polygons[0][0] + 20, 0);
    ram_write32(l.polygons[0][0] + 28, 0);
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(uv_at(l.polygons[0][0]), (Uv{{254, 254, 255, 255}, {100, v1, 100, 100}}));
}

TEST(ModelUvAnimate, CulledObjectsEntriesArePassedOverWithTheirQuads) {
    CpuContext* ctx = world_machine();
    run(ctx, wave_table_build_addr);
    UvEntry culled{0, 4096, 0, 0, {quad({1, 1}, {1, 1}, {1, 1}, {1, 1}), quad({2, 2}, {2, 2}, {2, 2}, {2, 2})}};
    UvEntry drawn{1, 4096, 0, 0, {quad({5, 6}, {7, 8}, {9, 10}, {11, 12})}};
    const world_set::Laid l = uv_set({culled, drawn}, {0, 0}, {0x8000, 0});
    clock_put(2);  // two texels on
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(uv_at(l.polygons[0][0]), (Uv{}));  // part 0, the culled object's
    EXPECT_EQ(uv_at(l.polygons[1][0]), (Uv{{7, 9, 11, 13}, {6, 8, 10, 12}}));
}

TEST(ModelUvAnimate, NoSetOrNoListDoesNothing) {
    CpuContext* ctx = world_machine();
    const world_set::Laid l = uv_set({}, {0});
    ram_write32(l.polygons[0][0] + 20, 0x01020304);
    clock_put(9);
    call_trace_start();
    run(ctx, model_uv_animate_addr, 0xffffffffu);
    run(ctx, model_uv_animate_addr, 5);
    const u32 list = 0x80130000;
    ram_write32(list, 0);
    ram_write32(l.record + 36, list);
    run(ctx, model_uv_animate_addr, 5);
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>(3, {model_uv_animate_addr, test_return})));
    EXPECT_EQ(ram_read32(l.polygons[0][0] + 20), 0x01020304u);
}

// Disc data that would keep the routine from ending: four corners astride
// the wrap in a window of mask 0 (a step of 0) keep their coordinates; a
// spread wider than the window cannot be closed by any number of steps and
// comes back to where it started after 32; a negative quad count, which
// would lead back onto its own entry, ends the list.
TEST(ModelUvAnimate, BadListsEnd) {
    CpuContext* ctx = world_machine();
    run(ctx, wave_table_build_addr);
    wave_entry_put(1, 0, 0x180);
    UvEntry straddle{0, 0, 0, 0, {quad({255, 1, 0x10, 0}, {255, 1}, {255, 1}, {255, 1})}};
    UvEntry wide{0, 0, 0, 0, {quad({0, 1}, {0, 1}, {0, 1}, {0, 1})}};
    wide.quads[0].c[1] = {255, 1, 0x10, 0};
    UvEntry negative{0, 0, 0, 0, {}};
    negative.count_negative = true;
    UvEntry after{1, 0, 0, 0, {quad({3, 3}, {3, 3}, {3, 3}, {3, 3})}};
    struct Case {
        const char* what;
        UvEntry entry;
        u32 window;
        Uv expected;
    };
    const Case cases[] = {
        {"mask 0 astride the wrap", straddle, 0, Uv{{0, 255, 255, 255}, {1, 1, 1, 1}}},
        {"spread wider than the window", wide, 31, Uv{{0, 0, 0, 0}, {1, 1, 1, 1}}},
        {"negative count", negative, 0, Uv{}},
    };
    for (const Case& c : cases) {
        const world_set::Laid l = uv_set({c.entry, after}, {c.window}, {0, 0});
        ctx->r[kit::a0] = 5;
        ctx->r[kit::ra] = test_return;
        ctx->r[kit::sp] = 0x801fff00;
        clock_put(0);
        ASSERT_TRUE(finishes_within(ctx, model_uv_animate_addr, 1'000'000)) << c.what;
        EXPECT_EQ(uv_at(l.polygons[0][0]), c.expected) << c.what;
        EXPECT_EQ(uv_at(l.polygons[1][0]), (c.entry.count_negative ? Uv{} : Uv{{3, 3, 3, 3}, {3, 3, 3, 3}}))
            << c.what;
    }
}
