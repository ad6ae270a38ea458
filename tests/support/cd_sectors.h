// Raw CD sectors as tests and fuzzing harnesses write them: the header and
// subheader of any sector, Form 1 data, and XA-ADPCM audio from a small
// closed-loop encoder.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "devices/disc_image.h"
#include "runtime/types.h"

inline u8 bcd(u32 v) { return u8(v / 10 * 16 + v % 10); }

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
