// The cast against objects: the face masks from the flag words, the actor
// list when asked, the cells of a zone the segment's projection crosses
// (single points, clipped ends, the walk's choice of border, the grid's
// edges), the hit normal at the end; and the scaled product it uses.
#include <gtest/gtest.h>

#include <bit>

#include "game/math/segment_cast_objects.h"
#include "tests/game/math/cast_fixture.h"
#include "tests/support/call_trace.h"

namespace {

using namespace kit;
using namespace cast_fixture;
using math_test::units;

constexpr u32 record = 0x800a2000;
constexpr u32 cell_marks = 0x80140000;

TEST(MulDivUnsigned, DividesTheWholeProductOneBitAStep) {
    struct Case {
        u32 a, b, c, quotient;
    };
    const Case cases[] = {
        {3, 5, 2, 7},
        {0x10000, 0x10000, 0x10000, 0x10000},
        {5, 7, 0, 0xffffffff},  // a zero divisor: every step subtracts
        {0, 0, 0, 0xffffffff},
        {123456789, 987654, 1000003, u32(123456789ull * 987654 / 1000003)},
        {0xffffffff, 0x7fffffff, 0x80000000, u32(0xffffffffull * 0x7fffffff / 0x80000000)},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = math_test::math_machine();
        ctx->r[v0] = 0xdeadbeef;
        const auto counted = math_test::run_counted(ctx, mul_div_unsigned_addr, c.a, c.b, c.c);
        EXPECT_EQ(ctx->r[v0], c.quotient) << c.a;
        EXPECT_EQ(counted.charged, 294u + 2 * std::popcount(c.quotient)) << c.a;
        const u64 product = u64(c.a) * c.b;
        EXPECT_EQ(ctx->lo, u32(product));
        EXPECT_EQ(ctx->hi, u32(product >> 32));
        EXPECT_EQ(ctx->r[t0], 0u);
        EXPECT_EQ(ctx->r[t2], 0u);
        if (c.c != 0) EXPECT_EQ(ctx->r[t1], u32(product % c.c)) << c.a;
        EXPECT_EQ(ctx->r[t3], (c.quotient & 1) ? 0u : 1u);
    }
}

struct Zone {
    s32 x0 = 0, z0 = 0, x1 = 50, z1 = 50;  // whole units
    s32 cell = 10;
    s16 nx = 5, nz = 5;
};

void zone_put(u32 index, const Zone& z) {
    const u32 at = cast::zones + cast::zone_size * index;
    for (u32 i = 0; i < cast::zone_size; i += 4) ram_write32(at + i, 0);
    ram_write32(at, 1);
    ram_write32(at + cast::zone_x0, u32(units(z.x0)));
    ram_write32(at + cast::zone_z0, u32(units(z.z0)));
    ram_write32(at + cast::zone_x1, u32(units(z.x1)));
    ram_write32(at + cast::zone_z1, u32(units(z.z1)));
    ram_write32(at + cast::zone_cell, u32(units(z.cell)));
    ram_write16(at + cast::zone_nx, u16(z.nx));
    ram_write16(at + cast::zone_nz, u16(z.nz));
    // Every cell word of the row's 20 marks its own (i, j).
    for (u32 i = 0; i < 20; i++)
        for (u32 j = 0; j < 20; j++) ram_write32(at + cast::zone_cells + 80 * i + 4 * j, cell_marks + 0x100 * i + 4 * j);
}

using Cell = std::pair<s32, s32>;

struct Passes {
    std::vector<Cell> cells;
    std::vector<u32> lists;  // the heads the actor list pass was given
};

// Casts the record (start and end in whole units, y 0) against zone 0 with
// the object passes replaced by recorders.
Passes cast_cells(CpuContext* ctx, std::pair<s32, s32> from, std::pair<s32, s32> to, u32 with_list = 0,
               s32 from_frac = 0) {
    Passes out;
    seam_replace(0x8007bf2c, [&](CpuContext* c) {
        const u32 w = c->r[a0] - cell_marks;
        out.cells.push_back({s32(w / 0x100), s32((w % 0x100) / 4)});
    });
    seam_replace(0x8007bea0, [&](CpuContext* c) { out.lists.push_back(c->r[a0]); });
    seam_replace(0x8007bfd4, [](CpuContext* c) { c->r[v0] = 0; });
    record_put(record, {units(from.first) + from_frac, 0, units(from.second) + from_frac},
               {units(to.first), 0, units(to.second)});
    run(ctx, segment_cast_objects_addr, record, with_list);
    return out;
}

struct WalkCase {
    const char* what;
    std::pair<s32, s32> from, to;
    std::vector<Cell> cells;
    Zone zone{};
};

TEST(SegmentCastObjects, CastsTheCellsTheProjectionCrossesInOrder) {
    const WalkCase cases[] = {
        {"a single point", {25, 35}, {25, 35}, {{2, 3}}},
        {"a single point on the high border", {50, 50}, {50, 50}, {{4, 4}}},
        {"a diagonal", {5, 5}, {25, 15}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {"the same reversed", {25, 15}, {5, 5}, {{2, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {"equal error steps in x first", {5, 5}, {15, 15}, {{0, 0}, {1, 0}, {1, 1}}},
        {"parallel to z on a border", {10, 5}, {10, 35}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"parallel to z inside a column", {12, 5}, {12, 35}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {"entirely beside the zone", {-20, 5}, {-5, 30}, {}},
        {"clipped at both x borders", {-15, 25}, {65, 25}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {"past a corner without entering", {-10, 45}, {5, 60}, {{0, 4}}},
        {"a single point beyond the counts", {75, 5}, {75, 5}, {}, {0, 0, 80, 50, 10, 5, 5}},
        {"a walk stopping at the 20 cells of a row", {35, 1}, {45, 1}, {{17, 0}, {18, 0}, {19, 0}},
         {0, 0, 50, 50, 2, 25, 25}},
        {"a single point past the 20 cells of a row", {45, 1}, {45, 1}, {}, {0, 0, 50, 50, 2, 25, 25}},
        {"cell size 0", {5, 5}, {5, 5}, {}, {0, 0, 50, 50, 0, 5, 5}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_test::math_machine();
        zone_put(0, c.zone);
        ram_write32(cast::zones + cast::zone_size, 0);
        EXPECT_EQ(cast_cells(ctx, c.from, c.to).cells, c.cells);
    }
}

TEST(SegmentCastObjects, CastsBothZonesAndTheActorListOnlyWhenAsked) {
    CpuContext* ctx = math_test::math_machine();
    zone_put(0, {});
    zone_put(1, {50, 0, 100, 50, 10, 5, 5});
    ram_write32(mathw::list_5dc, 0x80110000);
    Passes r = cast_cells(ctx, {45, 5}, {55, 5}, 1, 0);
    EXPECT_EQ(r.lists, (std::vector<u32>{0x80110000}));
    EXPECT_EQ(r.cells, (std::vector<Cell>{{4, 0}, {0, 0}}));
    r = cast_cells(ctx, {45, 5}, {55, 5}, 0);
    EXPECT_TRUE(r.lists.empty());
}

TEST(SegmentCastObjects, CallsItsPassesAtTheirReturnAddresses) {
    CpuContext* ctx = math_test::math_machine();
    zone_put(0, {});
    ram_write32(cast::zones + cast::zone_size, 0);
    ram_write32(mathw::list_5dc, 0x80110000);
    seam_replace(0x8007bf2c, [](CpuContext*) {});
    seam_replace(0x8007bea0, [](CpuContext*) {});
    seam_replace(0x8007bfd4, [](CpuContext* c) { c->r[v0] = 1; });
    record_put(record, {units(5), 0, units(5)}, {units(15), 0, units(5)});
    call_trace_start();
    EXPECT_EQ(run(ctx, segment_cast_objects_addr, record, 1), 1u);
    EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{
                                        {segment_cast_objects_addr, test_return},
                                        {0x8007bea0, 0x8007ddf4},
                                        {mul_div_unsigned_addr, 0x8007e20c},
                                        {mul_div_unsigned_addr, 0x8007e224},
                                        {0x8007bf2c, 0x8007e2f4},
                                        {0x8007bf2c, 0x8007e3a0},
                                        {0x8007bfd4, 0x8007e3ec},
                                    }));
}

struct MaskCase {
    u32 object_flag, keep_bit21, only_bit20, only_special;
    u32 required, excluded;
};

TEST(SegmentCastObjects, BuildsTheFaceMasksFromTheFlagWords) {
    const MaskCase cases[] = {
        {0, 0, 0, 0, 0xffffffff, 0x200000}, {1, 0, 0, 0, 0xffffffff, 0x600000},
        {0, 1, 0, 0, 0xffffffff, 0},        {1, 1, 0, 0, 0xffffffff, 0x400000},
        {0, 0, 1, 0, 0xffefffff, 0x200000}, {0, 0, 0, 1, 0xfffdffff, 0x200000},
        {0, 0, 1, 1, 0xffedffff, 0x200000},
    };
    for (const MaskCase& c : cases) {
        CpuContext* ctx = math_test::math_machine();
        ram_write32(cast::object_flag, c.object_flag);
        ram_write32(cast::keep_bit21, c.keep_bit21);
        ram_write32(cast::only_bit20, c.only_bit20);
        ram_write32(cast::only_special, c.only_special);
        cast_cells(ctx, {0, 0}, {0, 0});
        EXPECT_EQ(ram_read32(cast::required_mask), c.required);
        EXPECT_EQ(ram_read32(cast::excluded_mask), c.excluded);
    }
}

}  // namespace
