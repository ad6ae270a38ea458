// The trail segments of the light-object draw pass: textured quads whose
// start edge is the previous drawn segment's end edge, the chain's first
// start edge remembered for the segment that closes it, with the host hook
// before each quad is linked.
#include <gtest/gtest.h>

#include "runtime/render_hooks.h"
#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

constexpr u32 seg1 = 0x80140000, seg2 = 0x80140100, seg3 = 0x80140200;
constexpr u32 frame_entry = 0x80158000, texture = 0x80158100;
// u1 and u3 are 0: their decrements wrap to 255.
constexpr u32 word0 = 0x7fc02010, word1 = 0x00682000, word2 = 0x30003010;
constexpr u32 word1_less = 0x006820ff, word2_less = 0x30002f10, word3_less = 0x2fff;

using Chain = std::vector<std::pair<u32, u32>>;

struct Hook8Seen {
    u32 quad, segment, pointer;
    bool linked = false;  // the entry of depth 256 already pointing at the quad
    bool operator==(const Hook8Seen&) const = default;
};
std::vector<Hook8Seen> hook8_seen;

void hook8_record() {
    hook8_seen.clear();
    render_hooks.precise_lobj_hook_8 = [](CpuContext* c) { 
        hook8_seen.push_back(
            {c->r[16], c->r[22], prim_pointer(), (ram_read32(entry(64)) & 0xffffff) == (c->r[16] & 0xffffff)});
    };
}

void frame_put() { lobjs::sprite_frame_put(frame_entry, 0, 0, 16, 16, texture, word0, word1, word2); }

lobjs::TrailSegment segment(lobjs::Units start, lobjs::Units end, u8 flags = 0) {
    lobjs::TrailSegment t;
    t.start = start;
    t.end = end;
    t.frame = frame_entry;
    t.flags = flags;
    return t;
}

// The four vertices of the quad at `p`, as (x, y) words.
std::vector<u32> vertices(u32 p) {
    const std::vector<u32> w = packet(p);
    return {w[1], w[3], w[5], w[7]};
}

// At depth 256 a frame 16 wide at size 200 is 12 across, half-width 6; 25
// units either side of the centre lie at screen x 231 and 281.
//   segment 1 (first): (231, 120) to (281, 120): A (231, 114), B (231, 126),
//                      C (281, 114), D (281, 126)
//   segment 2: from segment 1's end edge down to (281, 145): C (287, 145),
//              D (275, 145)
//   segment 3 (closing): from segment 2's end edge, ends on segment 1's start
//              edge whatever its own end point.
TEST(LobjDrawTrails, ChainSharesEdgesAndClosesOnItsFirst) {
    CpuContext* ctx = draw_machine();
    hook8_record();
    frame_put();
    lobjs::trail_segment_put(seg1, segment({-25, 0, 256}, {25, 0, 256}, 0x10));
    lobjs::trail_segment_put(seg2, segment({999, 999, 999}, {25, 25, 256}));  // its start is not projected
    lobjs::trail_segment_put(seg3, segment({25, 25, 256}, {-25, 25, 256}, 0x20));
    lobjs::list_put(trails, {seg1, seg2, seg3});
    draw(ctx);

    const u32 p = prims;
    EXPECT_EQ(prim_pointer(), p + 120);
    std::vector<u32> w = packet(p);
    ASSERT_EQ(w.size(), 9u);
    w[8] &= 0xffff;
    EXPECT_EQ(w, (std::vector<u32>{0x2c808080, xy(231, 114), word0, xy(281, 114), word1_less, xy(231, 126), word2_less,
                                   xy(281, 126), word3_less}));
    EXPECT_EQ(vertices(p + 40), (std::vector<u32>{xy(281, 114), xy(287, 145), xy(281, 126), xy(275, 145)}));
    EXPECT_EQ(vertices(p + 80), (std::vector<u32>{xy(287, 145), xy(231, 114), xy(275, 145), xy(231, 126)}));
    EXPECT_EQ(chain(ctx), (Chain{{64, p + 80}, {64, p + 40}, {64, p}}));
    EXPECT_EQ(hook8_seen, (std::vector<Hook8Seen>{{p, seg1, p + 40}, {p + 40, seg2, p + 80}, {p + 80, seg3, p + 120}}));
}

// The flags' low bits choose the vertex order over A (231, 114), B (231,
// 126), C (281, 114), D (281, 126).
TEST(LobjDrawTrails, VertexOrders) {
    const u32 a = xy(231, 114), b = xy(231, 126), c = xy(281, 114), d = xy(281, 126);
    const std::vector<u32> orders[4] = {{a, c, b, d}, {b, d, a, c}, {d, c, b, a}, {c, d, a, b}};
    for (u8 bits = 0; bits < 4; bits++) {
        SCOPED_TRACE(int(bits));
        CpuContext* ctx = draw_machine();
        frame_put();
        lobjs::trail_segment_put(seg1, segment({-25, 0, 256}, {25, 0, 256}, u8(0x10 | bits)));
        lobjs::list_put(trails, {seg1});
        draw(ctx);
        EXPECT_EQ(vertices(prims), orders[bits]);
    }
}

