// The sequencer's event reader over sequence data from the disc: whatever the
// event stream holds, up to 256 events are dispatched with the handlers the
// sound start-up installs, into a record that may repeat and chain anywhere.
// The reader only writes the record, the voice manager's words and the
// SPU's noise clock: the record's neighbours, the other handles' words and
// the event table stay as they were, voices stay in their three states and
// the voice sets hold only the 24 voices.
//
// Input: repeat count, chain handle, chain sub-sequence, channel mute mask
// (16 bits), then the event stream.
#include <cstring>

#include "game/sound/seq_events.h"
#include "game/startup/intr_words.h"
#include "tests/fuzz/support/sequencer.h"

namespace {

using namespace fuzz_seq;

constexpr u32 stream_at = 0x801f1000;
constexpr u32 stream_room = 0x4000;
constexpr u32 events = 256;
std::vector<u8> snapshot;  // RAM once the sequencer is set up
std::vector<u8> expected;  // RAM once an input is laid out

void sequencer_setup(CpuContext* ctx) {
    sequencer_start(ctx);
    ram_write32(record0 + rec::status, seq::status::playing);
    ram_write32(record0 + rec::read, stream_at);
    ram_write32(record0 + rec::start, stream_at);
    snapshot.assign(ram, ram + ram_size);
}

void unchanged(u32 from, u32 to) {
    const u8* was = expected.data();
    u32 begin = from & ram_mask, end = to & ram_mask ? to & ram_mask : ram_size;
    if (std::memcmp(ram + begin, was + begin, end - begin) == 0) return;
    for (u32 a = begin; a < end; a++)
        if (ram[a] != was[a]) fuzz_fail("byte %08X written", 0x80000000 | a);
}

u32 before32(u32 addr) {
    u32 v;
    std::memcpy(&v, snapshot.data() + (addr & ram_mask), 4);
    return v;
}

std::vector<u8> input(u8 repeat, u8 chain_h, u8 chain_s, u16 mute, std::vector<u8> stream) {
    FuzzWriter w;
    w.byte(repeat);
    w.byte(chain_h);
    w.byte(chain_s);
    w.u16le(mute);
    w.append(stream.data(), stream.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = started();
        sequencer_setup(c);
        return c;
    }();
    std::memcpy(ram, snapshot.data(), ram_size);
    ctx->r[29] = 0x801fff00;
    FuzzReader in{data, size};
    ram_write8(record0 + rec::repeat, in.byte());
    ram_write8(record0 + rec::chain_handle, in.byte());
    ram_write8(record0 + rec::chain_sub, in.byte());
    ram_write16(record0 + rec::mute, in.u16le());
    std::vector<u8> stream = in.bytes(stream_room);
    for (size_t i = 0; i < stream.size(); i++) ram_write8(stream_at + u32(i), stream[i]);
    expected.assign(ram, ram + ram_size);

    for (u32 e = 0; e < events; e++) {
        if (ram_read32(record0 + rec::status) & seq::status::stop_pending) break;
        run(ctx, seq_event_dispatch_addr, 0, 0);
    }

    // Nothing written outside the record, the library's words and the stack
    // (and the interrupt library's block, for interrupts taken meanwhile).
    const u32 allowed[][2] = {{intr::state_block, intr_end}, {record0, record0 + rec::bytes}, {sq::event_table, library_end}, {stack_low, stack_top}};
    u32 from = 0x80000000;
    for (const auto& range : allowed) {
        unchanged(from, range[0]);
        from = range[1];
    }
    unchanged(from, 0x80000000 + ram_size);
    for (u32 h = 1; h < 32; h++)
        FUZZ_CHECK(ram_read32(sq::record_blocks + 4 * h) == stale_block, "handle word %u changed", h);
    for (u32 w = 0; w < seq::slot::words; w++)
        FUZZ_CHECK(ram_read32(sq::event_table + 4 * w) == before32(sq::event_table + 4 * w), "event word %u changed", w);
    for (u32 v = 0; v < 24; v++)
        FUZZ_CHECK(ram_read8(sq::voice::record(v) + sq::voice::state) <= 2, "voice %u in state %u", v,
                   ram_read8(sq::voice::record(v) + sq::voice::state));
    for (u32 m : {sq::voice_keyon_mask, sq::voice_keyoff_mask, sq::voice_reverb_mask, sq::voice_noise_mask})
        FUZZ_CHECK(ram_read16(m + 2) <= 0xff, "voice set %08X holds voices above 23", m);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"chord_and_offs", input(1, 0xff, 0, 0, {0x90, 60, 100, 0, 64, 90, 0, 60, 0, 0, 64, 0, 0, 0xff, 0x2f})},
        {"controls_bend_program", input(2, 0xff, 0, 2, {0xb0, 7, 40, 1, 0xb1, 10, 0, 1, 0xb0, 64, 100, 0, 0xe0, 0, 0x7f,
                                                       3, 0xc1, 1, 0, 0x91, 50, 80, 0x81, 0, 0xb0, 0, 3, 0, 0x90, 60,
                                                       70, 0, 0xff, 0x2f})},
        {"noise_and_direct_kinds", input(0, 0xff, 0, 0, {0xc0, 1, 0, 0x90, 60, 127, 0, 0x80, 0xa0, 0xd0, 0xff, 0x51,
                                                        3, 7, 0x90, 40, 0, 0, 0xff, 0x2f})},
        {"chain_to_itself", input(1, 0, 0, 0, {0x90, 60, 100, 0x10, 0xff, 0x2f})},
        {"chain_past_the_handles", input(1, 40, 0, 0, {0x90, 60, 100, 0x10, 0xff, 0x2f})},
        {"chain_to_a_sub_sequence", input(1, 0, 3, 0, {0xff, 0x2f})},
        {"long_delta", input(1, 0xff, 0, 0, {0xc0, 0, 0x8f, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0x2f})},
        {"empty", {}},
    };
}
