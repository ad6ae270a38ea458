// The resource hash: buckets shared by ids with the same low nine bits, the
// newest record first, removals anywhere in a chain, the walk that survives
// removing what it returned, and the collection of idle placed records.
#include "tests/game/models/models_machine.h"

using namespace models_test;
using namespace models;

namespace {

std::vector<u32> chain(u32 id) {
    std::vector<u32> out;
    for (u32 r = ram_read32(buckets + 4 * (id & 511)); r != 0 && out.size() < 100; r = ram_read32(r + res_next))
        out.push_back(r);
    return out;
}

}  // namespace

TEST(ResourceHash, IdsSharingABucketAreToldApartAndTheNewestComesFirst) {
    CpuContext* ctx = models_machine();
    const u32 a = run(ctx, resource_create_addr, 0x00000205);
    const u32 b = run(ctx, resource_create_addr, 0x12345205);
    const u32 c = run(ctx, resource_create_addr, 0xfffffe05);
    EXPECT_EQ(chain(0x205), (std::vector<u32>{c, b, a}));
    EXPECT_EQ(ram_read32(c + res_prev), 0u);
    EXPECT_EQ(ram_read32(b + res_prev), c);
    EXPECT_EQ(ram_read32(a + res_prev), b);
    EXPECT_EQ(find_resource(ctx, 0x12345205), b);
    EXPECT_EQ(find_resource(ctx, 0x00000205), a);
    EXPECT_EQ(find_resource(ctx, 0x00000405), 0u);
    EXPECT_EQ(find_resource(ctx, 0x77777205), 0u);
    EXPECT_EQ(ram_read32(a + res_id), 0x205u);
    EXPECT_EQ(uses(a), 0u);
    EXPECT_EQ(placed(a), 0u);
    // A second record with the same id is found first.
    const u32 d = run(ctx, resource_create_addr, 0x00000205);
    EXPECT_EQ(find_resource(ctx, 0x205), d);
}

TEST(ResourceHash, RemovingTheHeadAMiddleOrTheLastKeepsTheOthersInOrder) {
    for (int which = 0; which < 3; which++) {
        CpuContext* ctx = models_machine();
        std::vector<u32> r;
        for (u32 k = 0; k < 3; k++) r.push_back(run(ctx, resource_create_addr, 0x1000u * (k + 1) + 0x1ff));
        const std::vector<u32> before = chain(0x1ff);  // newest first
        run(ctx, resource_remove_addr, before[which]);
        std::vector<u32> expected = before;
        expected.erase(expected.begin() + which);
        EXPECT_EQ(chain(0x1ff), expected) << which;
        EXPECT_EQ(ram_read32(expected[0] + res_prev), 0u) << which;
        EXPECT_EQ(ram_read32(expected[1] + res_prev), expected[0]) << which;
        EXPECT_EQ(ram_read32(expected[1] + res_next), 0u) << which;
        for (u32 x : expected) EXPECT_EQ(find_resource(ctx, ram_read32(x + res_id)), x) << which;
    }
}

TEST(ResourceHash, TheWalkGoesFromBucketZeroToBucket511AndEndsForGood) {
    CpuContext* ctx = models_machine();
    EXPECT_EQ(walk(ctx), std::vector<u32>{});
    const u32 last = run(ctx, resource_create_addr, 0x400001ff);
    const u32 first = run(ctx, resource_create_addr, 0x40000000);
    const u32 first2 = run(ctx, resource_create_addr, 0x80000000);
    EXPECT_EQ(walk(ctx), (std::vector<u32>{first2, first, last}));
    EXPECT_EQ(run(ctx, resource_iter_next_addr), 0u);  // still the end
    // The record just returned may be removed before the next step.
    run(ctx, resource_iter_start_addr);
    std::vector<u32> seen;
    for (u32 r; (r = run(ctx, resource_iter_next_addr)) != 0;) {
        seen.push_back(r);
        run(ctx, resource_remove_addr, r);
    }
    EXPECT_EQ(seen, (std::vector<u32>{first2, first, last}));
    EXPECT_EQ(walk(ctx), std::vector<u32>{});
}

TEST(ResourceHash, CollectionFreesIdlePlacedRecordsOnly) {
    CpuContext* ctx = models_machine();
    // A palette with two users and an area for each placed record.
    const u32 pal = run(ctx, clut_node_alloc_addr, 0x77);
    ram_write16(pal + clut::node_refs, 2);
    struct Case {
        u32 id, uses, placed;
        bool stays;
    };
    const Case cases[] = {{0x10, 0, 1, false}, {0x11, 1, 1, true}, {0x12, 0, 0, true}, {0x13, 3, 0, true},
                          {0x14, 0, 1, false}};
    std::vector<u32> recs;
    for (const Case& c : cases) {
        const u32 r = run(ctx, resource_create_addr, c.id);
        ram_write16(r + res_uses, c.uses);
        ram_write8(r + res_placed, c.placed);
        ram_write32(r + res_palette, pal);
        if (c.placed) {
            draw2d_test::insert(ctx, {0, 16, 16, 4, 0, c.id});
            ram_write16(r + res_x, ram_read32(draw2d_test::x_word));
            ram_write16(r + res_y, ram_read32(draw2d_test::y_word));
        }
        recs.push_back(r);
    }
    EXPECT_EQ(draw2d_test::used_areas().size(), 3u);
    call_trace_start();
    run(ctx, resources_collect_addr);
    for (size_t k = 0; k < std::size(cases); k++)
        EXPECT_EQ(find_resource(ctx, cases[k].id) == recs[k], cases[k].stays) << k;
    EXPECT_EQ(ram_read16(pal + clut::node_refs), 0u);
    EXPECT_EQ(draw2d_test::used_areas().size(), 1u);  // the record still in use keeps its area
    u32 removals = 0;
    for (const TracedCall& c : call_trace())
        if (c.target == resource_remove_addr) removals++;
    EXPECT_EQ(removals, 2u);
}
