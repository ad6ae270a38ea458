// The MDEC's macroblock decoder: run-length blocks of DCT coefficients,
// dequantisation, the integer inverse DCT with the uploaded scale table,
// YCbCr to RGB and the packing of 4-, 8-, 15- and 24-bit output words.
#pragma once
#include <vector>

#include "runtime/types.h"

// The halfword that ends a block; met where a block should start it is skipped.
constexpr u16 mdec_end_of_block = 0xFE00;

// The IDCT's scale table as the transform uses it: each uploaded value shifted
// right by 3, and laid out for pairwise multiply-adds: for the first pass,
// column x's values of rows 2k and 2k + 1 as one 32-bit pair; for the second,
// rows 2k and 2k + 1 interleaved.
struct MdecIdctScale {
    s16 s[64];
    alignas(16) s32 column_pairs[8][4][4];  // [x][k], the pair four times
    alignas(16) s16 row_pairs[4][16];       // [k]: s[2k][0], s[2k + 1][0], s[2k][1], ...
};
MdecIdctScale mdec_idct_scale(const s16 scale[64]);

// Decodes one block from `pos` on (leading end-of-block halfwords skipped)
// into `block` (row-major, 8 x row + column) and moves `pos` past what it used.
// False when the input ended before a block started.
bool mdec_rle_block(const u16*& pos, const u16* end, s16 block[64], const u8 table[64]);

// Transforms a block of coefficients (each within -1024..1023, as
// mdec_rle_block leaves them) in place into values -128..127.
void mdec_idct(s16 block[64], const MdecIdctScale& scale);

// What a decode command needs besides its input.
struct MdecDecodeSetup {
    u32 command;  // the decode command word: bits 28-27 depth, 26 signed, 25 bit 15
    const u8* luma;
    const u8* chroma;
    const MdecIdctScale* scale;
};

// Decodes every block (monochrome) or macroblock (colour) of the input and
// appends the output words to `out`.
void mdec_decode(const u16* in, size_t count, const MdecDecodeSetup& setup, std::vector<u32>& out);
