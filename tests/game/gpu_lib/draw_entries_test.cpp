// The drawing entries: ordering-table clears in both directions, tables
// walked by DMA with their end packets, a primitive sent at once after the
// queue has drained.
#include "game/gpu_lib/draw_entries.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

using namespace gpu_test;
using namespace gpulib;

namespace {

constexpr u32 table = 0x80100000;

// A GP0 fill of a 16 x 1 rectangle at (x, 0) as a primitive packet at p.
void fill_prim(u32 p, u32 x, u32 colour) {
    ram_write32(p, 0x03000000);
    ram_write32(p + 4, 0x02000000 | colour);
    ram_write32(p + 8, x);
    ram_write32(p + 12, (1u << 16) | 16);
}

// Links the primitive at p into ordering-table entry `entry`.
void prim_add(u32 entry, u32 p) {
    ram_write32(p, (ram_read32(p) & 0xff000000) | (ram_read32(entry) & 0x00ffffff));
    ram_write32(entry, (ram_read32(entry) & 0xff000000) | (p & 0x00ffffff));
}

std::vector<PortWord> prim_words(u32 p) {
    std::vector<PortWord> out;
    for (u32 i = 1; i <= 3; i++) out.push_back({'D', ram_read32(p + 4 * i)});
    return out;
}

std::vector<PortWord> end_packets() {
    std::vector<PortWord> out;
    for (u32 w : end_words) out.push_back({'D', w});
    for (u32 w : tail_words) out.push_back({'D', w});
    return out;
}

}  // namespace

TEST(OtClear, BothDirectionsLinkEveryEntryAndEndWithTheEndPacket) {
    struct Case {
        u32 routine;
        s32 n;
        std::vector<u32> entries;
        u32 result;
    };
    const std::vector<Case> cases = {
        {ot_clear_addr, 1, {0x000fcf6c}, table},
        {ot_clear_addr, 3, {0x00100004, 0x00100008, 0x000fcf6c}, table + 8},
        {ot_clear_reverse_addr, 3, {0x000fcf6c, 0x00100000, 0x00100004}, table},
        {ot_clear_reverse_addr, 1, {0x000fcf6c}, table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.n);
        CpuContext* ctx = gpu_lib_machine();
        for (u32 i = 0; i < 4; i++) ram_write32(table + 4 * i, 0xdeadbeef);
        ram_write32(ot_end_packet, 0x12345678);
        EXPECT_EQ(run(ctx, c.routine, table, u32(c.n)), c.result);
        for (u32 i = 0; i < c.entries.size(); i++) EXPECT_EQ(ram_read32(table + 4 * i), c.entries[i]) << i;
        EXPECT_EQ(ram_read32(table + 4 * u32(c.n)), 0xdeadbeefu);
        EXPECT_EQ(ram_read32(ot_end_packet), 0x040fcf58u);
    }
}

TEST(OtClear, ACountOfZeroOrLessChangesNothing) {
    for (u32 routine : {ot_clear_addr, ot_clear_reverse_addr})
        for (s32 n : {0, -1, -65536}) {
            SCOPED_TRACE(testing::Message() << std::hex << routine << " " << std::dec << n);
            CpuContext* ctx = gpu_lib_machine();
            ram_write8(trace_level, 2);
            for (u32 i = 0; i < 4; i++) ram_write32(table - 8 + 4 * i, 0xdeadbeef);
            ram_write32(ot_end_packet, 0x12345678);
            EXPECT_EQ(run(ctx, routine, table, u32(n)), table);
            EXPECT_EQ(trace_calls.size(), 1u);  // the entry still traces its arguments
            EXPECT_TRUE(port_words.empty());
            EXPECT_EQ(ram_read32(ot_end_packet), 0x12345678u);
            for (u32 i = 0; i < 4; i++) EXPECT_EQ(ram_read32(table - 8 + 4 * i), 0xdeadbeefu);
        }
}

TEST(GpuDrawList, ClearedTablesAreWalkedByDmaWithTheirPrimitivesAndEndPackets) {
    for (bool reverse : {true, false}) {
        SCOPED_TRACE(reverse);
        CpuContext* ctx = gpu_lib_machine();
        ram_write8(trace_level, 2);
        run(ctx, reverse ? ot_clear_reverse_addr : ot_clear_addr, table, 4);
        const u32 p1 = 0x80110000, p2 = 0x80110020;
        fill_prim(p1, 64, 0x0000ff);
        fill_prim(p2, 128, 0xff0000);
        // Drawn first: entry 3 of a reverse table, entry 0 of a forward one.
        prim_add(table + (reverse ? 12 : 0), p1);
        prim_add(table + 4, p2);
        trace_calls.clear();
        u32 first = table + (reverse ? 12 : 0);
        EXPECT_EQ(run(ctx, gpu_draw_list_addr, first), 0u);
        EXPECT_EQ(trace_calls, (std::vector<TraceCall>{{text_draw_list, first, 0, 0, trace_calls.at(0).stack}}));
        std::vector<PortWord> expected = prim_words(p1);
        for (PortWord w : prim_words(p2)) expected.push_back(w);
        for (PortWord w : end_packets()) expected.push_back(w);
        EXPECT_EQ(words_of('D'), expected);
        EXPECT_EQ(vram(64, 0), 0x001f);
        EXPECT_EQ(vram(143, 0), 0x7c00);
        EXPECT_EQ(vram(144, 0), 0);
    }
}

TEST(GpuDrawPrim, WaitsForTheQueueThenSendsOnePacketByCpu) {
    CpuContext* ctx = gpu_lib_machine();
    const u32 list = 0x80110100, prim = 0x80110000;
    ram_write32(list, 0x01ffffff);
    ram_write32(list + 4, 0x00d00001);
    run(ctx, gpu_draw_list_addr, list);
    channel2_delay(ctx, 20000);
    run(ctx, gpu_draw_list_addr, list);  // queued behind the first
    fill_prim(prim, 0, 0x00ff00);
    ram_write32(prim, 0x03123456);  // the link is ignored
    EXPECT_EQ(run(ctx, gpu_draw_prim_addr, prim), 0u);
    EXPECT_EQ(port_words, (std::vector<PortWord>{{'1', 0x04000002}, {'D', 0x00d00001}, {'1', 0x04000002},
                                                 {'D', 0x00d00001}, {'1', 0x04000000}, {'0', 0x0200ff00},
                                                 {'0', 0}, {'0', (1u << 16) | 16}}));
    EXPECT_EQ(vram(15, 0), 0x03e0);
    port_words.clear();
    ram_write32(prim, 0x00ffffff);  // no command words: only the direction word
    EXPECT_EQ(run(ctx, gpu_draw_prim_addr, prim), 0u);
    EXPECT_EQ(port_words, words('1', {0x04000000}));
}
