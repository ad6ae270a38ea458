// The multi-part figures of the light-object draw pass: a camera-facing ring
// of columns around the projected centre, shaded triangles from the centre
// and quads between the rings, in one entry behind their mode primitive.
// The figures stand 1,000 units ahead (entry 250) unless a case says
// otherwise; a radius step of 100 there is 40 pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/render_hooks.h"
#include "runtime/service_hooks.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 fig = 0x80140000, block = 0x80150000;

u32 put(const lobjs::Figure& f) {
    lobjs::figure_put(fig, block, f);
    lobjs::list_put(figures, {fig});
    return fig;
}

lobjs::Figure ahead(s32 columns, u32 rows, s32 z = 1000) {
    lobjs::Figure f;
    f.position = {0, 0, z};
    f.columns = columns;
    f.rows = rows;
    f.base_steps.assign(u32(columns), 100);
    f.grid_steps.assign(u32(columns) * rows, 50);
    f.angle_step = s16(4096 / columns);
    return f;
}

// The centre triangles' vertex 2 (this column's innermost point) in the
// order they were built.
std::vector<u32> inner_points(u32 from, u32 count) {
    std::vector<u32> out;
    for (u32 i = 0; i < count; i++) out.push_back(ram_read32(0x80000000 | (from + 28 * i + 24)));
    return out;
}

TEST(LobjDrawFigures, TwoColumnsOneRingPacketsAndChain) {
    CpuContext* ctx = draw_machine();
    lobjs::Figure f = ahead(2, 1);
    f.centre_colour = 0x32102030;
    f.base_colours = {0x3a404040, 0x3a505050};
    f.grid_colours = {0x3a606060, 0x3a707070};
    put(f);
    draw(ctx);

    const u32 p = prims;
    EXPECT_EQ(prim_pointer(), p + 8 + 2 * (28 + 36));
    EXPECT_EQ(ram_read32(0x80000000 | (p + 4)), 0xe1000620u);
    // Column 0 at half a turn (its points below the centre), column 1, the
    // last, at the base angle (above); ring points 20 pixels farther out.
    EXPECT_EQ(packet(p + 8), (std::vector<u32>{0x32102030, xy(256, 120), 0x3a404040, xy(256, 80), 0x3a404040,
                                               xy(256, 160)}));
    EXPECT_EQ(packet(p + 36), (std::vector<u32>{0x3a606060, xy(256, 60), 0x3a606060, xy(256, 180), 0x3a404040,
                                                xy(256, 80), 0x3a404040, xy(256, 160)}));
    EXPECT_EQ(packet(p + 72), (std::vector<u32>{0x32102030, xy(256, 120), 0x3a505050, xy(256, 160), 0x3a505050,
                                                xy(256, 80)}));
    EXPECT_EQ(packet(p + 100), (std::vector<u32>{0x3a707070, xy(256, 180), 0x3a707070, xy(256, 60), 0x3a505050,
                                                 xy(256, 160), 0x3a505050, xy(256, 80)}));
    // The mode primitive first, then the last built first.
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{
                              {250, p}, {250, p + 100}, {250, p + 72}, {250, p + 36}, {250, p + 8}}));
}

// Column c at the base angle + (c + 1) steps, the last at the base angle
// whatever the step; a column left out by the mask still hands its points to
// the next; with more than 32 columns the mask bits repeat.
TEST(LobjDrawFigures, ColumnAnglesAndMasks) {
    struct Case {
        s32 columns;
        s16 base, step;
        u32 mask;
        std::vector<u32> prev, cur;  // vertices 1 and 2 of the triangles built
    };
    const u32 up = xy(256, 80), right = xy(318, 120), down = xy(256, 160), left = xy(194, 120);
    const Case cases[] = {
        {4, 0, 1024, 0xf, {up, right, down, left}, {right, down, left, up}},
        {3, 1024, 1024, 0x7, {right, down, left}, {down, left, right}},
        {4, 0, 1024, 0xd, {up, down, left}, {right, left, up}},
        {4, 0, 1000, 0x10, {}, {}},
    };
    for (const Case& k : cases) {
        CpuContext* ctx = draw_machine();
        lobjs::Figure f = ahead(k.columns, 0);
        f.base_angle = k.base;
        f.angle_step = k.step;
        f.column_mask = k.mask;
        put(f);
        draw(ctx);
        const u32 n = u32(k.cur.size());
        ASSERT_EQ(prim_pointer(), prims + 8 + 28 * n) << k.columns << " " << k.mask;
        std::vector<u32> prev, cur;
        for (u32 i = 0; i < n; i++) {
            prev.push_back(ram_read32(0x80000000 | (prims + 8 + 28 * i + 16)));
            cur.push_back(ram_read32(0x80000000 | (prims + 8 + 28 * i + 24)));
        }
        EXPECT_EQ(prev, k.prev) << k.columns << " " << k.mask;
        EXPECT_EQ(cur, k.cur) << k.columns << " " << k.mask;
    }

    CpuContext* ctx = draw_machine();
    lobjs::Figure f = ahead(33, 0);
    f.column_mask = 0x1;
    put(f);
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims + 8 + 2 * 28);  // columns 0 and 32
}

