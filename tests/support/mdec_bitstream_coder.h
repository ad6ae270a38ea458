// A movie frame coder for tests: blocks of run-length coefficients written as
// the variable-length bitstream the game's decoder reads (plain or predicted
// DC values), the run-length codes the decoder must produce from it, and the
// 69,632-byte decode table for the code set, with its packed form.
#pragma once
#include <cstdint>
#include <vector>

namespace mdec_coder {

struct Coefficient {
    uint32_t run;  // zero coefficients skipped, 0-63
    int32_t level;  // signed, -512..511, not 0
};

struct Block {
    uint32_t dc;  // version 2: the raw 10-bit value; version 3: the predictor's target (low 8 bits count)
    std::vector<Coefficient> ac;
};

struct MovieFrame {
    uint32_t version = 2;
    uint32_t quant = 1;
    uint32_t command_high = 0x3800;  // upper half of the MDEC command word
    uint32_t words = 0;  // N; 0 = just enough for the codes
    std::vector<Block> blocks;  // with version 3 in macroblocks of six: two colour, four luminance
};

// The compressed frame: header, then little-endian 16-bit units.
std::vector<uint8_t> encode(const MovieFrame& frame);

// The run-length stream the decoder writes from it: the command word, then
// the 16-bit codes padded with end codes to 4 + 4N bytes.
std::vector<uint8_t> run_length_codes(const MovieFrame& frame);

// The decode table of the code set.
std::vector<uint8_t> decode_table();

// The packed form of a table: the bytes the game's table build expands
// (control bytes, back references, the XOR of entries eight bytes apart),
// ending with 0xFF 0xFF.
std::vector<uint8_t> pack(const std::vector<uint8_t>& table);

}  // namespace mdec_coder
