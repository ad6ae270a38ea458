// The line sections of the light-object draw pass: polylines through the
// segment clipper (a double here that reports a screen word per end and a
// chosen result per segment), two-point lines projected end by end, and the
// flat triangles of three projected corners.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "runtime/render_hooks.h"
#include "runtime/test_seam.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 obj = 0x80140000, points = 0x80150000;
constexpr u32 segment_clip = 0x800850a4;

u32 scratch_read(u32 addr) {
    u32 v;
    std::memcpy(&v, scratchpad + (addr & 0x3ff), 4);
    return v;
}
void scratch_write(u32 addr, u32 v) { std::memcpy(scratchpad + (addr & 0x3ff), &v, 4); }

// The clipper double: each call records its two points (whole units) and
// answers with the next result; the screen words are x, y of each end.
struct Clipper {
    std::deque<s32> results;
    std::vector<std::array<s32, 6>> seen;
};
Clipper* clipper;

void clipper_install(Clipper& c) {
    clipper = &c;
    seam_replace(segment_clip, [](CpuContext* ctx) {
        const u32 b = ctx->r[4];
        std::array<s32, 6> p{};
        for (u32 i = 0; i < 6; i++) p[i] = s32(scratch_read(b + 4 * i)) >> 12;
        clipper->seen.push_back(p);
        scratch_write(b + 24, xy(p[0], p[1]));
        scratch_write(b + 28, xy(p[3], p[4]));
        const s32 r = clipper->results.empty() ? -1 : clipper->results.front();
        if (!clipper->results.empty()) clipper->results.pop_front();
        ctx->r[2] = u32(r);
    });
}

// ---- Polylines -------------------------------------------------------------------

// Segment 1 rejected: segment 2 starts at point 1 and, shaded, takes point
// 1's colour as its from-colour, whose semi-transparency puts a mode
// primitive in front of it.
TEST(LobjDrawPolylines, ShadedChainWithARejectedSegment) {
    CpuContext* ctx = draw_machine();
    Clipper c{{10, -1, 30}, {}};
    clipper_install(c);
    lobjs::gouraud_polyline_put(obj, points, at(1, 2, 3, 0x50102030),
                                {at(4, 5, 6, 0x50aaaaaa), at(7, 8, 9, 0x52bbbbbb), at(10, 11, 12, 0x50cccccc)});
    lobjs::list_put(gouraud_lines, {obj});
    draw(ctx);

    EXPECT_EQ(c.seen, (std::vector<std::array<s32, 6>>{{1, 2, 3, 4, 5, 6}, {4, 5, 6, 7, 8, 9}, {7, 8, 9, 10, 11, 12}}));
    const u32 p = prims;
    EXPECT_EQ(prim_pointer(), p + 2 * 28);
    EXPECT_EQ(packet(p + 8), (std::vector<u32>{0x50102030, xy(1, 2), 0x50aaaaaa, xy(4, 5)}));
    EXPECT_EQ(packet(p + 36), (std::vector<u32>{0x52bbbbbb, xy(7, 8), 0x50cccccc, xy(10, 11)}));
    EXPECT_EQ(packet(p + 28), std::vector<u32>{0xe1000620});
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{30, p + 28}, {30, p + 36}, {10, p + 8}}));
}

// Flat: segment i takes point i's colour and semi-transparency; 24 bytes a
// visible segment whether or not it is semi-transparent.
TEST(LobjDrawPolylines, FlatChainTakesEachEndsColour) {
    CpuContext* ctx = draw_machine();
    Clipper c{{5, 5, -1}, {}};
    clipper_install(c);
    lobjs::flat_polyline_put(obj, points, at(1, 2, 3, 0x42ffffff),
                             {at(4, 5, 6, 0x40aaaaaa), at(7, 8, 9, 0x42bbbbbb), at(10, 11, 12, 0x42cccccc)});
    lobjs::list_put(flat_lines, {obj});
    draw(ctx);
    const u32 p = prims;
    EXPECT_EQ(prim_pointer(), p + 2 * 24);
    EXPECT_EQ(packet(p + 8), (std::vector<u32>{0x40aaaaaa, xy(1, 2), xy(4, 5)}));
    EXPECT_EQ(packet(p + 32), (std::vector<u32>{0x42bbbbbb, xy(4, 5), xy(7, 8)}));
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{5, p + 24}, {5, p + 32}, {5, p + 8}}));
}