TEST(LobjDrawFigures, RowsZeroAndTheOpenCentre) {
    for (u8 open : {0, 1}) {
        CpuContext* ctx = draw_machine();
        lobjs::Figure f = ahead(4, 0);
        f.centre_open = open;
        put(f);
        draw(ctx);
        EXPECT_EQ(prim_pointer(), prims + 8 + (open ? 0 : 4 * 28)) << int(open);
        EXPECT_EQ(chain(ctx).size(), open ? 1u : 5u) << int(open);
    }
    // An open centre with rings: quads only.
    CpuContext* ctx = draw_machine();
    lobjs::Figure f = ahead(4, 2);
    f.centre_open = 1;
    put(f);
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims + 8 + 8 * 36);
}

// Far points are held at the margins -100..612 and -100..340.
TEST(LobjDrawFigures, PointsAreHeldAtTheMargins) {
    CpuContext* ctx = draw_machine();
    lobjs::Figure f = ahead(4, 0);
    f.base_steps.assign(4, 100000);
    put(f);
    draw(ctx);
    EXPECT_EQ(inner_points(prims + 8, 4),
              (std::vector<u32>{xy(612, 120), xy(256, 340), xy(-100, 120), xy(256, -100)}));
}

// Nearer than 700 the colours fade (255/256 at 699, the command byte kept);
// from 700 on they are as built.
TEST(LobjDrawFigures, ColoursFadeNearTheCamera) {
    for (s32 z : {699, 700}) {
        CpuContext* ctx = draw_machine();
        lobjs::Figure f = ahead(2, 1, z);
        f.centre_colour = 0x32ff00ff;
        f.base_colours = {0x3a808080, 0x3a808080};
        f.grid_colours = {0x3a402010, 0x3a402010};
        put(f);
        draw(ctx);
        const std::vector<u32> tri = packet(prims + 8), quad = packet(prims + 36);
        if (z == 699) {
            EXPECT_EQ(tri[0], 0x32fe00feu);
            EXPECT_EQ(tri[2], 0x3a7f7f7fu);
            EXPECT_EQ(quad[0], 0x3a3f1f0fu);
            EXPECT_EQ(quad[4], 0x3a7f7f7fu);
        } else {
            EXPECT_EQ(tri[0], 0x32ff00ffu);
            EXPECT_EQ(tri[2], 0x3a808080u);
            EXPECT_EQ(quad[0], 0x3a402010u);
        }
    }
}

// Figures not drawn still use their mode primitive's 8 bytes, unlinked: at
// depth 20,001, behind the camera, with the centre on the edge of the GTE's
// range.
TEST(LobjDrawFigures, FiguresOutOfRangeTakeOnlyTheirModePrimitive) {
    struct Case {
        s32 x, y, z;
        bool drawn;
    };
    const Case cases[] = {{0, 0, 20000, true},   {0, 0, 20001, false}, {0, 0, -100, false},
                          {30000, 0, 1000, false}, {0, -30000, 1000, false}};
    for (const Case& k : cases) {
        CpuContext* ctx = draw_machine();
        lobjs::Figure f = ahead(2, 0, k.z);
        f.position = {k.x, k.y, k.z};
        put(f);
        draw(ctx);
        EXPECT_EQ(prim_pointer(), prims + (k.drawn ? 8 + 56 : 8)) << k.x << " " << k.y << " " << k.z;
        EXPECT_EQ(chain(ctx).size(), k.drawn ? 3u : 0u) << k.x << " " << k.y << " " << k.z;
    }
}

