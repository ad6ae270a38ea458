#include "tests/support/adpcm_encoder.h"

#include <algorithm>

std::vector<u8> adpcm_encode(const std::vector<s16>& signal, int filter) {
    static const int w1[5] = {0, 60, 115, 98, 122}, w2[5] = {0, 0, -52, -55, -60};
    std::vector<u8> out;
    s32 n1 = 0, n2 = 0;
    for (size_t b = 0; b + 28 <= signal.size(); b += 28) {
        s64 best_err = -1;
        int best_shift = 0;
        std::vector<int> best_nibbles;
        s32 best_n1 = 0, best_n2 = 0;
        for (int shift = 0; shift <= 12; shift++) {
            s32 h1 = n1, h2 = n2;
            s64 err = 0;
            std::vector<int> nibbles;
            for (int j = 0; j < 28; j++) {
                s32 predicted = (h1 * w1[filter] + h2 * w2[filter] + 32) >> 6;
                s32 q = ((signal[b + j] - predicted) * (1 << shift) + 2048) >> 12;
                q = std::clamp(q, -8, 7);
                s32 v = std::clamp(((q * 4096) >> shift) + predicted, -32768, 32767);
                err += s64(v - signal[b + j]) * (v - signal[b + j]);
                h2 = h1;
                h1 = v;
                nibbles.push_back(q);
            }
            if (best_err < 0 || err < best_err) {
                best_err = err;
                best_shift = shift;
                best_nibbles = nibbles;
                best_n1 = h1;
                best_n2 = h2;
            }
        }
        n1 = best_n1;
        n2 = best_n2;
        std::vector<u8> block = adpcm_block(u8(filter << 4 | best_shift), 0, best_nibbles);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}
