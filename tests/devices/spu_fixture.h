// A reset machine with a fresh SPU, driven through its registers.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "devices/spu.h"
#include "devices/spu_state.h"
#include "frontend/audio_feed.h"
#include "replacements/fmv_standin.h"
#include "runtime/events.h"
#include "runtime/settings.h"
#include "tests/support/adpcm_encoder.h"
#include "tests/support/machine.h"
#include "tests/support/spu_fresh.h"

constexpr u32 spu_base = 0x1F801C00;

// What the SPU handed to the audio feed, seen through the feed's tap.
struct FedAudio {
    std::vector<s16> samples;  // interleaved stereo, oldest first
    u64 calls = 0;
};
inline FedAudio fed_audio;
inline void record_fed_audio(const s16* frames, u32 count) {
    fed_audio.calls++;
    fed_audio.samples.insert(fed_audio.samples.end(), frames, frames + size_t(count) * 2);
}
constexpr u32 voice_reg(int v, u32 r) { return spu_base + 16 * u32(v) + r; }

// Register values used by many tests.
constexpr u16 ctrl_on = 0xC000;            // enabled and unmuted
constexpr u16 adsr_instant_low = 0x00FF;   // attack shift 0 step 0, slowest decay, sustain level 15
constexpr u16 adsr_hold_high = 0x1F00;     // sustain: linear increase at the slowest rate, release shift 0

class SpuTest : public ::testing::Test {
protected:
    CpuContext* ctx = nullptr;

    void SetUp() override {
        ctx = test_machine_reset();
        spu_fresh();
        fed_audio = FedAudio{};
        audio_feed_tap = record_fed_audio;
        fmv_standin = FmvStandin{};
        settings.soundfilter = 1;
        i_stat = 0;
    }
    void TearDown() override {
        settings.soundfilter = 1;
        audio_feed_tap = nullptr;
    }

    void write(u32 addr, u16 value) { spu_write(ctx, addr, value); }
    u16 read(u32 addr) { return spu_read(addr); }

    // Moves the CPU on by n output samples and makes them.
    void run_samples(u64 n) {
        ctx->cycles += n * spu_cycles_per_sample;
        spu_catch_up();
    }
    // The output made so far, emptied.
    std::vector<s16> take_output() {
        std::vector<s16> out = spu_output;
        spu_output.clear();
        return out;
    }

    // Writes bytes into sound RAM through the data port (address a multiple of 8).
    void upload(u32 address, const std::vector<u8>& bytes) {
        write(spu_base + reg_transfer_address, u16(address / 8));
        for (size_t i = 0; i < bytes.size(); i += 2)
            write(spu_base + reg_data_port, u16(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    }

    // A voice ready to be keyed on: start address, pitch, fixed volumes, envelope.
    void voice_setup(int v, u32 start, u16 pitch, u16 volume = 0x3FFF, u16 adsr_low = adsr_instant_low,
                     u16 adsr_high = adsr_hold_high) {
        write(voice_reg(v, 0x0), volume);
        write(voice_reg(v, 0x2), volume);
        write(voice_reg(v, 0x4), pitch);
        write(voice_reg(v, 0x6), u16(start / 8));
        write(voice_reg(v, 0x8), adsr_low);
        write(voice_reg(v, 0xA), adsr_high);
    }
    void key_on(u32 voices) {
        write(spu_base + reg_key_on, u16(voices));
        write(spu_base + reg_key_on_hi, u16(voices >> 16));
    }
    void key_off(u32 voices) {
        write(spu_base + reg_key_off, u16(voices));
        write(spu_base + reg_key_off_hi, u16(voices >> 16));
    }
};
