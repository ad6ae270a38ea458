// The game heap's set-up, its edge cases, checked references, the second
// area and the fatal stop.
#include <gtest/gtest.h>

#include "runtime/nonlocal.h"
#include "runtime/test_seam.h"
#include "tests/game/engine/heap_machine.h"

namespace {

using namespace heap_test;
using FreeList = std::vector<std::pair<u32, u32>>;

constexpr u32 ref_at = 0x800fff00;
constexpr u32 pool1_start = pool0_start + pool0_size;

// Three pool-0 blocks of the given sizes, the middle one freed: a hole of
// exactly `hole` bytes between two live blocks. Returns the hole's payload.
u32 hole_make(CpuContext* ctx, u32 hole) {
    heap_alloc(ctx, 100, 0);
    u32 p = heap_alloc(ctx, hole, 0);
    heap_alloc(ctx, 100, 0);
    heap_free(ctx, p);
    return p;
}

}  // namespace

TEST(HeapInit, EachPoolOneFreeBlockAndTheRecordsStackedInOrder) {
    CpuContext* ctx = startup_reset();
    ram_write32(heap::pool_bounds + 0, pool0_start);
    ram_write32(heap::pool_bounds + 4, pool1_start);
    ram_write32(heap::pool_bounds + 8, pool1_start);
    ram_write32(heap::pool_bounds + 12, pool1_end);
    // Left as they are: the stamp counter, the flag, the area, kind bits.
    ram_write32(heap::stamp_counter, 0x1234);
    ram_write32(heap::low_memory, 1);
    ram_write32(heap::arena_bottom, 0x80190000);
    ram_write32(pool0_start + 4, 0x5);
    ram_write32(heap::in_use, 999);
    run(ctx, heap_init_addr);
    EXPECT_EQ(free_list(0), (FreeList{{pool0_start, pool0_size - 8}}));
    EXPECT_EQ(free_list(1), (FreeList{{pool1_start, pool1_end - pool1_start - 8}}));
    EXPECT_EQ(ram_read32(pool0_start + 4) & 0xf, 0x5u);
    EXPECT_EQ(in_use(0), 0u);
    EXPECT_EQ(in_use(1), 0u);
    EXPECT_EQ(ram_read32(heap::low_threshold), threshold);
    EXPECT_EQ(ram_read32(heap::stamp_counter), 0x1234u);
    EXPECT_EQ(ram_read32(heap::low_memory), 1u);
    EXPECT_EQ(ram_read32(heap::arena_bottom), 0x80190000u);
    u32 r = ram_read32(heap::free_records);
    for (u32 i = 0; i < 100; i++, r = ram_read32(r)) ASSERT_EQ(r, 0x800e6c18 + 168 * i);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(HeapAlloc, BlocksUpToEightBytesLargerAreHandedOutWhole) {
    struct Case {
        u32 hole, request;
        u32 size;       // of the block handed out
        u32 remainder;  // size of the free block split off, 0 for none
    };
    const Case cases[] = {
        {64, 64, 64, 0}, {64, 61, 64, 0}, {64, 60, 64, 0}, {64, 56, 64, 0},
        {64, 52, 52, 4}, {64, 0, 0, 56}, {8, 0, 8, 0}, {12, 0, 0, 4},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = heap_machine();
        u32 hole = hole_make(ctx, c.hole);
        u32 used = in_use(0);
        SCOPED_TRACE(testing::Message() << c.hole << " " << c.request);
        ASSERT_EQ(heap_alloc(ctx, c.request, 0), hole);
        EXPECT_EQ(size_of(hole), c.size);
        EXPECT_EQ(kind_of(hole), 0);
        EXPECT_EQ(in_use(0), used + c.size + 8);
        FreeList frees = free_list(0);
        if (c.remainder) {
            ASSERT_EQ(frees.size(), 2u);
            EXPECT_EQ(frees[0], std::make_pair(hole + c.size, c.remainder));
        } else {
            EXPECT_EQ(frees.size(), 1u);
        }
        EXPECT_EQ(run(ctx, heap_block_size_addr, hole), c.size);
    }
}

TEST(HeapAlloc, SmallRecordsUpTo160BytesThenPoolZero) {
    CpuContext* ctx = heap_machine();
    u32 record = heap_alloc(ctx, 160, -1);
    EXPECT_EQ(record, 0x800e6c18u + 8);
    EXPECT_EQ(kind_of(record), -1);
    EXPECT_EQ(size_of(record), 160u);
    u32 big = heap_alloc(ctx, 161, -1);
    EXPECT_EQ(big, pool0_start + 8);
    EXPECT_EQ(kind_of(big), 0);
    EXPECT_EQ(in_use(0), 164u + 8);
    for (int i = 1; i < 100; i++) heap_alloc(ctx, 4, -1);
    EXPECT_EQ(ram_read32(heap::free_records), 0u);
    u32 overflow = heap_alloc(ctx, 4, -1);  // the 101st
    EXPECT_EQ(kind_of(overflow), 0);
    EXPECT_GE(overflow, pool0_start);
    heap_free(ctx, overflow);
    heap_free(ctx, big);
    EXPECT_EQ(free_list(0), (FreeList{{pool0_start, pool0_size - 8}}));
    // A freed record is the next one handed out; records touch no pool.
    heap_free(ctx, record);
    EXPECT_EQ(heap_alloc(ctx, 1, -1), record);
    EXPECT_EQ(in_use(0), 0u);
}

TEST(HeapAlloc, LowMemoryFlagFollowsPoolZerosBytesInUse) {
    struct Case {
        u32 request;
        u32 flag;
    };
    for (Case c : {Case{threshold - 12, 0}, Case{threshold - 8, 1}, Case{threshold + 100, 1}}) {
        CpuContext* ctx = heap_machine();
        u32 p = heap_alloc(ctx, c.request, 0);
        EXPECT_EQ(in_use(0), c.request + 8);
        EXPECT_EQ(ram_read32(heap::low_memory), c.flag) << c.request;
        // Pool 1 and the records leave it alone.
        heap_alloc(ctx, 200000, 1);
        heap_alloc(ctx, 100, -1);
        EXPECT_EQ(ram_read32(heap::low_memory), c.flag) << c.request;
        if (c.flag) {
            heap_shrink(ctx, p, size_of(p) - 112);  // below the threshold again
            EXPECT_EQ(ram_read32(heap::low_memory), 0u);
            heap_alloc(ctx, 200, 0);
            EXPECT_EQ(ram_read32(heap::low_memory), 1u);
            heap_free(ctx, p);
            EXPECT_EQ(ram_read32(heap::low_memory), 0u);
        }
    }
}

TEST(HeapAlloc, EveryCallTakesANewStampWrappingAt31Bits) {
    CpuContext* ctx = heap_machine();
    ram_write32(heap::stamp_counter, 0x7ffffffe);
    EXPECT_EQ(stamp_of(heap_alloc(ctx, 8, 0)), 0x7fffffffu);
    EXPECT_EQ(stamp_of(heap_alloc(ctx, 8, 1)), 0u);
    EXPECT_EQ(heap_alloc(ctx, 0x1000000, 0), 0u);  // fails, and still counts
    EXPECT_EQ(ram_read32(heap::stamp_counter), 1u);
    EXPECT_EQ(stamp_of(heap_alloc(ctx, 8, -1)), 2u);
}

TEST(HeapShrink, PoolBlocksGiveBackTailsOfMoreThanEightBytes) {
    struct Case {
        u32 size, n;
        u32 tail;  // 0: the block stays as it is
    };
    // Blocks of 8 bytes or less have no room for a tail's header.
    const Case cases[] = {{64, 64, 0}, {64, 56, 0}, {64, 52, 4}, {64, 0, 56},
                          {8, 0, 0},   {4, 4, 0},   {4, 0, 0},   {0, 0, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = heap_machine();
        u32 p = heap_alloc(ctx, c.size, 1);
        heap_alloc(ctx, 16, 1);  // keeps the tail apart from the free rest
        u32 used = in_use(1);
        FreeList before = free_list(1);
        heap_shrink(ctx, p, c.n);
        SCOPED_TRACE(testing::Message() << c.size << " to " << c.n);
        FreeList frees = free_list(1);
        if (c.tail) {
            EXPECT_EQ(size_of(p), c.n);
            EXPECT_EQ(kind_of(p), 1);
            EXPECT_EQ(frees.front(), std::make_pair(p + c.n, c.tail));
            EXPECT_EQ(in_use(1), used - (c.size - c.n));
        } else {
            EXPECT_EQ(size_of(p), c.size);
            EXPECT_EQ(frees, before);
            EXPECT_EQ(in_use(1), used);
        }
    }
    // Small records keep their size.
    CpuContext* ctx = heap_machine();
    u32 r = heap_alloc(ctx, 100, -1);
    heap_shrink(ctx, r, 40);
    EXPECT_EQ(size_of(r), 100u);
}

TEST(HeapRef, TellsALiveBlockFromAFreedOne) {
    CpuContext* ctx = heap_machine();
    u32 p = heap_alloc(ctx, 32, 0);
    EXPECT_EQ(ref_set(ctx, ref_at, p), ref_at);
    EXPECT_EQ(ram_read32(ref_at), p);
    EXPECT_EQ(ram_read32(ref_at + 4), stamp_of(p));
    EXPECT_EQ(ref_get(ctx, ref_at), p);
    // Freed and handed out again at the same place.
    heap_free(ctx, p);
    ASSERT_EQ(heap_alloc(ctx, 32, 0), p);
    EXPECT_EQ(ref_get(ctx, ref_at), 0u);
    EXPECT_EQ(ram_read32(ref_at), 0u);
    EXPECT_EQ(ref_get(ctx, ref_at), 0u);  // a null reference
}

TEST(HeapRef, FreedBlocksLoseTheirStampAlsoWhenJoinedIntoAFreeBlockBelow) {
    CpuContext* ctx = heap_machine();
    u32 a = heap_alloc(ctx, 32, 0);
    u32 b = heap_alloc(ctx, 32, 0);
    heap_alloc(ctx, 32, 0);
    ref_set(ctx, ref_at, b);
    heap_free(ctx, a);
    // a is free and links to the free rest: no reference takes it.
    EXPECT_EQ(ref_set(ctx, ref_at + 8, a), ref_at + 8);
    EXPECT_EQ(ram_read32(ref_at + 8), 0u);
    heap_free(ctx, b);  // joins a
    EXPECT_EQ(free_list(0).front(), std::make_pair(a - 8, 32u + 8 + 32));
    EXPECT_EQ(ref_get(ctx, ref_at), 0u);
    EXPECT_EQ(ref_set(ctx, ref_at, b), ref_at);
    EXPECT_EQ(ram_read32(ref_at), 0u);
}

TEST(HeapRef, SetTakesOnlyWhatLooksLikeAnAllocatedBlock) {
    struct Case {
        u32 stamp, size_word;
        bool taken;
    };
    const Case cases[] = {
        {5, 4 << 4 | 0, true},          {5, 0x200000 << 4 | 1, true}, {5, 16 << 4 | 0xe, true},
        {5, 16 << 4 | 0xf, true},       {5, 16 << 4 | 2, false},      {5, 16 << 4 | 0xd, false},
        {5, 0 << 4, false},             {5, 0x200004u << 4, false},   {0x80123456, 16 << 4, false},
        {0x7fffffff, 16 << 4, true},
    };
    CpuContext* ctx = heap_machine();
    constexpr u32 fake = 0x80180000;
    for (const Case& c : cases) {
        ram_write32(fake, c.stamp);
        ram_write32(fake + 4, c.size_word);
        ram_write32(ref_at, 0xdead);
        ref_set(ctx, ref_at, fake + 8);
        EXPECT_EQ(ram_read32(ref_at), c.taken ? fake + 8 : 0u) << std::hex << c.stamp << " " << c.size_word;
        if (c.taken) {
            EXPECT_EQ(ram_read32(ref_at + 4), c.stamp);
        }
    }
    ram_write32(ref_at, 0xdead);
    ref_set(ctx, ref_at, 0);
    EXPECT_EQ(ram_read32(ref_at), 0u);
}

TEST(HeapArena, BottomThenTopAndNoThirdBlock) {
    CpuContext* ctx = heap_machine();
    constexpr u32 length = 0x1000;
    u32 area = heap_alloc(ctx, length, 1);
    run(ctx, heap_arena_bounds_set_addr, area, area + length);
    u32 used = in_use(1);
    auto gap = [&](u32 expected_size) {
        ram_write32(ref_at, 0xdead);
        u32 at = run(ctx, heap_arena_gap_addr, ref_at);
        EXPECT_EQ(ram_read32(ref_at), expected_size);
        return at;
    };
    EXPECT_EQ(gap(length), area);

    u32 bottom = heap_alloc(ctx, 0x100, -2);
    EXPECT_EQ(bottom, area + 8);
    EXPECT_EQ(kind_of(bottom), -2);
    EXPECT_EQ(ram_read32(heap::arena_bottom), area);
    EXPECT_EQ(gap(length - 0x108), area + 0x108);

    u32 top = heap_alloc(ctx, 0x200, -2);
    EXPECT_EQ(top, area + length - 0x200);
    EXPECT_EQ(ram_read32(heap::arena_top), top - 8);
    EXPECT_EQ(gap(length - 0x310), area + 0x108);

    // Both slots taken: no third block, whatever room is left between.
    EXPECT_EQ(heap_alloc(ctx, 4, -2), 0u);
    EXPECT_EQ(ram_read32(heap::arena_top), top - 8);
    EXPECT_EQ(stamp_of(top), ram_read32(heap::stamp_counter) - 1);

    // After the bottom block goes, the next request takes the bottom again,
    // measured up to the top block's header.
    ref_set(ctx, ref_at + 8, bottom);
    heap_free(ctx, bottom);
    EXPECT_EQ(ram_read32(heap::arena_bottom), 0u);
    EXPECT_EQ(ref_get(ctx, ref_at + 8), 0u);
    EXPECT_EQ(gap(length - 0x208), area);
    EXPECT_EQ(heap_alloc(ctx, length - 0x210 + 4, -2), 0u);
    u32 again = heap_alloc(ctx, length - 0x210, -2);
    EXPECT_EQ(again, area + 8);
    EXPECT_EQ(gap(0), 0u);  // full

    // The bottom block shrinks; the top one keeps its size.
    heap_shrink(ctx, again, 0x40);
    EXPECT_EQ(size_of(again), 0x40u);
    EXPECT_EQ(kind_of(again), -2);
    heap_shrink(ctx, top, 0x10);
    EXPECT_EQ(size_of(top), 0x200u);
    EXPECT_EQ(gap(length - 0x40 - 0x200 - 16), area + 0x48);

    heap_free(ctx, top);
    EXPECT_EQ(ram_read32(heap::arena_top), 0u);
    EXPECT_EQ(gap(length - 0x48), area + 0x48);
    heap_free(ctx, again);
    heap_free(ctx, again);  // no longer in a slot: nothing happens
    EXPECT_EQ(gap(length), area);
    EXPECT_EQ(in_use(1), used);
}

TEST(HeapFatalStop, StopsWithThePoolsColourWhileTheMachineRunsOn) {
    struct Case {
        s32 selector;
        u32 request;
        u32 red, green, blue;
    };
    const Case cases[] = {
        {0, pool0_size, 0, 0, 128},
        {-1, pool0_size, 0, 0, 128},  // a record request that pool 0 cannot serve
        {1, 0x100000, 128, 0, 0},
        {-2, 16, 128, 128, 0},  // no second area open
    };
    for (const Case& c : cases) {
        CpuContext* ctx = heap_machine();
        intr_library_start(ctx);
        struct Fill {
            u32 rect, red, green, blue, ra;
        } fill{};
        int fills = 0, blanks = 0;
        seam_replace(0x8008847c, [&](CpuContext* x) {
            fill = {x->r[4], x->r[5], x->r[6], x->r[7], x->r[31]};
            fills++;
        });
        // A vertical-blank callback: the only way out is a state load.
        seam_replace(0x80050000, [&](CpuContext*) {
            if (++blanks == 3) throw StateLoaded{};
        });
        run(ctx, 0x80086620, 1, 0x80050000);
        SCOPED_TRACE(c.selector);
        EXPECT_THROW(heap_alloc(ctx, c.request, c.selector, 1), StateLoaded);
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(fill.rect, 0x800ff720u);
        EXPECT_EQ(fill.red, c.red);
        EXPECT_EQ(fill.green, c.green);
        EXPECT_EQ(fill.blue, c.blue);
        EXPECT_EQ(fill.ra, 0x8006b4a4u);
        EXPECT_EQ(blanks, 3);
    }
    // Without the stop flag the same requests give 0.
    CpuContext* ctx = heap_machine();
    for (const Case& c : cases) EXPECT_EQ(heap_alloc(ctx, c.request, c.selector), 0u) << c.selector;
}

TEST(HeapFatalStop, TakesTheLowBytesOfItsColour) {
    CpuContext* ctx = heap_machine();
    intr_library_start(ctx);
    u32 colour[3] = {};
    seam_replace(0x8008847c, [&](CpuContext* x) {
        for (int i = 0; i < 3; i++) colour[i] = x->r[5 + i];
        throw StateLoaded{};
    });
    EXPECT_THROW(run(ctx, heap_fatal_stop_addr, 0x1234, 0xffffff80, 0x100), StateLoaded);
    EXPECT_EQ(colour[0], 0x34u);
    EXPECT_EQ(colour[1], 0x80u);
    EXPECT_EQ(colour[2], 0u);
}