// Depths from 16,384 to 20,000 wrap into the low entries; the 60 Hz hook
// sees the depth in a1, the offset in v0 and the figure in s4, and what it
// leaves in v0 places the figure.
TEST(LobjDrawFigures, SlotsWrapAndTheSixtyHertzHookMovesThem) {
    static u32 seen[3];
    static bool moved;
    for (bool m : {false, true}) {
        CpuContext* ctx = draw_machine();
        put(ahead(2, 0, 16484));
        moved = m;
        service_hooks.sim60_lobj_draw_hook = [](CpuContext* c) {
            seen[0] = c->r[5], seen[1] = c->r[2], seen[2] = c->r[20];
            if (moved) c->r[2] = 4 * 600;
        };
        draw(ctx);
        EXPECT_EQ(seen[0], 16484u);
        EXPECT_EQ(seen[1], 16484u & 0x3ffc);
        EXPECT_EQ(seen[2], fig);
        const auto packets = chain(ctx);
        EXPECT_EQ(packets.size(), 3u);
        for (const auto& [e, a] : packets) EXPECT_EQ(e, m ? 600u : 25u);
    }
}

// After the last column the precise hook sees the figure in s4, its mode
// primitive at sp+240, the entry in a0 and every primitive written; the mode
// primitive is linked after it.
TEST(LobjDrawFigures, ThePreciseHookSeesTheFigureAndItsPrimitives) {
    CpuContext* ctx = draw_machine();
    put(ahead(2, 1));
    static u32 seen[5];
    std::memset(seen, 0, sizeof seen);
    render_hooks.precise_lobj_hook_1 = [](CpuContext* c) {
        seen[0] = c->r[20];
        seen[1] = ram_read32(c->r[29] + 240);
        seen[2] = c->r[4];
        seen[3] = ram_read32(engine::prim_pointer);
        seen[4] = ram_read32(0x80000000 | (ram_read32(c->r[4]) & 0xffffff));  // the entry's first packet's tag
    };
    draw(ctx);
    EXPECT_EQ(seen[0], fig);
    EXPECT_EQ(seen[1], prims);
    EXPECT_EQ(seen[2], entry(250));
    EXPECT_EQ(seen[3], prims + 8 + 2 * 64);
    EXPECT_EQ(seen[4] >> 24, 8u);  // the last quad, the mode primitive not yet linked
    EXPECT_EQ(chain(ctx).front().second, prims);
}

// Nearer than half the projection distance the centre is projected by hand,
// truncating, where the GTE rounds down by its own reciprocal.
TEST(LobjDrawFigures, NearCentresAreProjectedByHand) {
    CpuContext* ctx = draw_machine();
    lobjs::Figure f = ahead(2, 0, 100);
    f.position = {-10, -5, 100};
    put(f);
    draw(ctx);
    EXPECT_EQ(ram_read32(0x80000000 | (prims + 8 + 8)), xy(231, 108));
    EXPECT_NE(project(ctx, -10, -5, 100).screen, xy(231, 108));
}

// The point buffers hold at most 127 rows in the scratchpad: a figure with
// more is not drawn and the scratchpad keeps what it held.
TEST(LobjDrawFigures, MoreThan127RowsAreNotDrawn) {
    for (u32 rows : {127u, 128u}) {
        CpuContext* ctx = draw_machine();
        put(ahead(2, rows));
        std::memset(scratchpad, 0xa5, 1024);
        draw(ctx);
        if (rows == 127) {
            EXPECT_EQ(prim_pointer(), prims + 8 + 2 * (28 + 127 * 36));
        } else {
            EXPECT_EQ(prim_pointer(), prims + 8);
            EXPECT_TRUE(chain(ctx).empty());
            u8 pattern[1024];
            std::memset(pattern, 0xa5, sizeof pattern);
            EXPECT_EQ(std::memcmp(scratchpad, pattern, sizeof pattern), 0);
        }
    }
}

}  // namespace
