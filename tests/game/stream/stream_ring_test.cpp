// The stream ring fed sector by sector from a movie laid out in RAM (the
// handler's memory source), with the CD library started on the real drive:
// frames assembled, wrapped, dropped and ended as the sectors come.
#include <gtest/gtest.h>

#include <vector>

#include "devices/mdec_state.h"
#include "game/stream/mdec_library.h"
#include "game/stream/stream_ring.h"
#include "runtime/test_seam.h"
#include "tests/game/stream/cd_lib_machine.h"
#include "tests/game/stream/stream_registers.h"

namespace {

using namespace kit;

constexpr u32 ring_at = 0x80140000;
constexpr u32 source_at = 0x80160000;
constexpr u32 frame_callback_at = 0x80030000;
constexpr u32 end_callback_at = 0x80030100;

struct Sector {
    u32 frame;
    u32 number;
    u32 count;
    u32 channel = 0;
    u32 magic = 0x0160;
};

struct Ring {
    CpuContext* ctx;
    u32 slots;
    int frames_done = 0;
    int ends = 0;
};

// The sector's bytes: header, then data that names frame, sector and offset.
u8 data_byte(const Sector& s, u32 i) { return u8(s.frame * 29 + s.number * 7 + i); }

u32 call(CpuContext* ctx, u32 fn, u32 x0 = 0, u32 x1 = 0, u32 x2 = 0, u32 x3 = 0) {
    ctx->r[a0] = x0;
    ctx->r[a1] = x1;
    ctx->r[a2] = x2;
    ctx->r[a3] = x3;
    ctx->r[ra] = 0x80001000;
    call_mips(ctx, fn);
    return ctx->r[v0];
}

Ring ring(u32 slots, u32 mode = 0, u32 start = 0, u32 end = 0) {
    Ring r{cd_test::started(), slots};
    stream_registers_put();
    seam_replace(frame_callback_at, [](CpuContext*) {});
    seam_replace(end_callback_at, [](CpuContext*) {});
    call(r.ctx, stream_ring_set_addr, ring_at, slots);
    ram_write32(r.ctx->r[sp] + 16, end_callback_at);
    call(r.ctx, stream_setup_addr, mode, start, end, frame_callback_at);
    ram_write32(stream::source, source_at);
    ram_write32(stream::source_index, 0);
    ram_write32(stream::outcome, 0xee);
    return r;
}

// One handler run on the sector put at the source index.
u32 feed(Ring& r, const Sector& s) {
    const u32 at = source_at + ram_read32(stream::source_index) * 2048;
    ram_write16(at, u16(s.magic));
    ram_write16(at + 2, u16(s.channel << 10 | 1));
    ram_write16(at + 4, u16(s.number));
    ram_write16(at + 6, u16(s.count));
    ram_write32(at + 8, s.frame);
    ram_write32(at + 28, 0xaaaaaaaa);
    for (u32 i = 0; i < 2016; ++i) ram_write8(at + 32 + i, data_byte(s, i));
    call(r.ctx, stream_sector_handler_addr);
    return ram_read32(stream::outcome);
}

std::vector<u32> feed_frame(Ring& r, u32 frame, u32 count) {
    std::vector<u32> out;
    for (u32 n = 0; n < count; ++n) out.push_back(feed(r, {frame, n, count}));
    return out;
}

u32 status(u32 slot) { return ram_read16(ring_at + 32 * slot); }
u32 data_block(const Ring& r, u32 slot) { return ring_at + 32 * r.slots + 2016 * slot; }

bool block_holds(const Ring& r, u32 slot, const Sector& s) {
    for (u32 i = 0; i < 2016; ++i)
        if (ram_read8(data_block(r, slot) + i) != data_byte(s, i)) return false;
    return true;
}

// Takes the next frame: {result, data address}.
std::pair<u32, u32> next(Ring& r) {
    const u32 words = 0x80170000;
    ram_write32(words, 0);
    const u32 result = call(r.ctx, stream_frame_next_addr, words, words + 4);
    return {result, ram_read32(words)};
}

}  // namespace

