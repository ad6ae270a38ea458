// A reset machine with a fresh CD-ROM drive, driven through its registers over
// the real scheduler as the game's CD library drives it; raw disc images built
// sector by sector.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/disc_image.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/machine.h"

// What the drive hands to one of the SPU's inputs.
struct PushedAudio {
    std::vector<s16> samples;  // interleaved stereo
    std::vector<u32> rates;    // one per push
};
inline PushedAudio pushed[2];
inline void record_cd_input(const s16* f, s32 n, u32 rate) {
    pushed[0].samples.insert(pushed[0].samples.end(), f, f + 2 * n);
    pushed[0].rates.push_back(rate);
}
inline void record_voice_input(const s16* f, s32 n, u32 rate) {
    pushed[1].samples.insert(pushed[1].samples.end(), f, f + 2 * n);
    pushed[1].rates.push_back(rate);
}

// A response as the game reads it after the interrupt.
struct Shown {
    u8 level = 0;
    std::vector<u8> bytes;
    u64 cycle = 0;  // when IRQ 2 was raised
};

class CdTest : public ::testing::Test {
protected:
    CpuContext* ctx = nullptr;

    void SetUp() override {
        ctx = test_machine_reset();
        ctx->r[29] = 0x801FFF00;
        pushed[0] = PushedAudio{};
        pushed[1] = PushedAudio{};
    }
    // The drive's sound goes to recorders instead of the SPU.
    void record_audio() {
        cd_audio_sink[cd_target_cd_input] = record_cd_input;
        cd_audio_sink[cd_target_voice_input] = record_voice_input;
    }

    void reg_write(u32 index, u32 reg, u8 value) {
        bus_write(ctx, 0x1F801800, index, 1);
        bus_write(ctx, 0x1F801800 + reg, value, 1);
    }
    u8 reg_read(u32 index, u32 reg) {
        bus_write(ctx, 0x1F801800, index, 1);
        return u8(bus_read(ctx, 0x1F801800 + reg, 1));
    }
    void command(u8 cmd, std::initializer_list<u8> params = {}) {
        for (u8 p : params) reg_write(0, 2, p);
        reg_write(0, 1, cmd);
    }
    void ack(u8 bits = 0x07) { reg_write(1, 3, bits); }

    // Runs the event check at each deadline until `done`, or until `limit`
    // cycles have passed (false).
    bool run_until(const std::function<bool()>& done, u64 limit = 20'000'000) {
        const u64 end = ctx->cycles + limit;
        while (!done()) {
            if (ctx->deadline > end) {
                ctx->cycles = end;
                return false;
            }
            ctx->cycles = std::max(ctx->cycles, ctx->deadline);
            check_events(ctx);
        }
        return true;
    }
    void run_for(u64 cycles) {
        run_until([] { return false; }, cycles);
    }
    // Waits for IRQ 2 and reads the response the game would read: the level
    // from register 3, the bytes from register 1; then clears the IRQ and
    // acknowledges unless told not to.
    Shown next_response(bool acknowledge = true, u64 limit = 20'000'000) {
        Shown s;
        if (!run_until([] { return (i_stat & irq_cdrom) != 0; }, limit)) return s;
        s.cycle = ctx->cycles;
        s.level = reg_read(1, 3) & 0x1F;
        while (reg_read(0, 0) & 0x20) s.bytes.push_back(reg_read(0, 1));
        i_stat &= ~u32(irq_cdrom);
        if (acknowledge) ack();
        return s;
    }
    // Fetches the data sector after an INT1 through DMA channel 3.
    std::vector<u8> dma_sector(u32 bytes = 2048, u32 address = 0x00100000) {
        reg_write(0, 3, 0x80);
        bus_write(ctx, 0x1F8010F0, 0x0000F000, 4);  // channel 3 enabled
        bus_write(ctx, 0x1F8010B0, address, 4);
        bus_write(ctx, 0x1F8010B4, bytes / 4, 4);
        bus_write(ctx, 0x1F8010B8, 0x11000000, 4);  // to RAM, started
        std::vector<u8> out(bytes);
        std::memcpy(out.data(), ram + address, bytes);
        return out;
    }
};

// What is logged while `body` runs, with the log categories of `mask` on.
template <class F>
std::string logged(u32 mask, F body) {
    u32 saved = log_mask;
    log_mask = mask;
    testing::internal::CaptureStderr();
    body();
    std::string out = testing::internal::GetCapturedStderr();
    log_mask = saved;
    return out;
}

// A raw image written sector by sector into one sparse .bin with its cue sheet.
struct RawImage {
    std::string dir;
    std::string bin;
    explicit RawImage(const std::string& name) : dir(test_temp_dir(name)), bin(dir + "/disc.bin") {
        std::ofstream(bin, std::ios::binary);
        std::ofstream(dir + "/disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    }
    void put(u32 lba, const std::vector<u8>& sector) {
        std::fstream f(bin, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(std::streamoff(lba) * raw_sector_size);
        f.write(reinterpret_cast<const char*>(sector.data()), std::streamsize(sector.size()));
    }
    // Opens it as the disc, padded with empty sectors to hold LBA 16, where the
    // image's reader looks for a file system.
    void open() {
        if (std::filesystem::file_size(bin) < 17 * raw_sector_size) put(16, std::vector<u8>(raw_sector_size, 0));
        disc_image_open(dir + "/disc.cue");
    }
};


inline std::vector<u8> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline std::vector<s16> read_s16(const std::string& path) {
    std::vector<u8> b = read_file(path);
    std::vector<s16> out(b.size() / 2);
    for (size_t i = 0; i < out.size(); i++) out[i] = s16(b[2 * i] | (b[2 * i + 1] << 8));
    return out;
}
inline void write_file(const std::string& path, const std::vector<u8>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
