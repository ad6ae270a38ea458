// The start-up helpers: the saved global pointer, the fatal message exit, the
// debugging break, and the buffer clear with its zero-run unpacker.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/engine/block_clear.h"
#include "game/engine/startup_helpers.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 stream_addr = 0x80120000;
constexpr u32 out_addr = 0x80130000;
constexpr u8 untouched = 0xee;

void put_bytes(u32 addr, const std::vector<u8>& bytes) {
    for (size_t i = 0; i < bytes.size(); i++) ram_write8(addr + u32(i), bytes[i]);
}

// The output and 64 bytes on either side filled with a marker.
void output_fill(u32 size) {
    for (u32 i = 0; i < size + 128; i++) ram_write8(out_addr - 64 + i, untouched);
}

// A stream that skips `size` bytes: runs of 255 joined by empty copies.
std::vector<u8> skip_stream(u32 size) {
    std::vector<u8> s = {0};
    for (;;) {
        u32 run = std::min(size, 255u);
        s.push_back(u8(run));
        size -= run;
        if (size == 0) return s;
        s.push_back(0);
    }
}

}  // namespace

TEST(BlockClear, ClearsExactlyTheWholeWordsOfTheSizeForEveryTailEntry) {
    std::vector<u32> sizes;
    for (u32 words = 0; words <= 64; words++) sizes.push_back(4 * words);
    for (u32 extra : {1u, 2u, 3u}) sizes.push_back(44 + extra);  // the low bits are ignored
    for (u32 blocks : {1u, 2u, 5u})
        for (u32 rest : {0u, 3u, 4u, 44u, 252u, 255u}) sizes.push_back(256 * blocks + rest);
    CpuContext* ctx = startup_reset();
    for (u32 size : sizes) {
        put_bytes(stream_addr, skip_stream(size));
        output_fill(size);
        run(ctx, block_clear_addr, stream_addr, size, out_addr);
        u32 cleared = size & ~3u;
        for (u32 i = 0; i < size + 128; i++) {
            u32 at = out_addr - 64 + i;
            u8 expected = at >= out_addr && at < out_addr + cleared ? 0 : untouched;
            ASSERT_EQ(ram_read8(at), expected) << "size " << size << " byte " << s32(at - out_addr);
        }
    }
}

TEST(BlockClear, TailEnteredAtItsStartClearsSixtyFourWordsFromT0) {
    CpuContext* ctx = startup_reset();
    output_fill(256);
    put_bytes(stream_addr, {1, 0});
    ctx->r[8] = out_addr;  // t0
    run(ctx, block_clear_tail_addr, stream_addr, 0, out_addr + 1000);
    for (u32 i = 0; i < 256 + 128; i++) {
        u32 at = out_addr - 64 + i;
        ASSERT_EQ(ram_read8(at), at >= out_addr && at < out_addr + 256 ? 0 : untouched) << i;
    }
}