TEST(StreamRing, AFrameInOrderIsTakenAndFreed) {
    Ring r = ring(8);
    int callbacks = 0;
    seam_replace(frame_callback_at, [&](CpuContext*) { callbacks++; });
    EXPECT_EQ(feed(r, {7, 0, 3}), 10u);
    EXPECT_EQ(feed(r, {7, 1, 3}), 10u);
    EXPECT_EQ(status(0), 3u);
    EXPECT_EQ(next(r).first, 1u);  // not complete yet
    EXPECT_EQ(feed(r, {7, 2, 3}), 10u);
    EXPECT_EQ((std::vector<u32>{status(0), status(1), status(2), status(3)}), (std::vector<u32>{2, 3, 3, 0}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(ram_read32(stream::last_frame), 7u);
    EXPECT_EQ(ram_read32(stream::write_index), 3u);
    EXPECT_EQ(ram_read32(stream::frame_start), 3u);
    for (u32 n = 0; n < 3; ++n) EXPECT_TRUE(block_holds(r, n, {7, n, 3})) << n;
    auto [result, data] = next(r);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(data, data_block(r, 0));
    EXPECT_EQ(ram_read32(0x80170004), ring_at);
    EXPECT_EQ(status(0), 4u);
    // An address inside the frame's second block is not a taken frame.
    EXPECT_EQ(call(r.ctx, stream_frame_free_addr, data + 2016 + 100), 1u);
    EXPECT_EQ(call(r.ctx, stream_frame_free_addr, data), 0u);
    EXPECT_EQ((std::vector<u32>{status(0), status(1), status(2)}), (std::vector<u32>{0, 0, 0}));
    EXPECT_EQ(ram_read32(stream::read_index), 3u);
    EXPECT_EQ(next(r).first, 1u);
}

TEST(StreamRing, AFrameThatDoesNotFitWrapsToSlotZeroOrEndsTheStream) {
    {  // End frame set, slot 0 free: the frame moves to slot 0.
        Ring r = ring(8, 0, 0, 0xffffffff);
        feed_frame(r, 1, 5);
        EXPECT_EQ(call(r.ctx, stream_frame_free_addr, next(r).second), 0u);
        EXPECT_EQ(feed_frame(r, 2, 3), (std::vector<u32>{10, 10, 10}));
        EXPECT_EQ(status(5), 1u);
        EXPECT_EQ((std::vector<u32>{status(0), status(1), status(2)}), (std::vector<u32>{2, 3, 3}));
        for (u32 n = 0; n < 3; ++n) EXPECT_TRUE(block_holds(r, n, {2, n, 3})) << n;
        auto [result, data] = next(r);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(data, data_block(r, 0));
        EXPECT_EQ(status(5), 0u);
    }
    {  // Slot 0 still taken: outcome 9, the sector dropped.
        Ring r = ring(8, 0, 0, 0xffffffff);
        feed_frame(r, 1, 5);
        EXPECT_EQ(feed(r, {2, 0, 3}), 9u);
        EXPECT_EQ(status(5), 0u);
        EXPECT_EQ(ram_read32(stream::write_index), 5u);
    }
    {  // No end frame: the slot is marked, the stream ends once.
        Ring r = ring(8);
        int ends = 0;
        seam_replace(end_callback_at, [&](CpuContext*) { ends++; });
        feed_frame(r, 1, 5);
        EXPECT_EQ(feed(r, {2, 0, 3}), 8u);
        EXPECT_EQ(status(5), 1u);
        EXPECT_EQ(ram_read32(stream::start_wait), 1u);
        EXPECT_EQ(feed(r, {2, 1, 3}), 4u);
        EXPECT_EQ(feed(r, {3, 0, 1}), 4u);
        EXPECT_EQ(ends, 1);
    }
}

// A frame with more sectors than the ring has slots is dropped rather than
// moved to slot 0, where it would run past both areas.
TEST(StreamRing, AFrameLargerThanTheRingIsDropped) {
    Ring r = ring(8, 0, 0, 0xffffffff);
    const u32 guard_at = ring_at + 8 * 2048;
    ram_write32(guard_at, 0x5a5a5a5a);
    EXPECT_EQ(feed(r, {4, 0, 9}), 9u);
    for (u32 n = 1; n < 9; ++n) feed(r, {4, n, 9});
    for (u32 s = 0; s < 8; ++s) EXPECT_EQ(status(s), 0u) << s;
    EXPECT_EQ(ram_read32(guard_at), 0x5a5a5a5au);
    EXPECT_EQ(ram_read32(stream::write_index), 0u);
}

TEST(StreamRing, SectorsOutOfSequenceDropThePartialFrame) {
    Ring r = ring(8);
    EXPECT_EQ(feed(r, {3, 0, 4}), 10u);
    EXPECT_EQ(feed(r, {3, 2, 4}), 6u);  // sector 1 missing
    EXPECT_EQ(status(0), 0u);
    EXPECT_EQ(ram_read32(stream::write_index), 0u);
    // Sector 1 twice: the second copy drops the frame, its rest one by one.
    EXPECT_EQ(feed(r, {4, 0, 4}), 10u);
    EXPECT_EQ(feed(r, {4, 1, 4}), 10u);
    EXPECT_EQ(feed(r, {4, 1, 4}), 6u);
    EXPECT_EQ((std::vector<u32>{status(0), status(1)}), (std::vector<u32>{0, 0}));
    EXPECT_EQ(feed(r, {4, 2, 4}), 6u);
    EXPECT_EQ(feed(r, {4, 3, 4}), 6u);
    EXPECT_EQ(feed_frame(r, 5, 2), (std::vector<u32>{10, 10}));
    EXPECT_EQ(status(0), 2u);
    EXPECT_EQ(ram_read32(stream::last_frame), 5u);
}

TEST(StreamRing, StartAndEndFrames) {
    {
        Ring r = ring(8, 0, 5, 0);
        EXPECT_EQ(feed(r, {3, 0, 1}), 0xeeu);  // dropped without an outcome
        EXPECT_EQ(feed(r, {4, 0, 1}), 0xeeu);
        EXPECT_EQ(status(0), 0u);
        EXPECT_EQ(feed(r, {5, 1, 2}), 6u);  // the wait ends; out of sequence
        EXPECT_EQ(ram_read32(stream::start_wait), 0u);
        EXPECT_EQ(feed_frame(r, 6, 2), (std::vector<u32>{10, 10}));
        EXPECT_EQ(ram_read32(stream::last_frame), 6u);
    }
    {
        Ring r = ring(8, 0, 0, 10);
        int ends = 0;
        seam_replace(end_callback_at, [&](CpuContext*) { ends++; });
        EXPECT_EQ(feed_frame(r, 9, 1), (std::vector<u32>{10}));
        EXPECT_EQ(feed(r, {12, 0, 1}), 7u);
        EXPECT_EQ(ram_read32(stream::start_wait), 1u);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(status(1), 0u);
    }
    {
        Ring r = ring(8, 0, 0, 0xffffffff);
        EXPECT_EQ(feed_frame(r, 0x1fffe, 1), (std::vector<u32>{10}));  // compared as 0xfffe
        EXPECT_EQ(feed_frame(r, 10, 1), (std::vector<u32>{10}));
    }
}

TEST(StreamRing, OtherChannelsAndNonMovieSectorsAreRefused) {
    Ring r = ring(8);
    feed(r, {1, 0, 1});
    EXPECT_EQ(ram_read32(stream::source_index), 1u);
    EXPECT_EQ(feed(r, {2, 0, 1, 1}), 5u);
    EXPECT_EQ(ram_read32(stream::source_index), 0u);  // the source starts over
    EXPECT_EQ(status(1), 0u);
    ram_write32(stream::source_index, 3);
    EXPECT_EQ(feed(r, {2, 0, 1, 0, 0x0161}), 5u);
    EXPECT_EQ(status(1), 0u);
}

TEST(StreamRing, ModeOneDefersWhileTheOtherChannelIsBusy) {
    Ring r = ring(8, 1);
    // Channel 1 started with no pixels to give stays busy.
    const u32 regs[][2] = {{mdec_lib::dma1_addr_ptr, 0x1f801090}, {mdec_lib::dma1_block_ptr, 0x1f801094},
                           {mdec_lib::dma1_channel_ptr, 0x1f801098}, {mdec_lib::dma_control_ptr, 0x1f8010f0}};
    for (const auto& w : regs) ram_write32(w[0], w[1]);
    call(r.ctx, mdec_out_dma_addr, 0x80180000, 64);
    EXPECT_EQ(feed(r, {1, 0, 1}), 1u);
    EXPECT_EQ(ram_read32(stream::deferred), 1u);
    EXPECT_EQ(status(0), 0u);
    EXPECT_EQ(ram_read32(stream::write_index), 0u);
    ram_write32(stream::source_index, 0);
    ram_write32(0x1f801098 & 0x1fffffff, 0);
    kit::sw(r.ctx, 0x1f801098, 0);
    EXPECT_EQ(feed(r, {1, 0, 1}), 10u);
    EXPECT_EQ(status(0), 2u);
}

TEST(StreamRing, BusyLastSectorIgnoresRunsAndDataOnlySlotsKeepNoStaleBytes) {
    Ring r = ring(8);
    ram_write32(stream::data_only, 1);
    EXPECT_EQ(feed(r, {1, 0, 2}), 10u);
    EXPECT_EQ(ram_read32(ring_at + 28), 0u);  // not the header's last bytes
    ram_write32(stream::last_sector_busy, 1);
    ram_write32(stream::outcome, 0x33);
    feed(r, {1, 1, 2});
    EXPECT_EQ(ram_read32(stream::outcome), 0x33u);
    EXPECT_EQ(ram_read32(stream::write_index), 1u);
}

TEST(StreamRing, SmallRoutines) {
    Ring r = ring(8);
    // Slots cleared by index, without wrapping.
    for (u32 s = 0; s < 10; ++s) ram_write32(ring_at + 32 * s, 0x00030003);
    call(r.ctx, stream_slots_clear_addr, 6, 3);
    EXPECT_EQ(ram_read32(ring_at + 32 * 5), 0x00030003u);
    for (u32 s = 6; s < 9; ++s) EXPECT_EQ(ram_read32(ring_at + 32 * s), 0u);
    EXPECT_EQ(ram_read32(ring_at + 32 * 9), 0x00030003u);
    call(r.ctx, stream_slots_clear_addr, 5, 0);
    EXPECT_EQ(ram_read32(ring_at + 32 * 5), 0x00030003u);
    // Words copied in ascending order: an overlapping copy repeats.
    ram_write32(0x80170000, 0x11);
    call(r.ctx, stream_words_copy_addr, 0x80170004, 0x80170000, 3);
    EXPECT_EQ(ram_read32(0x8017000c), 0x11u);
    // The unread callback words.
    for (u32 fn : {stream_callback_a_set_addr, stream_callback_b_set_addr, stream_callback_c_set_addr}) {
        EXPECT_EQ(call(r.ctx, fn, 0x1234), 0u);
        EXPECT_EQ(call(r.ctx, fn, 0), 0x1234u);
    }
    call(r.ctx, stream_range_set_addr, 1, 2, 3);
    EXPECT_EQ((std::vector<u32>{ram_read32(stream::start_wait), ram_read32(stream::start_frame), ram_read32(stream::end_frame)}),
              (std::vector<u32>{1, 2, 3}));
    ram_write32(stream::data_only, 1);
    EXPECT_EQ(call(r.ctx, stream_resume_pos_get_addr, 0x80170000), 0xffffffffu);
}

TEST(StreamRing, EntriesHaveTheirNativesAtTheirAddresses) {
    cd_test::machine();
    const std::pair<u32, NativeFn> entries[] = {
        {0x80097b1c, stream_ring_set},       {0x8009ac6c, cd_stream_read_start},  {0x8009acf0, cd_stream_ready_callback},
        {0x8009ad1c, stream_ring_reset},     {0x8009ad7c, stream_stop},           {0x8009adfc, stream_frame_complete},
        {0x8009ae88, stream_resume_pos_get}, {0x8009aeec, stream_setup},          {0x8009af7c, stream_frame_free},
        {0x8009b02c, stream_slots_clear},    {0x8009b06c, stream_frame_next},     {0x8009b12c, stream_range_set},
        {0x8009b14c, stream_sector_handler}, {0x8009ba68, stream_words_copy},     {0x8009ba94, stream_dma_start},
        {0x8009c74c, stream_callback_a_set}, {0x8009c760, stream_callback_b_set}, {0x8009c774, stream_callback_c_set},
        {0x8009c788, stream_dma_callback_set},
    };
    for (const auto& [address, native] : entries) EXPECT_EQ(function_map_lookup(address), native) << std::hex << address;
}

// A channel whose busy bit never clears: 65,536 further polls, the message
// with the channel's control value once, then the channel programmed anyway.
TEST(StreamRing, DmaStartGivesUpWaitingForABusyChannel) {
    Ring r = ring(8);
    const u32 regs[][2] = {{mdec_lib::dma1_addr_ptr, 0x1f801090}, {mdec_lib::dma1_block_ptr, 0x1f801094},
                           {mdec_lib::dma1_channel_ptr, 0x1f801098}, {mdec_lib::dma_control_ptr, 0x1f8010f0}};
    for (const auto& w : regs) ram_write32(w[0], w[1]);
    call(r.ctx, mdec_out_dma_addr, 0x80180000, 64);  // channel 1 waits for pixels that never come
    const u32 busy = kit::lw(r.ctx, 0x1f801098);
    ASSERT_NE(busy & (1u << 24), 0u);
    put_text(stream::dma_timeout_message, "DMA channel busy %08x\n");
    ram_write32(0x80170000, 0x40);  // the drive's data-waiting bit, as the index register would show it
    ram_write32(stream::index_reg_ptr, 0x80170000);
    recent_events_clear();
    const u32 sp_now = r.ctx->r[sp];
    ram_write32(sp_now + 16, busy);
    ram_write32(sp_now + 20, 0);
    call(r.ctx, stream_dma_start_addr, 1, 0x80190000, 2, 0x20);
    std::vector<BiosCallSeen> prints;
    for (const BiosCallSeen& c : bios_calls_seen())
        if (c.vector == 'A') prints.push_back(c);  // interrupts are taken while it polls
    EXPECT_EQ(prints, (std::vector<BiosCallSeen>{{'A', 0x3f, stream::dma_timeout_message, busy, 0x8009bad8}}));
    EXPECT_EQ(kit::lw(r.ctx, 0x1f801090) & 0x00ffffff, 0x00190000u);
    EXPECT_EQ(kit::lw(r.ctx, 0x1f801094), 0x00020020u);
}
