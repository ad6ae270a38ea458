// The stream ring's sector handler over movie sectors from the disc, taken
// from its memory source: whatever the headers say, the ring's slots and data
// blocks are the only memory written, and the reader's take and free keep to
// the ring.
//
// Input: the ring's mode and end frame (u8 each), then 2,048-byte sectors (a
// 32-byte header and 2,016 data bytes).
#include <cstring>

#include "game/stream/stream_ring.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/stream/stream_registers.h"

namespace {

constexpr u32 ring_at = 0x80140000;
constexpr u32 slots = 8;
constexpr u32 ring_end = ring_at + slots * 2048;
constexpr u32 source_at = 0x80160000;
constexpr u32 max_sectors = 24;
constexpr u32 guard = 0x1000;
constexpr u8 untouched = 0xEE;
constexpr u32 words_at = 0x80170000;

void call(CpuContext* ctx, u32 fn, u32 x0 = 0, u32 x1 = 0) {
    ctx->r[4] = x0;
    ctx->r[5] = x1;
    ctx->r[29] = 0x801fff00;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, fn);
}

std::vector<u8> sector(u32 frame, u32 number, u32 count, u32 channel = 0) {
    std::vector<u8> s(2048, u8(frame + number));
    const u16 head[4] = {0x0160, u16(channel << 10 | 1), u16(number), u16(count)};
    std::memcpy(s.data(), head, 8);
    std::memcpy(s.data() + 8, &frame, 4);
    return s;
}

std::vector<u8> seed(u8 mode, u8 end, const std::vector<std::vector<u8>>& sectors) {
    FuzzWriter w;
    w.byte(mode);
    w.byte(end);
    for (const auto& s : sectors) w.append(s.data(), s.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CpuContext* ctx = fuzz_game_machine();
    FuzzReader in{data, size};
    const u32 mode = in.byte() & 1;
    const u32 end = in.byte();
    const std::vector<u8> bytes = in.bytes(max_sectors * 2048);
    const u32 count = u32(bytes.size() / 2048);
    std::memset(ram + ((ring_at - guard) & ram_mask), untouched, ring_end - ring_at + 2 * guard);
    if (!bytes.empty()) std::memcpy(ram + (source_at & ram_mask), bytes.data(), bytes.size());
    stream_registers_put();
    call(ctx, stream_ring_set_addr, ring_at, slots);
    ctx->r[6] = end == 0 ? 0 : (end == 0xff ? 0xffffffff : end);
    ctx->r[7] = 0;
    ram_write32(0x801fff00 + 16, 0);
    call(ctx, stream_setup_addr, mode, 0);
    ram_write32(stream::source, source_at);
    ram_write32(stream::source_index, 0);
    for (u32 run = 0; run < 2 * count + 2; ++run) {
        ram_write32(stream::last_sector_busy, 0);
        if (ram_read32(stream::source_index) >= count) ram_write32(stream::source_index, 0);
        call(ctx, stream_sector_handler_addr);
        FUZZ_CHECK(ram_read32(stream::write_index) <= slots, "write index %u", ram_read32(stream::write_index));
        // The reader takes and frees what is complete.
        call(ctx, stream_frame_next_addr, words_at, words_at + 4);
        if (ctx->r[2] == 0) {
            const u32 frame_data = ram_read32(words_at);
            FUZZ_CHECK(frame_data >= ring_at + slots * 32 && frame_data < ring_end, "frame data at %08X", frame_data);
            call(ctx, stream_frame_free_addr, frame_data);
        }
    }
    for (u32 a = ring_at - guard; a < ring_at; a++)
        FUZZ_CHECK(ram_read8(a) == untouched, "byte %d before the ring written", s32(ring_at - a));
    for (u32 a = ring_end; a < ring_end + guard; a++)
        FUZZ_CHECK(ram_read8(a) == untouched, "byte %u past the ring written", a - ring_end);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"frames_in_order", seed(0, 0xff, {sector(1, 0, 2), sector(1, 1, 2), sector(2, 0, 3), sector(2, 1, 3), sector(2, 2, 3)})},
        {"wrap", seed(0, 0xff, {sector(1, 0, 5), sector(1, 1, 5), sector(1, 2, 5), sector(1, 3, 5), sector(1, 4, 5),
                                 sector(2, 0, 4), sector(2, 1, 4), sector(2, 2, 4), sector(2, 3, 4)})},
        {"larger_than_ring", seed(0, 0xff, {sector(3, 0, 12), sector(3, 1, 12), sector(3, 2, 12)})},
        {"no_end_frame", seed(1, 0, {sector(1, 0, 7), sector(1, 1, 7), sector(2, 0, 7)})},
        {"other_channel", seed(0, 10, {sector(1, 0, 1, 3), sector(11, 0, 1)})},
        {"out_of_sequence", seed(0, 0xff, {sector(4, 0, 3), sector(4, 2, 3), sector(4, 1, 3), sector(4, 1, 3)})},
    };
}
