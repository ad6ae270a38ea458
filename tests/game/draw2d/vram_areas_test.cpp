// The area allocator on the game heap: the fresh layout, the three placement
// passes and their cuts, aligned requests, release with merging, the reset
// that repeats the requests, and the failures with the game's message.
#include <algorithm>
#include <iterator>

#include "game/draw2d/vram_areas.h"
#include "tests/game/draw2d/draw2d_machine.h"

using namespace draw2d_test;
using namespace vram_areas;

namespace {

constexpr u32 untouched = 0xdeadbeef;

CpuContext* fresh_layout() {
    CpuContext* ctx = draw2d_machine();
    run(ctx, vram_areas_init_addr);
    ram_write32(x_word, untouched);
    ram_write32(y_word, untouched);
    return ctx;
}

const Rect upper{512, 0, 512, 256};
const Rect lower{512, 256, 512, 256};

struct Fields {
    s8 pages;
    u8 band, depth, aligned;
    u16 width, height;
    bool operator==(const Fields&) const = default;
};

Fields fields_of(u32 record) {
    return {s8(ram_read8(record + rec_pages)), ram_read8(record + rec_band),  ram_read8(record + rec_depth),
            ram_read8(record + rec_aligned),   ram_read16(record + rec_width), ram_read16(record + rec_height)};
}

}  // namespace

TEST(VramAreas, InitLeavesTheTwoHalvesFreeUpperFirst) {
    fresh_layout();
    EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, lower}));
    EXPECT_TRUE(used_areas().empty());
    count_agrees();
}

TEST(VramAreas, PlainRequestTakesTheLeftEdgeAndReleaseJoinsItBack) {
    CpuContext* ctx = fresh_layout();
    u32 record = insert(ctx, {0, 64, 64, 16, 0, 0x1234});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(ram_read32(x_word), 512u);
    EXPECT_EQ(ram_read32(y_word), 0u);
    EXPECT_EQ(used_areas(), (std::vector<Rect>{{512, 0, 64, 64}}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{512, 64, 64, 192}, {576, 0, 448, 256}, lower}));
    EXPECT_EQ(fields_of(record), (Fields{0, 0, 16, 0, 64, 64}));
    count_agrees();

    run(ctx, vram_area_release_addr, 512, 0);
    EXPECT_TRUE(used_areas().empty());
    EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, lower}));
    count_agrees();
}

TEST(VramAreas, MergeJoinsStepByStepAndAnswersWhetherItJoined) {
    CpuContext* ctx = fresh_layout();
    u32 n = run(ctx, vram_free_area_add_addr, 200, 0, 16, 16);  // touches nothing
    EXPECT_EQ(run(ctx, vram_free_area_merge_addr, n), 0u);
    insert(ctx, {0, 64, 64, 16, 0, 0});
    run(ctx, vram_area_list_remove_addr, used_list, ram_read32(used_list));
    n = run(ctx, vram_free_area_add_addr, 512, 0, 64, 64);
    EXPECT_EQ(run(ctx, vram_free_area_merge_addr, n), 1u);
    EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, {200, 0, 16, 16}, lower}));
    count_agrees();
}

TEST(VramAreas, ExactFitTakesTheWholeArea) {
    CpuContext* ctx = fresh_layout();
    ASSERT_NE(insert(ctx, {-1, 512, 256, 16, 0, 0}), 0u);  // free to cross pages
    EXPECT_EQ(used_areas(), (std::vector<Rect>{upper}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{lower}));
    count_agrees();
}

// Units by depth, and the page span a request may not leave: 128 units for
// 8-bit images, 64 for the others, unless the page rule is negative.
TEST(VramAreas, WidthsInUnitsAndThePageSpan) {
    struct Case {
        s32 pages;
        u32 width, depth;
        bool placed;
        u32 units;
    };
    const Case cases[] = {
        {0, 100, 8, true, 50},  {0, 256, 4, true, 64},  {0, 101, 8, true, 51},  {0, 200, 8, true, 100},
        {0, 256, 8, true, 128}, {0, 258, 8, false, 0},  {0, 64, 16, true, 64},  {0, 65, 16, false, 0},
        {-1, 65, 16, true, 65}, {0, 260, 4, false, 0},  {0, 7, 4, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " " << c.width << " at depth " << c.depth);
        CpuContext* ctx = fresh_layout();
        u32 record = insert(ctx, {c.pages, c.width, 32, c.depth, 0, 0x77});
        if (c.placed) {
            ASSERT_NE(record, 0u);
            EXPECT_EQ(rect_at(record), (Rect{512, 0, c.units, 32}));
            EXPECT_TRUE(printed.empty());
        } else {
            EXPECT_EQ(record, 0u);
            EXPECT_EQ(printed, (std::vector<Printed>{{text_no_room, 0x77, c.width, 32}}));
            EXPECT_EQ(ram_read32(x_word), untouched);
            EXPECT_TRUE(used_areas().empty());
        }
        count_agrees();
    }
}

