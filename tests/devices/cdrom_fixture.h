// A reset machine with a fresh CD-ROM drive, driven through its registers over
// the real scheduler as the game's CD library drives it; raw disc images built
// sector by sector; a small XA-ADPCM encoder.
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

inline u8 bcd(u32 v) { return u8(v / 10 * 16 + v % 10); }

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

// A sector with its sync, header (address of the LBA) and subheader.
inline std::vector<u8> raw_sector(u32 lba, u8 file, u8 channel, u8 submode, u8 coding) {
    std::vector<u8> s(raw_sector_size, 0);
    std::fill(s.begin() + 1, s.begin() + 11, u8(0xFF));
    const u32 a = lba + 150;
    s[12] = bcd(a / 4500);
    s[13] = bcd(a / 75 % 60);
    s[14] = bcd(a % 75);
    s[15] = 2;
    const u8 sub[4] = {file, channel, submode, coding};
    std::memcpy(&s[16], sub, 4);
    std::memcpy(&s[20], sub, 4);
    return s;
}
// A Form 1 data sector whose 2,048 bytes are `fill` + their index.
inline std::vector<u8> data_sector(u32 lba, u8 fill, u8 file = 0, u8 channel = 0) {
    std::vector<u8> s = raw_sector(lba, file, channel, 0x08, 0);
    for (u32 i = 0; i < 2048; i++) s[24 + i] = u8(fill + i);
    return s;
}

constexpr u8 xa_submode = 0x64;  // real time, Form 2, audio
constexpr u8 xa_stereo = 0x01;
constexpr u8 xa_half_rate = 0x04;

// A closed-loop XA-ADPCM encoder: each sound unit takes the filter
// (unit + group + sector) mod 4 and the shift 0-12 with the least error under
// it, with the decoder's own history.
struct XaEncoder {
    static constexpr int k0[4] = {0, 60, 115, 98};
    static constexpr int k1[4] = {0, 0, -52, -55};
    int s1[2] = {0, 0}, s2[2] = {0, 0};
    int sector_count = 0;
    bool shifts_used[13] = {};
    bool filters_used[4] = {};

    static int clamp16(int v) { return std::clamp(v, -32768, 32767); }

    // Encodes 28 samples into one unit of a group; returns the parameter byte.
    u8 unit(const s16* x, int stride, int filter, int ch, u8* group, int u) {
        int best_shift = 0;
        long long best_err = -1;
        for (int shift = 0; shift <= 12; shift++) {
            int a = s1[ch], b = s2[ch];
            long long err = 0;
            for (int i = 0; i < 28; i++) {
                int pred = (a * k0[filter] + b * k1[filter] + 32) >> 6;
                int step = 1 << (12 - shift);
                int r = x[i * stride] - pred;
                int n = std::clamp((r >= 0 ? r + step / 2 : r - step / 2) / step, -8, 7);
                int t = clamp16(n * step + pred);
                err += (long long)(x[i * stride] - t) * (x[i * stride] - t);
                b = a;
                a = t;
            }
            if (best_err < 0 || err < best_err) best_err = err, best_shift = shift;
        }
        shifts_used[best_shift] = filters_used[filter] = true;
        int step = 1 << (12 - best_shift);
        for (int i = 0; i < 28; i++) {
            int pred = (s1[ch] * k0[filter] + s2[ch] * k1[filter] + 32) >> 6;
            int r = x[i * stride] - pred;
            int n = std::clamp((r >= 0 ? r + step / 2 : r - step / 2) / step, -8, 7);
            s2[ch] = s1[ch];
            s1[ch] = clamp16(n * step + pred);
            group[16 + 4 * i + u / 2] |= u8((n & 15) << ((u & 1) * 4));
        }
        return u8(best_shift | (filter << 4));
    }

    // One sector of samples: 4,032 mono samples, or 2,016 interleaved stereo frames.
    std::vector<u8> sector(u32 lba, u8 file, u8 channel, u8 coding, const s16* samples) {
        std::vector<u8> s = raw_sector(lba, file, channel, xa_submode, coding);
        const bool stereo = coding & xa_stereo;
        for (int g = 0; g < 18; g++) {
            u8* group = &s[24 + 128 * g];
            u8 params[8];
            for (int u = 0; u < 8; u++) {
                int filter = (u + g + sector_count) % 4;
                if (stereo)
                    params[u] = unit(samples + (g * 112 + (u / 2) * 28) * 2 + (u & 1), 2, filter, u & 1, group, u);
                else
                    params[u] = unit(samples + g * 224 + u * 28, 1, filter, 0, group, u);
            }
            for (int i = 0; i < 4; i++) group[i] = group[4 + i] = params[i];
            for (int i = 0; i < 4; i++) group[8 + i] = group[12 + i] = params[4 + i];
        }
        sector_count++;
        return s;
    }
};

// A test signal with loud and very quiet stretches, so that every shift is used.
inline std::vector<s16> varied_signal(size_t n, int channels, unsigned seed) {
    std::vector<s16> v(n * channels);
    unsigned r = seed;
    for (size_t i = 0; i < n; i++) {
        double level = std::pow(10.0, -4.5 * double((i / 700) % 10) / 9.0);  // 0 to -90 dB in steps
        for (int c = 0; c < channels; c++) {
            r = r * 1103515245u + 12345u;
            double tone = std::sin(double(i) * (0.013 + 0.021 * c)) * 0.7 + (double((r >> 16) & 0x7FFF) / 32768.0 - 0.5) * 0.6;
            v[i * channels + c] = s16(std::clamp(tone * level * 32767.0, -32768.0, 32767.0));
        }
    }
    return v;
}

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