TEST(LobjDrawPolylines, FixedSlotsAndEmptyChains) {
    for (u32 list : {gouraud_lines, flat_lines}) {
        CpuContext* ctx = draw_machine();
        Clipper c{{10, 20}, {}};
        clipper_install(c);
        const std::vector<lobjs::PolyPoint> p{at(4, 5, 6, 0x40000000), at(7, 8, 9, 0x40000000)};
        const u32 empty = obj + 0x100;
        if (list == gouraud_lines) {
            lobjs::gouraud_polyline_put(obj, points, at(1, 2, 3), p, 7);
            lobjs::gouraud_polyline_put(empty, points, at(1, 2, 3), {}, 0);
        } else {
            lobjs::flat_polyline_put(obj, points, at(1, 2, 3), p, 7);
            lobjs::flat_polyline_put(empty, points, at(1, 2, 3), {}, 0);
        }
        ram_write32(empty + (list == gouraud_lines ? 72 : 76), u32(-3));
        lobjs::list_put(list, {empty, obj});
        draw(ctx);
        EXPECT_EQ(c.seen.size(), 2u) << std::hex << list;  // nothing of the empty chain, not even its start
        for (const auto& [e, a] : chain(ctx)) EXPECT_EQ(e, 7u) << std::hex << list;
        EXPECT_EQ(chain(ctx).size(), 2u);
    }
}

// The precise hook after each linked packet: flag 0 with the packet in a0,
// flag 1 with it in a1; the segment block still holds the segment.
TEST(LobjDrawPolylines, ThePreciseHookSeesEachLinkedPacket) {
    static std::vector<std::array<u32, 4>> seen;
    seen.clear();
    CpuContext* ctx = draw_machine();
    Clipper c{{10, 20}, {}};
    clipper_install(c);
    lobjs::gouraud_polyline_put(obj, points, at(1, 2, 3, 0x50000000), {at(4, 5, 6, 0x50000000)});
    lobjs::flat_polyline_put(obj + 0x100, points + 0x100, at(7, 8, 9), {at(10, 11, 12, 0x40000000)});
    lobjs::list_put(gouraud_lines, {obj});
    lobjs::list_put(flat_lines, {obj + 0x100});
    render_hooks.precise_lobj_hook_6 = [](CpuContext* c, u32 flat) {
        const u32 q = flat ? c->r[5] : c->r[4];
        seen.push_back({flat, q, ram_read32(entry(flat ? 20 : 10)) & 0xffffff, scratch_read(0x1f800000 + 12) >> 12});
    };
    draw(ctx);
    EXPECT_EQ(seen, (std::vector<std::array<u32, 4>>{{0, prims + 8, prims + 8, 4}, {1, prims + 36, prims + 36, 10}}));
}

// ---- Two-point lines -----------------------------------------------------------

// Each end must lie in near..far, both limits drawn; the nearer end's depth
// places the line; depths from 16,384 wrap.
TEST(LobjDrawLines, DepthRangeNearerEndAndWrap) {
    struct Case {
        s32 za, zb;
        bool drawn;
        u32 slot;
    };
    const Case cases[] = {{10, 8000, true, 2},   {9, 1000, false, 0},  {1000, 8001, false, 0},
                          {1000, 400, true, 100}, {400, 1000, true, 100}};
    for (const Case& k : cases) {
        CpuContext* ctx = draw_machine();
        lobjs::line_put(obj, 0x50102030, 0x50405060, at(-20, 10, k.za), at(30, -5, k.zb));
        lobjs::list_put(lines, {obj});
        draw(ctx);
        if (!k.drawn) {
            EXPECT_EQ(prim_pointer(), prims) << k.za << " " << k.zb;
            continue;
        }
        EXPECT_EQ(prim_pointer(), prims + 20);
        EXPECT_EQ(packet(prims), (std::vector<u32>{0x50102030, project(ctx, -20, 10, k.za).screen, 0x50405060,
                                                   project(ctx, 30, -5, k.zb).screen}))
            << k.za << " " << k.zb;
        EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{k.slot, prims}})) << k.za << " " << k.zb;
    }
    CpuContext* ctx = draw_machine();
    ram_write32(0x800ffad8, 20000);
    lobjs::line_put(obj, 0x52000000, 0, at(0, 0, 16424), at(0, 0, 16500));
    lobjs::list_put(lines, {obj});
    draw(ctx);
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{10, prims}}));  // and no mode primitive for 0x52
}

