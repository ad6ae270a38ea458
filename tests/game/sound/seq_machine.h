// A machine for the sequencer: the sound machine with a music bank loaded
// from a disc file, the event table as the sound start-up leaves it (its
// seven handlers, 0 in every other word) and one handle of one sub-sequence
// whose record is laid out as an open leaves it, reading events from a byte
// stream that the test writes.
#pragma once
#include <initializer_list>

#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_events.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/sound_bank.h"
#include "tests/game/sound/seq_event_table.h"
#include "tests/game/sound/sound_machine.h"

namespace seq_test {

using namespace sound_test;
namespace rec = seq::rec;

constexpr u32 record0 = 0x80100688;  // handle 0, sub-sequence 0
constexpr u32 stream_at = 0x801f1000;

// Program 0: one sine tone over every key, centre 60. Program 1: two tones
// over keys 40-80 (centre 60 and 48; priority 50, then 10). Program 2: a
// noise tone (sample 0xff), centre key 48.
inline BankFile music_bank() {
    BankFile b;
    Tone wide{};
    Tone low{}, high{};
    low.low = 40, low.high = 80, low.priority = 50;
    high.low = 40, high.high = 80, high.centre = 48, high.priority = 10;
    Tone noise{};
    noise.centre = 48, noise.sample = 0xff;
    b.programs = {{wide}, {low, high}, {noise}};
    b.samples = {looped_sine_blocks()};
    return b;
}

inline u32 record_at(u32 v) { return sq::voice::record(v); }
inline u32 staged(u32 v, u32 field) { return ram_read16(sq::staging::record(v) + field); }
inline u32 flags(u32 v) { return ram_read8(sq::voice_staging_flags + v); }
inline u32 mask_of(u32 m) { return ram_read16(m) | (ram_read16(m + 2) << 16); }

// One handle of one sub-sequence, its record as an open leaves it, playing.
inline void one_record() {
    ram_write16(sq::handle_count, 1);
    ram_write16(sq::sub_count, 1);
    ram_write32(sq::open_mask, 0xFFFFFFFF);
    ram_write32(sq::record_blocks, record0);
    for (u32 i = 0; i < rec::bytes; i += 4) ram_write32(record0 + i, 0);
    for (u32 c = 0; c < 16; c++) {
        ram_write8(record0 + rec::pan + c, 64);
        ram_write8(record0 + rec::program + c, u8(c));
        ram_write16(record0 + rec::channel_volume + 2 * c, 127);
    }
    ram_write8(record0 + rec::repeat, 1);
    ram_write8(record0 + rec::chain_handle, 0xFF);
    ram_write16(record0 + rec::volume_l, 127);
    ram_write16(record0 + rec::volume_r, 127);
    ram_write16(record0 + rec::step, 0x1234);
    ram_write32(record0 + rec::status, seq::status::playing);
    ram_write8(record0 + rec::play_state, 1);
}

// The event stream: the read pointer and the start position at its first byte.
inline void stream(std::initializer_list<u8> bytes) {
    u32 at = stream_at;
    for (u8 b : bytes) ram_write8(at++, b);
    ram_write32(record0 + rec::read, stream_at);
    ram_write32(record0 + rec::start, stream_at);
}
inline u32 read_offset() { return ram_read32(record0 + rec::read) - stream_at; }

struct Sequencer {
    CpuContext* ctx = sound_machine();
    Disc disc;
    Heap heap;
    explicit Sequencer(const BankFile& bank = music_bank()) {
        disc_and_heap_install(disc, heap);
        disc.files["MUSIC.VAB"] = bank_file(bank);
        EXPECT_EQ(run(ctx, sound_bank_file_load_addr, name("MUSIC.VAB"), sq::music_bank_block), 0u);
        seq_event_table_put();
        one_record();
        run(ctx, seq_voices_tick_addr);  // the voices' levels read back once
    }
    u32 dispatch() { return run(ctx, seq_event_dispatch_addr, 0, 0); }
    // A routine with stack arguments at sp+16, sp+20, ...
    u32 call(u32 addr, std::initializer_list<u32> regs, std::initializer_list<u32> stack = {}) {
        u32 at = ctx->r[29] + 16;
        for (u32 w : stack) ram_write32(at, w), at += 4;
        const u32* r = regs.begin();
        u32 a[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < regs.size() && i < 4; i++) a[i] = r[i];
        return run(ctx, addr, a[0], a[1], a[2], a[3]);
    }
    // Every voice sounding at this priority, level and age.
    void all_busy(s16 priority, u16 level = 0x100, u16 age = 0) {
        for (u32 v = 0; v < 24; v++) {
            ram_write8(record_at(v) + sq::voice::state, 1);
            ram_write16(record_at(v) + sq::voice::level, level);
            ram_write16(record_at(v) + sq::voice::priority, u16(priority));
            ram_write16(record_at(v) + sq::voice::age, age);
        }
    }
};

}  // namespace seq_test
