// ADPCM decoding, and a memory of decoded blocks: sounds play the same blocks
// again and again (loops, repeated notes, several voices on one sound), and
// the filter's recursion is serial work.
#include <cstring>

#include "devices/spu_state.h"

namespace {

// Filter weights in 1/64: the newest history sample, then the older one.
constexpr s32 filter_newest[5] = {0, 60, 115, 98, 122};
constexpr s32 filter_older[5] = {0, 0, -52, -55, -60};

// A decoded block with what it was decoded from: its 16 bytes and the filter
// history. An entry never filled holds the all-zero block decoded from a zero
// history, which is all zeros, as it should be.
struct DecodedBlock {
    u64 bytes[2];
    u32 history;
    DecodedSamples samples;
};
constexpr int memory_bits = 11;
DecodedBlock memory[1 << memory_bits];

}  // namespace

void adpcm_decode(const u8* block, s16& newest, s16& older, s16* out, int count) {
    u32 shift = block[0] & 15;
    if (shift > 12) shift = 9;
    u32 filter = (block[0] >> 4) & 7;
    if (filter > 4) filter = 4;
    // The scaled nibbles first (independent of each other), then the filter's
    // recursion, which is the only serial part.
    s32 scaled[28];
    for (int b = 0; b < (count + 1) / 2; b++) {
        u32 byte = block[2 + b];
        scaled[2 * b] = s32(s16(u16(byte << 12))) >> shift;
        scaled[2 * b + 1] = s32(s16(u16((byte & 0xF0) << 8))) >> shift;
    }
    if (filter == 0) {
        for (int j = 0; j < count; j++) out[j] = s16(scaled[j]);
        if (count >= 2) {
            newest = out[count - 1];
            older = out[count - 2];
        } else if (count == 1) {
            older = newest;
            newest = out[0];
        }
        return;
    }
    const s32 w1 = filter_newest[filter], w2 = filter_older[filter];
    s32 n1 = newest, n2 = older;
    for (int j = 0; j < count; j++) {
        s32 value = scaled[j] + ((n1 * w1 + n2 * w2 + 32) >> 6);
        if (CVX_UNLIKELY(value != s16(value))) value = clamp16(value);
        out[j] = s16(value);
        n2 = n1;
        n1 = value;
    }
    newest = s16(n1);
    older = s16(n2);
}

const DecodedSamples& adpcm_block_decode(const u8* block, s16& newest, s16& older) {
    u64 bytes[2];
    std::memcpy(bytes, block, sizeof bytes);
    const u32 history = u32(u16(newest)) | (u32(u16(older)) << 16);
    const u64 hash = (bytes[0] ^ (bytes[1] >> 3) ^ (bytes[1] << 61) ^ history) * 0x9E3779B97F4A7C15ull;
    DecodedBlock& e = memory[hash >> (64 - memory_bits)];
    DecodedSamples& d = e.samples;
    if (e.bytes[0] != bytes[0] || e.bytes[1] != bytes[1] || e.history != history) {
        e.bytes[0] = bytes[0];
        e.bytes[1] = bytes[1];
        e.history = history;
        adpcm_decode(block, newest, older, d.s, 28);
        for (int k = 0; k < 28; k++) d.f[k] = float(d.s[k]);
    }
    newest = d.s[27];
    older = d.s[26];
    return d;
}