TEST(BlockClear, UnpacksCopyAndSkipRunsAndStopsAtTheOutputsEnd) {
    struct Case {
        const char* what;
        std::vector<u8> stream;
        u32 size;
        std::vector<u8> expected;  // the output, then the bytes after it
    };
    const u8 u = untouched;
    std::vector<u8> long_copy = {1, 255};
    for (u32 i = 0; i < 255; i++) long_copy.push_back(u8(i));
    long_copy.insert(long_copy.end(), {0, 2, 0xaa, 0xbb});
    std::vector<u8> long_copy_out;
    for (u32 i = 0; i < 255; i++) long_copy_out.push_back(u8(i));
    long_copy_out.insert(long_copy_out.end(), {0xaa, 0xbb, u});
    const Case cases[] = {
        {"size 0", {1, 0, 9}, 0, {u, u}},
        {"skip then copy", {0, 3, 2, 0xaa, 0xbb}, 5, {0, 0, 0, 0xaa, 0xbb, u}},
        {"copy, skip, copy", {1, 2, 0x11, 0x22, 3, 3, 0x33, 0x44, 0x55}, 8, {0x11, 0x22, 0, 0, 0, 0x33, 0x44, 0x55, u}},
        {"a full copy run joined by an empty skip", long_copy, 257, long_copy_out},
        {"empty first skip", {0, 0, 4, 1, 2, 3, 4}, 4, {1, 2, 3, 4, u}},
        // Damaged streams: runs past the size are cut at the output's end.
        {"copy past the end", {0, 3, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, {0, 0, 0, 1, 2, 3, 4, 5, u, u}},
        {"skip past the end", {0, 200}, 10, {0, 0, 0, 0, 0, 0, 0, 0, u, u, u}},
        {"copy past an odd end", {1, 7, 1, 2, 3, 4, 5, 6, 7}, 6, {1, 2, 3, 4, 5, 6, u, u}},
        // Empty runs may follow each other before the last literal.
        {"six empty runs, then a copy", {0, 0, 0, 0, 0, 0, 1, 0x42}, 1, {0x42, u}},
        {"empty runs between every run", {1, 1, 0x11, 0, 0, 0, 0, 2, 0, 0, 1, 0x22}, 4, {0x11, 0, 0, 0x22, u}},
    };
    CpuContext* ctx = startup_reset();
    for (const Case& c : cases) {
        for (u32 i = 0; i < 1024; i++) ram_write8(stream_addr + i, 0);
        put_bytes(stream_addr, c.stream);
        output_fill(c.size);
        run(ctx, block_clear_addr, stream_addr, c.size, out_addr);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(ram_read8(out_addr + u32(i)), c.expected[i]) << c.what << " byte " << i;
        EXPECT_EQ(ram_read8(out_addr - 1), untouched) << c.what;
    }
}

TEST(BlockClear, AStreamAsLongAsRamFinishesAndAnEndlessOneEnds) {
    // The output in the scratchpad, the stream all of RAM: a skip mode byte,
    // empty runs up to the last two bytes, a copy of one literal. One byte
    // longer could not lie in RAM at all.
    constexpr u32 out = 0x100;  // scratchpad offset
    CpuContext* ctx = startup_reset();
    std::memset(ram, 0, ram_size);
    ram_write8(0x801ffffe, 1);
    ram_write8(0x801fffff, 0x42);
    std::memset(scratchpad + out, untouched, 8);
    run(ctx, block_clear_addr, 0x80000000, 1, 0x1f800000 + out);
    EXPECT_EQ(scratchpad[out], 0x42);
    EXPECT_EQ(scratchpad[out + 1], untouched);

    // With those two bytes zero the runs never fill the output: the
    // unpacker stops after as many bytes as RAM holds, the output as the
    // clear left it and nothing after it written.
    ram_write8(0x801ffffe, 0);
    ram_write8(0x801fffff, 0);
    std::memset(scratchpad + out, untouched, 8);
    run(ctx, block_clear_addr, 0x80000000, 5, 0x1f800000 + out);
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(scratchpad[out + i], 0) << i;
    for (u32 i = 4; i < 8; i++) EXPECT_EQ(scratchpad[out + i], untouched) << i;
}

TEST(GpSave, RestoreBringsBackTheSavedPointer) {
    CpuContext* ctx = startup_reset();
    ctx->r[28] = 0x800feebc;
    run(ctx, gp_save_addr);
    EXPECT_EQ(ram_read32(0x800a3b60), 0x800feebcu);
    EXPECT_EQ(ctx->r[2], 0x801fff00u);  // v0 = sp
    EXPECT_EQ(ctx->r[8], 0x800a3b60u);  // t0
    ctx->r[28] = 0x12345678;
    ctx->r[8] = 0;
    run(ctx, gp_restore_addr);
    EXPECT_EQ(ctx->r[28], 0x800feebcu);
    EXPECT_EQ(ctx->r[8], 0x800a3b60u);
}

TEST(FatalMessageExit, PrintsTheMessageWithTheSavedGpThenCallsTheBios) {
    CpuContext* ctx = startup_reset();
    put_text(0x800a3b18, "");
    ram_write32(0x800a3b60, 0x800feebc);
    ctx->r[28] = 0x11111111;
    u32 warm_boot_ra = 0, warm_boot_gp = 0;
    seam_replace(0x80085e1c, [&](CpuContext* c) {
        warm_boot_ra = c->r[31];
        warm_boot_gp = c->r[28];
    });
    run(ctx, fatal_message_exit_addr);
    auto calls = bios_calls_seen();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (BiosCallSeen{'A', 0x3F, 0x800a3b18, 0, 0x800713d0}));
    EXPECT_EQ(warm_boot_ra, 0x800713d8u);
    EXPECT_EQ(warm_boot_gp, 0x800feebcu);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
    EXPECT_EQ(ctx->r[31], test_return);
}

TEST(BreakStub, BreaksWithItsCodeAndGoesOn) {
    CpuContext* ctx = startup_reset();
    run(ctx, break_stub_addr);
    EXPECT_EQ(ctx->r[4], 526u);
    EXPECT_EQ(ctx->r[31], test_return);
    EXPECT_EQ(ctx->cycles, 8u);
}