namespace {

// Only the free areas given, newest first.
void free_layout(CpuContext* ctx, std::initializer_list<Rect> rects) {
    while (ram_read32(free_list) != 0) run(ctx, vram_area_list_remove_addr, free_list, ram_read32(free_list));
    for (auto r = std::rbegin(rects); r != std::rend(rects); ++r)
        run(ctx, vram_free_area_add_addr, r->x, r->y, r->w, r->h);
}

}  // namespace

TEST(VramAreas, SecondPassPlacesAtTheRightEdgeWhenTheLeftOneLeavesItsPage) {
    CpuContext* ctx = fresh_layout();
    // At 560 a 16-bit area of 40 units would leave the page 512-575; at the
    // area's right edge (984) it stays within 960-1023.
    free_layout(ctx, {{560, 0, 464, 256}});
    ASSERT_NE(insert(ctx, {0, 40, 16, 16, 0, 0}), 0u);
    EXPECT_EQ(ram_read32(x_word), 984u);
    EXPECT_EQ(ram_read32(y_word), 0u);
    EXPECT_EQ(used_areas(), (std::vector<Rect>{{984, 0, 40, 16}}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{984, 16, 40, 240}, {560, 0, 424, 256}}));
    count_agrees();
}

TEST(VramAreas, ExactFitsAndOneDimensionMatchesComeBeforeSmallerAreas) {
    CpuContext* ctx = fresh_layout();
    free_layout(ctx, {{600, 300, 30, 100}, {900, 0, 40, 60}, {700, 300, 64, 20}, {800, 400, 64, 16}});
    // 30 x 50: the first area matches the width; the smaller (900, 0, 40, 60)
    // after it matches neither side and is passed over.
    insert(ctx, {-1, 30, 50, 16, 0, 0});
    EXPECT_EQ(ram_read32(x_word), 600u);
    EXPECT_EQ(ram_read32(y_word), 300u);
    // 64 x 16: the exact fit at the end wins over the width match before it.
    insert(ctx, {-1, 64, 16, 16, 0, 0});
    EXPECT_EQ(ram_read32(x_word), 800u);
    EXPECT_EQ(ram_read32(y_word), 400u);
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{600, 350, 30, 50}, {900, 0, 40, 60}, {700, 300, 64, 20}}));
    count_agrees();
}

TEST(VramAreas, BandRuleRefusesAreasEndingOnA256LineBoundary) {
    CpuContext* ctx = fresh_layout();
    ram_write32(band_rule, 1);
    EXPECT_EQ(insert(ctx, {0, 64, 256, 16, 0, 0x800a1000}), 0u);
    EXPECT_EQ(printed, (std::vector<Printed>{{text_no_room, 0x800a1000, 64, 256}}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, lower}));
    EXPECT_EQ(ram_read32(x_word), untouched);
    EXPECT_EQ(ram_read32(y_word), untouched);
    // A shorter one is placed, and its record keeps the rule it was made under.
    u32 record = insert(ctx, {0, 64, 64, 16, 0, 0});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(ram_read8(record + rec_band), 1);
    count_agrees();
}

