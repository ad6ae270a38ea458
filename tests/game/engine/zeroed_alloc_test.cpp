// Cleared blocks of the game heap and their release: the words covering the
// size are cleared and nothing else, on the test's heap and on the game's own.
#include <gtest/gtest.h>

#include "game/engine/zeroed_alloc.h"
#include "tests/game/engine/heap_machine.h"
#include "tests/support/call_trace.h"

namespace {

constexpr u32 block = 0x80120000;

// A heap that hands out `answer` for every request.
void heap_answering(u32 answer) {
    seam_replace(heap_alloc_addr, [answer](CpuContext* c) { c->r[2] = answer; });
}

}  // namespace

TEST(HeapAllocZeroed, ClearsTheWordsCoveringTheSize) {
    struct Case {
        u32 size;
        u32 cleared;
    };
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{1000, 1000}, Case{1001, 1004}}) {
        CpuContext* ctx = startup_reset();
        heap_answering(block);
        for (u32 i = 0; i < 1100; i++) ram_write8(block + i, 0xab);
        ctx->r[kit::s0] = 0x5a5a5a5a;
        call_trace_start();
        EXPECT_EQ(run(ctx, heap_alloc_zeroed_addr, c.size), block) << c.size;
        EXPECT_EQ(ctx->r[kit::a1], block) << c.size;
        EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(heap_alloc_zeroed_addr, test_return, {c.size}),
                                           traced_call(heap_alloc_addr, 0x8002fef4, {c.size, 0, 1})}))
            << c.size;
        for (u32 i = 0; i < 1100; i++) ASSERT_EQ(ram_read8(block + i), i < c.cleared ? 0 : 0xab) << c.size << " " << i;
        // The frame: s0 at +16, ra at +20 of 24 bytes; both given back.
        EXPECT_EQ(ram_read32(0x801fff00 - 24 + 16), 0x5a5a5a5au);
        EXPECT_EQ(ram_read32(0x801fff00 - 24 + 20), test_return);
        EXPECT_EQ(ctx->r[kit::s0], 0x5a5a5a5au);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(HeapAllocZeroed, AHeapGivingZeroClearsNothing) {
    CpuContext* ctx = startup_reset();
    heap_answering(0);
    for (u32 a = 0; a < 0x100; a += 4) ram_write32(a, 0x11111111);
    EXPECT_EQ(run(ctx, heap_alloc_zeroed_addr, 64), 0u);
    EXPECT_EQ(ctx->r[kit::a1], 0u);
    for (u32 a = 0; a < 0x100; a += 4) ASSERT_EQ(ram_read32(a), 0x11111111u) << a;
}

TEST(HeapAllocZeroed, ABlockOfTheGamesHeapComesBackCleared) {
    using namespace heap_test;
    CpuContext* ctx = heap_machine();
    u32 first = heap_test::heap_alloc(ctx, 200, 0);
    for (u32 i = 0; i < 200; i++) ram_write8(first + i, 0xcd);
    heap_test::heap_free(ctx, first);
    u32 again = run(ctx, heap_alloc_zeroed_addr, 198);
    EXPECT_EQ(again, first);  // first fit finds the same place
    EXPECT_EQ(size_of(again), 200u);
    EXPECT_EQ(kind_of(again), 0);  // pool 0
    for (u32 i = 0; i < 200; i++) ASSERT_EQ(ram_read8(again + i), 0) << i;
}

TEST(GameFree, PassesItsArgumentOnUnchanged) {
    for (u32 arg : {0u, block, 0x801ffffcu}) {
        CpuContext* ctx = startup_reset();
        seam_replace(heap_free_addr, [](CpuContext*) {});
        call_trace_start();
        run(ctx, game_free_addr, arg);
        EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(game_free_addr, test_return, {arg}),
                                           traced_call(heap_free_addr, 0x8002ff44, {arg})}));
        EXPECT_EQ(ram_read32(0x801fff00 - 24 + 16), test_return);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}