// The hook sees the packet in a1 and the object in s0, the tag linked and
// the entry not yet pointing at the packet.
TEST(LobjDrawLines, ThePreciseHookSeesThePacketBeforeTheEntryTakesIt) {
    static u32 seen[4];
    CpuContext* ctx = draw_machine();
    lobjs::line_put(obj, 0x50000000, 0, at(0, 0, 400), at(0, 0, 400));
    lobjs::list_put(lines, {obj});
    render_hooks.precise_lobj_hook_7 = [](CpuContext* c) {
        seen[0] = c->r[5], seen[1] = c->r[16];
        seen[2] = ram_read32(0x80000000 | c->r[5]);
        seen[3] = ram_read32(entry(100));
    };
    draw(ctx);
    EXPECT_EQ(seen[0], prims);
    EXPECT_EQ(seen[1], obj);
    EXPECT_EQ(seen[2], 0x04000000 | (entry(99) & 0xffffff));
    EXPECT_EQ(seen[3], entry(99) & 0xffffff);
    EXPECT_EQ(ram_read32(entry(100)), prims);
}

// ---- Flat triangles ------------------------------------------------------------

// 28 bytes: the triangle (command 0x22, the object's colour, the three
// projected corners) and the mode primitive, both in corner 2's entry, the
// mode primitive first; the hook after both with a1 and a2.
TEST(LobjDrawTriangles, TriangleAndModePrimitiveInCornerTwosEntry) {
    static u32 seen[3];
    CpuContext* ctx = draw_machine();
    lobjs::triangle_put(obj, at(-10, 0, 500), at(10, 0, 500), at(0, 20, 1000), 0x11, 0x22, 0x33);
    lobjs::list_put(triangles, {obj});
    render_hooks.precise_lobj_hook_3 = [](CpuContext* c) {
        seen[0] = c->r[5], seen[1] = c->r[6], seen[2] = ram_read32(entry(250)) & 0xffffff;
    };
    draw(ctx);
    EXPECT_EQ(prim_pointer(), prims + 28);
    EXPECT_EQ(packet(prims), (std::vector<u32>{0x22332211, project(ctx, -10, 0, 500).screen,
                                               project(ctx, 10, 0, 500).screen, project(ctx, 0, 20, 1000).screen}));
    EXPECT_EQ(packet(prims + 20), std::vector<u32>{0xe1000620});
    EXPECT_EQ(chain(ctx), (std::vector<std::pair<u32, u32>>{{250, prims + 20}, {250, prims}}));
    EXPECT_EQ(seen[0], prims);
    EXPECT_EQ(seen[1], obj);
    EXPECT_EQ(seen[2], prims + 20);
}

// Camera-relative components wrap at 16 bits: a corner 40,000 units out is
// drawn as one at -25,536.
TEST(LobjDrawTriangles, CornersWrapAtSixteenBits) {
    std::vector<u32> drawn[2];
    for (u32 i = 0; i < 2; i++) {
        CpuContext* ctx = draw_machine();
        const s32 x = i == 0 ? 40000 : 40000 - 65536;
        lobjs::triangle_put(obj, at(x, 0, 500), at(10, 0, 500), at(0, 20, 1000), 1, 2, 3);
        lobjs::list_put(triangles, {obj});
        draw(ctx);
        drawn[i] = packet(prims);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

}  // namespace
