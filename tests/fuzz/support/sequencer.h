// The sequencer set up for the harnesses of sequence data: the sound chip
// library started on the real SPU, a small bank open and one sequence handle.
#pragma once
#include <vector>

#include "game/sound/seq_event_handlers.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_reset.h"
#include "game/sound/seq_voices_tick.h"
#include "game/spu_lib1/spu_bank.h"
#include "tests/fuzz/support/harness.h"
#include "tests/game/sound/seq_event_table.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace fuzz_seq {

using namespace spu_test;
namespace sq = seq;
namespace rec = seq::rec;

constexpr u32 record0 = 0x80100688;
constexpr u32 stale_block = 0x80100000;  // what the words past the configured handle point at
constexpr u32 intr_end = 0x800f8300;    // the end of the interrupt library's words
constexpr u32 library_end = 0x80105700;  // the end of the sequencer library's words
constexpr u32 stack_low = 0x801fe000, stack_top = 0x801fff00;

constexpr u32 bank_at = 0x80120000;

inline void put(std::vector<u8>& f, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++) f[at + i] = u8(v >> (8 * i));
}

// A bank of two programs: program 0 two tones over every key, program 1 a
// noise tone; one sample of silence.
inline std::vector<u8> bank_image() {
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

// The voice manager started with a bank open, the event table as the sound
// start-up fills it, one handle of one sub-sequence whose record holds the
// values a release leaves (handles past it point at a stale block).
inline void sequencer_start(CpuContext* ctx) {
    run(ctx, seq_voice_table_init_addr, 24);
    std::vector<u8> bank = bank_image();
    for (size_t i = 0; i < bank.size(); i++) ram_write8(bank_at + u32(i), bank[i]);
    run(ctx, spu_bank_open_addr, bank_at, 0xFFFFFFFF);
    run(ctx, spu_bank_transfer_addr, bank_at + sq::bank_header::attribute_bytes(2), 0);
    run(ctx, spu_bank_transfer_wait_addr, 1);
    if (ram_read8(sq::bank_status) != 1) fuzz_fail("the bank did not open");
    run(ctx, seq_voices_tick_addr);
    seq_event_table_put();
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
}

}  // namespace fuzz_seq
