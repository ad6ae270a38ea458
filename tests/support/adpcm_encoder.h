// SPU ADPCM for tests: blocks written by hand and a closed-loop encoder.
#pragma once
#include <vector>

#include "runtime/types.h"

// One 16-byte ADPCM block: header byte (shift, filter), flags, 28 nibbles.
inline std::vector<u8> adpcm_block(u8 shift_filter, u8 flags, const std::vector<int>& nibbles) {
    std::vector<u8> b(16, 0);
    b[0] = shift_filter;
    b[1] = flags;
    for (size_t j = 0; j < nibbles.size() && j < 28; j++) b[2 + j / 2] |= u8((nibbles[j] & 15) << ((j & 1) * 4));
    return b;
}

// A block of one repeated nibble.
inline std::vector<u8> adpcm_constant(u8 shift, u8 flags, int nibble) {
    return adpcm_block(shift, flags, std::vector<int>(28, nibble));
}

// Encodes whole blocks of 28 samples with the given filter (0-4), choosing for
// each block the shift with the least error; the blocks carry no flags.
std::vector<u8> adpcm_encode(const std::vector<s16>& signal, int filter);