// A first segment without the flag 0x10 takes the zeroed chain state: it
// starts at (0, 0) with both start corners there. A closing segment with no
// first edge remembered closes on (0, 0) twice.
TEST(LobjDrawTrails, ZeroedChainStateAtTheStart) {
    CpuContext* ctx = draw_machine();
    frame_put();
    lobjs::trail_segment_put(seg1, segment({-25, 0, 256}, {25, 0, 256}));
    lobjs::list_put(trails, {seg1});
    draw(ctx);
    std::vector<u32> v = vertices(prims);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[2], 0u);
    // The end edge is centred on the end point (281, 120).
    EXPECT_EQ(s16(v[1]) + s16(v[3]), 2 * 281);
    EXPECT_EQ(s16(v[1] >> 16) + s16(v[3] >> 16), 2 * 120);

    ctx = draw_machine();
    frame_put();
    lobjs::trail_segment_put(seg1, segment({-25, 0, 256}, {25, 0, 256}, 0x20));
    lobjs::list_put(trails, {seg1});
    draw(ctx);
    v = vertices(prims);
    EXPECT_EQ(v[1], 0u);
    EXPECT_EQ(v[3], 0u);
}

// A segment whose ends meet on screen is not drawn (pointer given back, no
// hook); the next one starts from its own start point although it is not
// the chain's first. So does one after an end out of the depth range.
TEST(LobjDrawTrails, UndrawnSegmentsBreakTheChain) {
    for (const lobjs::TrailSegment& broken :
         {segment({25, 0, 256}, {25, 0, 256}, 0x10), segment({-25, 0, 256}, {25, 0, 9000}, 0x10)}) {
        CpuContext* ctx = draw_machine();
        hook8_record();
        frame_put();
        lobjs::trail_segment_put(seg1, broken);
        lobjs::trail_segment_put(seg2, segment({-25, 0, 256}, {25, 0, 256}));
        lobjs::list_put(trails, {seg1, seg2});
        draw(ctx);
        EXPECT_EQ(prim_pointer(), prims + 40);
        EXPECT_EQ(hook8_seen, (std::vector<Hook8Seen>{{prims, seg2, prims + 40}}));
        EXPECT_EQ(vertices(prims), (std::vector<u32>{xy(231, 114), xy(281, 114), xy(231, 126), xy(281, 126)}));
    }
}

// Half-widths of 0 and 1 are drawn as 2; the quad is sorted by its end
// point's depth less the bias.
TEST(LobjDrawTrails, HalfWidthFloorAndEndDepthOrder) {
    struct Case {
        s16 size;
        s32 half;
    };
    for (const Case& k : {Case{1, 2}, Case{32, 2}, Case{48, 2}, Case{64, 2}, Case{96, 3}}) {
        SCOPED_TRACE(k.size);
        CpuContext* ctx = draw_machine();
        frame_put();
        lobjs::TrailSegment t = segment({-25, 0, 256}, {25, 0, 256}, 0x10);
        t.size = k.size;
        lobjs::trail_segment_put(seg1, t);
        lobjs::list_put(trails, {seg1});
        draw(ctx);
        EXPECT_EQ(vertices(prims)[0], xy(231, 120 - k.half));
    }

    CpuContext* ctx = draw_machine();
    frame_put();
    lobjs::trail_segment_put(seg1, segment({-25, 0, 100}, {25, 0, 400}, 0x10));
    lobjs::TrailSegment t = segment({-25, 0, 400}, {25, 0, 100}, 0x10);
    t.bias = 40;
    lobjs::trail_segment_put(seg2, t);
    lobjs::list_put(trails, {seg1, seg2});
    draw(ctx);
    EXPECT_EQ(chain(ctx), (Chain{{100, prims}, {15, prims + 40}}));
}

// With fewer than 40 bytes left the pass ends at a segment, even one whose
// end lies out of the depth range; nothing is written and no hook runs.
TEST(LobjDrawTrails, FewerThanFortyBytes) {
    for (s32 end_z : {256, 9000}) {
        CpuContext* ctx = draw_machine();
        hook8_record();
        frame_put();
        lobjs::trail_segment_put(seg1, segment({-25, 0, 256}, {25, 0, end_z}, 0x10));
        lobjs::list_put(trails, {seg1});
        ram_write32(engine::prim_limit, prims + 39);
        draw(ctx);
        EXPECT_EQ(prim_pointer(), prims);
        EXPECT_TRUE(hook8_seen.empty());
        EXPECT_TRUE(chain(ctx).empty());
    }
}

}  // namespace