TEST(VramAreas, ThirdPassSplitsAtPageBoundariesUntilNothingIsWideEnoughAndPrintsOnce) {
    CpuContext* ctx = fresh_layout();
    EXPECT_EQ(insert(ctx, {0, 100, 16, 16, 0, 0x42}), 0u);
    EXPECT_EQ(printed, (std::vector<Printed>{{text_no_room, 0x42, 100, 16}}));
    EXPECT_TRUE(used_areas().empty());
    // The splits stay: every free area now ends within 64 units of a boundary.
    u32 units = 0;
    for (const Rect& r : free_areas()) {
        EXPECT_LT(r.w, 100u + 64u);
        units += r.w * r.h;
    }
    EXPECT_EQ(units, 512u * 512u);
    count_agrees();

    // Where a page boundary splits the only wide area, the retry places it.
    ctx = fresh_layout();
    free_layout(ctx, {{600, 0, 200, 16}});
    ASSERT_NE(insert(ctx, {0, 60, 16, 16, 0, 0}), 0u);
    EXPECT_EQ(ram_read32(x_word), 640u);
    EXPECT_EQ(used_areas(), (std::vector<Rect>{{640, 0, 60, 16}}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{700, 0, 100, 16}, {600, 0, 40, 16}}));
    EXPECT_TRUE(printed.empty());
    count_agrees();
}

TEST(VramAreas, AlignedRequestsCutTheirPlaceOutOfABlock) {
    CpuContext* ctx = fresh_layout();
    u32 record = insert(ctx, {0, 32, 32, 8, 2, 0});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(rect_at(record), (Rect{512, 0, 16, 32}));
    EXPECT_EQ(ram_read32(x_word), 512u);
    EXPECT_EQ(ram_read32(y_word), 0u);
    EXPECT_EQ(used_areas(), (std::vector<Rect>{{512, 0, 16, 32}}));
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{512, 32, 16, 32}, {528, 0, 16, 64}, {512, 64, 32, 192},
                                               {544, 0, 480, 256}, lower}));
    EXPECT_EQ(fields_of(record), (Fields{0, 0, 8, 2, 32, 32}));
    count_agrees();

    // Aligned to its own size: after a 20 x 8 area the block lies at 532 and
    // the area at 544, a multiple of its 16 units; the block's left and right
    // ends go back.
    ctx = fresh_layout();
    insert(ctx, {-1, 20, 8, 16, 0, 0});
    record = insert(ctx, {0, 32, 32, 8, 1, 0});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(rect_at(record), (Rect{544, 0, 16, 32}));
    EXPECT_EQ(ram_read32(x_word), 544u);
    const auto free = free_areas();
    for (const Rect& piece : {Rect{532, 0, 12, 64}, Rect{560, 0, 4, 64}, Rect{544, 32, 16, 32}})
        EXPECT_NE(std::find(free.begin(), free.end(), piece), free.end()) << piece.x << "," << piece.y;
    count_agrees();
}

TEST(VramAreas, AlignedRequestsWithASideOf256) {
    // Both sides 256: served as a plain request, its record saying not aligned.
    CpuContext* ctx = fresh_layout();
    u32 record = insert(ctx, {0, 256, 256, 8, 1, 0});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(rect_at(record), (Rect{512, 0, 128, 256}));
    EXPECT_EQ(ram_read8(record + rec_aligned), 0);
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{640, 0, 384, 256}, lower}));

    // One side 256: a 256 x 256 block at that depth, the rest of its page back.
    ctx = fresh_layout();
    record = insert(ctx, {0, 256, 64, 8, 1, 0});
    ASSERT_NE(record, 0u);
    EXPECT_EQ(rect_at(record), (Rect{512, 0, 128, 64}));
    EXPECT_EQ(ram_read8(record + rec_aligned), 1);
    EXPECT_EQ(free_areas(), (std::vector<Rect>{{512, 64, 128, 192}, {640, 0, 384, 256}, lower}));
    count_agrees();
}

TEST(VramAreas, ReleaseOfAPlaceNoAreaHasDoesNothing) {
    CpuContext* ctx = fresh_layout();
    insert(ctx, {0, 64, 64, 16, 0, 0});
    const auto before = free_areas();
    const std::pair<u32, u32> places[] = {{513, 0}, {512, 64}, {0xfe00, 0}, {512, 0xffff}};
    for (auto [x, y] : places) {
        run(ctx, vram_area_release_addr, x, y);
        EXPECT_EQ(free_areas(), before);
        EXPECT_EQ(used_areas().size(), 1u);
    }
    run(ctx, vram_area_release_addr, 512 | 0xffff0000u, 0);  // taken as a signed halfword: 512
    EXPECT_TRUE(used_areas().empty());
    count_agrees();
}

