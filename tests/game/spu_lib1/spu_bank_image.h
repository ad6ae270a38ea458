// Sound-bank images as the game's loader finds them in RAM, opened and
// transferred by the library; a looped sine as a bank's one sample; and the
// pitch of what the SPU played, measured by zero crossings.
#pragma once
#include <cmath>
#include <numbers>
#include <vector>

#include "devices/spu_state.h"
#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"
#include "tests/support/adpcm_encoder.h"

namespace spu_test {

constexpr u32 image = 0x80140000;

struct BankSpec {
    u32 letter = 0x70;
    s32 version = 5;
    u16 programs = 1;
    std::vector<u8> tone_counts = {1};
    std::vector<u16> sizes = {0, 0x10};  // the sample count is the highest index
};

inline u32 capacity_of(const BankSpec& b) { return b.letter == 0x70 && b.version >= 5 ? 128 : 64; }
inline u32 programs_at() { return image + 32; }
inline u32 size_table_at(const BankSpec& b) { return image + 32 + 16 * capacity_of(b) + 512 * b.programs; }
// Where the game's loader finds the sample data: after the image of a bank of 128 programs.
inline u32 data_at(const BankSpec& b) { return image + 2592 + 512 * b.programs; }

inline void bank_lay_out(const BankSpec& b) {
    for (u32 a = image; a < image + 0x10000; a += 4) ram_write32(a, 0);
    ram_write32(image, (0x564142u << 8) | b.letter);
    ram_write32(image + 4, u32(b.version));
    ram_write16(image + 18, b.programs);
    ram_write8(image + 22, u8(b.sizes.size() - 1));
    for (size_t i = 0; i < b.tone_counts.size(); i++) ram_write8(programs_at() + 16 * u32(i), b.tone_counts[i]);
    for (size_t i = 0; i < b.sizes.size(); i++) ram_write16(size_table_at(b) + 2 * u32(i), b.sizes[i]);
}

// The library started with the sequencer's block table.
inline CpuContext* bank_machine() {
    CpuContext* ctx = started();
    run(ctx, spu_ram_table_init_addr, seq_ram_table_limit, seq_ram_table);
    return ctx;
}

// Entry i of the sample address list, in 8-byte units: where sample i + 1 starts.
inline u32 sample_entry(u32 i) { return ram_read16(programs_at() + 16 * (i / 2) + (i % 2 ? 14 : 12)); }

// Two periods of a sine of this many samples, looped.
constexpr u32 sine_period = 56;

// The looped sine's ADPCM blocks: filter 0, so that the loop needs no history.
inline std::vector<u8> looped_sine_blocks() {
    std::vector<s16> sine(4 * 28);
    for (size_t i = 0; i < sine.size(); i++)
        sine[i] = s16(std::lround(20000 * std::sin(2 * std::numbers::pi * double(i) / sine_period)));
    std::vector<u8> blocks = adpcm_encode(sine, 0);
    blocks[1] = 0x04;                   // loop start
    blocks[blocks.size() - 15] = 0x03;  // loop end, repeat
    return blocks;
}

// A bank whose one sample is the looped sine, opened into slot 0 and
// transferred by DMA; returns the sample's sound-RAM byte address.
inline u32 looped_sine_bank(CpuContext* ctx) {
    std::vector<u8> blocks = looped_sine_blocks();
    BankSpec b;
    b.sizes = {0, u16(blocks.size() / 8)};
    bank_lay_out(b);
    for (size_t i = 0; i < blocks.size(); i++) ram_write8(data_at(b) + u32(i), blocks[i]);
    run(ctx, spu_bank_open_addr, image, 0xFFFF);
    run(ctx, spu_bank_transfer_addr, data_at(b), 0);
    run(ctx, spu_bank_transfer_wait_addr, 1);
    return sample_entry(0) * 8;
}

// Periods a second of the left channel of what the SPU played (stereo, 44,100 Hz).
inline double periods_per_second(const std::vector<s16>& output) {
    int crossings = 0;
    for (size_t i = 2; i < output.size(); i += 2) crossings += (output[i] >= 0) != (output[i - 2] >= 0);
    return crossings / 2.0 * 88200.0 / double(output.size());
}

}  // namespace spu_test
