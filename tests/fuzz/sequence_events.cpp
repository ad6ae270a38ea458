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

#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_events.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_reset.h"
#include "game/sound/seq_voices_tick.h"
#include "game/spu_lib1/spu_bank.h"
#include "game/startup/intr_words.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace {

using namespace spu_test;
namespace sq = seq;
namespace rec = seq::rec;

constexpr u32 record0 = 0x80100688;
constexpr u32 stale_block = 0x80100000;  // what the words past the configured handle point at
constexpr u32 stream_at = 0x801f1000;
constexpr u32 stream_room = 0x4000;
constexpr u32 events = 256;
constexpr u32 intr_end = 0x800f8300;    // the end of the interrupt library's words
constexpr u32 library_end = 0x80105700;  // the end of the sequencer library's words
constexpr u32 stack_low = 0x801fe000, stack_top = 0x801fff00;

std::vector<u8> snapshot;  // RAM once the sequencer is set up
std::vector<u8> expected;  // RAM once an input is laid out

constexpr u32 bank_at = 0x80120000;

void put(std::vector<u8>& f, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++) f[at + i] = u8(v >> (8 * i));
}

// A bank of two programs: program 0 two tones over every key, program 1 a
// noise tone; one sample of silence.
std::vector<u8> bank_image() {
    const u32 programs = 2;
    std::vector<u8> f(sq::bank_header::attribute_bytes(programs), 0);
    f[0] = 0x70, f[1] = 0x42, f[2] = 0x41, f[3] = 0x56;
    put(f, 4, 5, 4);
    put(f, 0x12, programs, 2);
    f[0x16] = 1;
    f[0x18] = 127;
    const u32 tones[programs] = {2, 1};
    for (u32 k = 0; k < programs; k++) {
        size_t rec_at = 32 + 16 * k;
        f[rec_at] = u8(tones[k]);
        f[rec_at + 1] = 127;
        f[rec_at + 4] = 64;
        for (u32 t = 0; t < tones[k]; t++) {
            size_t at = 32 + 16 * 128 + 512 * k + 32 * t;
            const u8 bytes[8] = {u8(10 * t), u8(4 * t), 127, 64, 60, 0, 0, 127};
            for (int i = 0; i < 8; i++) f[at + i] = bytes[i];
            f[at + sq::tone::bend_down] = 2;
            f[at + sq::tone::bend_up] = 12;
            put(f, at + sq::tone::adsr1, 0x00ff, 2);
            put(f, at + sq::tone::adsr2, 0x1f1e, 2);
            put(f, at + sq::tone::sample, k == 1 ? 0xff : 1, 2);
        }
    }
    put(f, 32 + 16 * 128 + 512 * programs + 2, 2, 2);  // sample 1: 16 bytes
    f.resize(f.size() + 16, 0);
    put(f, 0x0c, u32(f.size()), 4);
    return f;
}

void sequencer_start(CpuContext* ctx) {
    run(ctx, seq_voice_table_init_addr, 24);
    std::vector<u8> bank = bank_image();
    for (size_t i = 0; i < bank.size(); i++) ram_write8(bank_at + u32(i), bank[i]);
    run(ctx, spu_bank_open_addr, bank_at, 0xFFFFFFFF);
    run(ctx, spu_bank_transfer_addr, bank_at + sq::bank_header::attribute_bytes(2), 0);
    run(ctx, spu_bank_transfer_wait_addr, 1);
    if (ram_read8(sq::bank_status) != 1) fuzz_fail("the bank did not open");
    run(ctx, seq_voices_tick_addr);
    for (u32 w = 0; w < seq::slot::words; w++) ram_write32(sq::event_table + 4 * w, 0);
    ram_write32(sq::event_table + seq::slot::note, seq_event_note_addr);
    ram_write32(sq::event_table + seq::slot::program, seq_event_program_addr);
    ram_write32(sq::event_table + seq::slot::bend, seq_event_pitch_bend_addr);
    ram_write32(sq::event_table + seq::slot::control, seq_event_control_addr);
    ram_write32(sq::event_table + seq::slot::volume, seq_control_volume_addr);
    ram_write32(sq::event_table + seq::slot::pan, seq_control_pan_addr);
    ram_write32(sq::event_table + seq::slot::damper, seq_control_damper_addr);
    ram_write16(sq::handle_count, 1);
    ram_write16(sq::sub_count, 1);
    ram_write32(sq::record_blocks, record0);
    for (u32 h = 1; h < 32; h++) ram_write32(sq::record_blocks + 4 * h, stale_block);
    for (u32 i = 0; i < rec::bytes; i += 4) ram_write32(record0 + i, 0);
    for (u32 c = 0; c < 16; c++) {
        ram_write8(record0 + rec::pan + c, 64);
        ram_write8(record0 + rec::program + c, u8(c & 1));
        ram_write16(record0 + rec::channel_volume + 2 * c, 127);
    }
    ram_write16(record0 + rec::volume_l, 127);
    ram_write16(record0 + rec::volume_r, 127);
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
        sequencer_start(c);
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