TEST(VramAreas, ResetRepeatsTheRequestsStillInUseInTheirFirstOrder) {
    const Request a{0, 64, 64, 16, 0, 0};
    const Request b{0, 32, 32, 8, 2, 0};
    const Request c{-1, 100, 148, 16, 0, 0};
    const Request d{0, 128, 16, 4, 0, 0};
    CpuContext* ctx = fresh_layout();
    insert(ctx, a);
    insert(ctx, b);
    ram_write32(band_rule, 1);
    insert(ctx, c);
    ram_write32(band_rule, 0);
    insert(ctx, d);
    run(ctx, vram_area_release_addr, 512, 0);  // a
    run(ctx, vram_areas_reset_addr);
    const u32 heap_after = heap_test::in_use(0);
    const auto free_after = free_areas();
    const auto used_after = used_areas();
    std::vector<Fields> fields_after;
    for (u32 r = ram_read32(used_list); r; r = ram_read32(r + rec_next)) fields_after.push_back(fields_of(r));
    EXPECT_EQ(ram_read32(band_rule), 0u);  // d's
    count_agrees();

    // The same as b, c and d requested on a fresh layout.
    ctx = fresh_layout();
    insert(ctx, b);
    ram_write32(band_rule, 1);
    insert(ctx, c);
    ram_write32(band_rule, 0);
    insert(ctx, d);
    EXPECT_EQ(used_after, used_areas());
    EXPECT_EQ(free_after, free_areas());
    std::vector<Fields> fields_fresh;
    for (u32 r = ram_read32(used_list); r; r = ram_read32(r + rec_next)) fields_fresh.push_back(fields_of(r));
    EXPECT_EQ(fields_after, fields_fresh);
    EXPECT_EQ(heap_after, heap_test::in_use(0));  // the old records and the copies went back
}

TEST(VramAreas, ResetWithNothingInUseRestoresTheFreshLayout) {
    CpuContext* ctx = fresh_layout();
    insert(ctx, {0, 64, 64, 16, 0, 0});
    run(ctx, vram_area_release_addr, 512, 0);
    run(ctx, vram_free_area_add_addr, 0, 0, 8, 8);  // a stray free area goes too
    ram_write32(band_rule, 7);
    const u32 heap_before = heap_test::in_use(0);
    run(ctx, vram_areas_reset_addr);
    EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, lower}));
    EXPECT_EQ(ram_read32(band_rule), 7u);
    EXPECT_LT(heap_test::in_use(0), heap_before);
    count_agrees();
}

// An empty request is refused before it touches a list (its cut would leave
// free areas of no width or height that merging cannot pair).
TEST(VramAreas, EmptyRequestsAreRefusedWithoutChangingTheLists) {
    const Request requests[] = {{0, 0, 64, 16, 0, 0}, {0, 64, 0, 16, 0, 0}, {-1, 0, 0, 8, 2, 0}};
    for (const Request& r : requests) {
        SCOPED_TRACE(testing::Message() << r.width << " x " << r.height);
        CpuContext* ctx = fresh_layout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(insert(ctx, r), 0u);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("refused: empty"), std::string::npos) << log;
        EXPECT_EQ(free_areas(), (std::vector<Rect>{upper, lower}));
        EXPECT_TRUE(used_areas().empty());
        EXPECT_EQ(ram_read32(x_word), untouched);
        count_agrees();
    }
}

TEST(VramAreas, ResetCallOrder) {
    CpuContext* ctx = fresh_layout();
    insert(ctx, {0, 64, 64, 16, 0, 0});
    insert(ctx, {0, 32, 16, 16, 0, 0});
    const size_t free_records = free_areas().size();
    call_trace_start();
    run(ctx, vram_areas_reset_addr);
    const auto calls = calls_from(vram_areas_reset_addr, 0x80069320);
    std::vector<u32> expected(free_records, vram_area_node_free_addr);
    for (u32 t : {vram_free_area_add_addr, vram_free_area_add_addr, heap_alloc_addr, heap_alloc_addr,
                  vram_area_node_free_addr, vram_area_node_free_addr, vram_area_insert_addr, vram_area_insert_addr,
                  heap_free_addr, heap_free_addr})
        expected.push_back(t);
    EXPECT_EQ(targets_of(calls), expected);
    // The two halves lower first; the requests oldest first, their identifier 0.
    EXPECT_EQ(calls[free_records].a[1], 256u);
    EXPECT_EQ(calls[free_records + 1].a[1], 0u);
    EXPECT_EQ(calls[free_records + 6].a[1], 64u);
    EXPECT_EQ(calls[free_records + 7].a[1], 32u);
}
