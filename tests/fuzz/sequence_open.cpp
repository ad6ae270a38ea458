// Sequence data from the disc opened, played and closed: whatever the file
// holds, the open answers the handle or -1 and gives a refused handle back;
// an opened sequence plays for a few ticks of the sequencer (each tick ends,
// however its events are timed) and closes. Nothing is written outside the
// handle's record, the library's words and the stack; the busy word is free
// after every tick, voices stay in their three states and the close leaves
// the handle free with its record reset.
//
// Input: play mode, repeat count, ticks (low two bits: 1-4), then the file.
#include <cstring>

#include "game/sound/seq_open.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_tick.h"
#include "game/startup/intr_words.h"
#include "tests/fuzz/support/sequencer.h"

namespace {

using namespace fuzz_seq;

constexpr u32 file_at = 0x801f1000;
constexpr u32 file_room = 0x4000;
constexpr u32 game_mask = 0xFFFFFFFE;  // one handle configured
constexpr u32 spu_lib_words = 0x800fd1c4, spu_lib_words_end = 0x800fd984;  // written by the voice update

std::vector<u8> snapshot;  // RAM once the sequencer is set up
std::vector<u8> expected;  // RAM once an input is laid out

void unchanged(u32 from, u32 to) {
    u32 begin = from & ram_mask, end = to & ram_mask ? to & ram_mask : ram_size;
    if (std::memcmp(ram + begin, expected.data() + begin, end - begin) == 0) return;
    for (u32 a = begin; a < end; a++)
        if (ram[a] != expected[a]) fuzz_fail("byte %08X written", 0x80000000 | a);
}

void only_allowed_writes() {
    const u32 allowed[][2] = {{intr::state_block, intr_end},
                              {spu_lib_words, spu_lib_words_end},
                              {record0, record0 + rec::bytes},
                              {sq::event_table, library_end},
                              {stack_low, stack_top}};
    u32 from = 0x80000000;
    for (const auto& range : allowed) {
        unchanged(from, range[0]);
        from = range[1];
    }
    unchanged(from, 0x80000000 + ram_size);
}

void voices_sane() {
    for (u32 v = 0; v < 24; v++)
        FUZZ_CHECK(ram_read8(sq::voice::record(v) + sq::voice::state) <= 2, "voice %u in state %u", v,
                   ram_read8(sq::voice::record(v) + sq::voice::state));
    for (u32 m : {sq::voice_keyon_mask, sq::voice_keyoff_mask, sq::voice_reverb_mask, sq::voice_noise_mask})
        FUZZ_CHECK(ram_read16(m + 2) <= 0xff, "voice set %08X holds voices above 23", m);
}

std::vector<u8> sequence_file(u32 resolution, u32 tempo, std::vector<u8> body, u8 kind = 0x70, u8 version = 1) {
    std::vector<u8> d = {kind, 'Q', 'S', 'E', 'Q', 0, 0, version};
    d.push_back(u8(resolution >> 8)), d.push_back(u8(resolution));
    d.push_back(u8(tempo >> 16)), d.push_back(u8(tempo >> 8)), d.push_back(u8(tempo));
    d.push_back(4), d.push_back(4);
    d.insert(d.end(), body.begin(), body.end());
    return d;
}

std::vector<u8> input(u8 mode, u8 repeat, u8 ticks, const std::vector<u8>& file) {
    FuzzWriter w;
    w.byte(mode);
    w.byte(repeat);
    w.byte(ticks);
    w.append(file.data(), file.size());
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = started();
        sequencer_start(c);
        ram_write32(sq::open_mask, game_mask);
        ram_write32(sq::tick_rate, 60);
        snapshot.assign(ram, ram + ram_size);
        return c;
    }();
    std::memcpy(ram, snapshot.data(), ram_size);
    ctx->r[29] = stack_top;
    FuzzReader in{data, size};
    u8 mode = in.byte(), repeat = in.byte();
    u32 ticks = 1 + (in.byte() & 3);
    std::vector<u8> file = in.bytes(file_room);
    for (size_t i = 0; i < file.size(); i++) ram_write8(file_at + u32(i), file[i]);
    expected.assign(ram, ram + ram_size);

    u32 handle = run(ctx, seq_open_addr, file_at, 0);
    only_allowed_writes();
    if (handle != 0) {
        FUZZ_CHECK(handle == 0xFFFFFFFFu, "open answered %08X", handle);
        FUZZ_CHECK(ram_read32(sq::open_mask) == game_mask, "a refused open kept its handle");
        return 0;
    }
    FUZZ_CHECK(ram_read32(sq::open_mask) == 0xFFFFFFFFu, "the open took no handle");
    const u32 start = ram_read32(record0 + rec::start);
    FUZZ_CHECK(start > file_at + 15 && start - file_at <= 15 + 5 + file_room, "first event at %08X", start);

    run(ctx, seq_play_addr, 0, mode, repeat);
    for (u32 t = 0; t < ticks; t++) {
        run(ctx, seq_tick_addr);
        FUZZ_CHECK(ram_read32(sq::busy) == 0, "the tick left the busy word at %u", ram_read32(sq::busy));
        voices_sane();
    }
    run(ctx, seq_close_addr, 0);
    only_allowed_writes();
    FUZZ_CHECK(ram_read32(sq::open_mask) == game_mask, "the close kept the handle");
    FUZZ_CHECK(ram_read32(record0 + rec::status) == 0, "status %08X after the close", ram_read32(record0 + rec::status));
    run(ctx, seq_tick_addr);
    voices_sane();
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u8> tune = {0x00, 0x90, 60, 100, 32, 60, 0, 32, 64, 100, 0x81, 0x00, 0xC1, 1, 0, 0xB0, 7, 90, 8,
                                  0xE0, 0, 0x50, 16, 0xFF, 0x2F};
    return {
        {"tune_once", input(1, 1, 3, sequence_file(480, 500000, tune))},
        {"tune_endless_kind_53", input(1, 0, 3, sequence_file(96, 500000, tune, 0x53))},
        {"slow_tempo", input(1, 2, 3, sequence_file(24, 6000000, tune))},
        {"tempo_zero", input(1, 1, 3, sequence_file(96, 0, tune))},
        {"resolution_zero", input(1, 1, 3, sequence_file(0, 500000, tune))},
        {"zero_time_loop", input(1, 0, 0, sequence_file(480, 500000, {0x00, 0xC0, 1, 0, 0xFF, 0x2F}))},
        {"pause_mode", input(0, 1, 1, sequence_file(480, 500000, tune))},
        {"long_first_delta", input(1, 1, 1, sequence_file(480, 500000, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F}))},
        {"wrong_kind", input(1, 1, 1, sequence_file(480, 500000, tune, 0x4D))},
        {"wrong_version", input(1, 1, 1, sequence_file(480, 500000, tune, 0x70, 2))},
        {"header_only", input(1, 1, 1, sequence_file(480, 500000, {}))},
        {"empty", {}},
    };
}
