#include "devices/mdec_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Zig-zag position -> row-major index.
constexpr u8 zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                           41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                           30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

inline s32 signed10(u16 h) { return s32(u32(h) << 22) >> 22; }

inline s32 clamp_coefficient(s32 v) { return std::clamp(v, -1024, 1023); }

// Weights of the colour conversion in 1/1024 units.
constexpr s32 weight_r_cr = 1435;
constexpr s32 weight_g_cb = 352;
constexpr s32 weight_g_cr = 731;
constexpr s32 weight_b_cb = 1814;

enum : u32 { depth_4 = 0, depth_8 = 1, depth_24 = 2, depth_15 = 3 };

// A value -128..127 as the output byte: its own low byte when the output is
// signed, value + 128 otherwise (the same as flipping bit 7).
inline u8 output_byte(s32 v, u32 flip) { return u8(u32(v) ^ flip); }

void pack_monochrome(const s16 block[64], u32 depth, u32 flip, std::vector<u32>& out) {
    u8 bytes[64];
    for (int i = 0; i < 64; i++) bytes[i] = output_byte(block[i], flip);
    size_t at = out.size();
    if (depth == depth_8) {
        out.resize(at + 16);
        u32* w = out.data() + at;
        for (int i = 0; i < 16; i++)
            w[i] = u32(bytes[4 * i]) | u32(bytes[4 * i + 1]) << 8 | u32(bytes[4 * i + 2]) << 16 |
                   u32(bytes[4 * i + 3]) << 24;
    } else {
        out.resize(at + 8);
        u32* w = out.data() + at;
        for (int i = 0; i < 8; i++) {
            u32 word = 0;
            for (int j = 0; j < 8; j++) word |= u32(bytes[8 * i + j] >> 4) << (4 * j);
            w[i] = word;
        }
    }
}

// Turns the six transformed blocks of a macroblock (Cr, Cb, Y1-Y4) into its
// 256 pixels, row by row, and appends them at 15 or 24 bits.
void pack_colour(const s16 blocks[6][64], u32 command, std::vector<u32>& out) {
    const s16* cr = blocks[0];
    const s16* cb = blocks[1];
    const u32 flip = (command & (1u << 26)) ? 0 : 0x80;

    // The chroma terms are shared by the 2 x 2 pixels each chroma sample covers.
    s16 r_term[64], g_term[64], b_term[64];
    for (int i = 0; i < 64; i++) {
        r_term[i] = s16((weight_r_cr * cr[i]) >> 10);
        g_term[i] = s16((weight_g_cb * cb[i] + weight_g_cr * cr[i]) >> 10);
        b_term[i] = s16((weight_b_cb * cb[i]) >> 10);
    }

    u8 r[256], g[256], b[256];
    for (int row = 0; row < 16; row++) {
        const s16* left = blocks[2 + (row >> 3) * 2] + 8 * (row & 7);
        const s16* right = left + 64;  // Y2 follows Y1, Y4 follows Y3
        const int chroma_row = 8 * (row >> 1);
        for (int col = 0; col < 16; col++) {
            const s32 y = col < 8 ? left[col] : right[col - 8];
            const int c = chroma_row + (col >> 1);
            const int p = row * 16 + col;
            r[p] = output_byte(std::clamp(y + r_term[c], -128, 127), flip);
            g[p] = output_byte(std::clamp(y - g_term[c], -128, 127), flip);
            b[p] = output_byte(std::clamp(y + b_term[c], -128, 127), flip);
        }
    }

    const size_t at = out.size();
    if (((command >> 27) & 3) == depth_15) {
        const u32 bit15 = (command >> 25) & 1;
        out.resize(at + 128);
        u32* w = out.data() + at;
        for (int i = 0; i < 128; i++) {
            u32 pix[2];
            for (int k = 0; k < 2; k++) {
                const int p = 2 * i + k;
                pix[k] = u32(r[p] >> 3) | u32(g[p] >> 3) << 5 | u32(b[p] >> 3) << 10 | bit15 << 15;
            }
            w[i] = pix[0] | pix[1] << 16;
        }
    } else {
        u8 bytes[768];
        for (int p = 0; p < 256; p++) {
            bytes[3 * p] = r[p];
            bytes[3 * p + 1] = g[p];
            bytes[3 * p + 2] = b[p];
        }
        out.resize(at + 192);
        u32* w = out.data() + at;
        for (int i = 0; i < 192; i++)
            w[i] = u32(bytes[4 * i]) | u32(bytes[4 * i + 1]) << 8 | u32(bytes[4 * i + 2]) << 16 |
                   u32(bytes[4 * i + 3]) << 24;
    }
}

}  // namespace

MdecIdctScale mdec_idct_scale(const s16 scale[64]) {
    MdecIdctScale s;
    for (int i = 0; i < 64; i++) s.s[i] = s16(scale[i] >> 3);
    return s;
}

bool mdec_rle_block(const u16*& pos, const u16* end, s16 block[64], const u8 table[64]) {
    std::memset(block, 0, 64 * sizeof(s16));
    while (pos < end && *pos == mdec_end_of_block) pos++;
    if (pos == end) return false;

    const u16 first = *pos++;
    const s32 q = first >> 10;
    if (q == 0) {
        // Without a quantiser scale the values are stored as they are, in
        // row-major order.
        block[0] = s16(signed10(first) * 2);
        s32 k = 0;
        while (pos < end) {
            const u16 h = *pos++;
            k += (h >> 10) + 1;
            if (k > 63) break;
            block[k] = s16(signed10(h) * 2);
            if (k == 63) break;
        }
        return true;
    }

    block[0] = s16(clamp_coefficient(signed10(first) * table[0]));
    s32 k = 0;
    while (pos < end) {
        const u16 h = *pos++;
        k += (h >> 10) + 1;
        if (k > 63) break;
        const s32 c = signed10(h) * q * table[k];
        block[zigzag[k]] = s16(clamp_coefficient((c + 4) / 8));  // truncates towards zero
        if (k == 63) break;
    }
    return true;
}

// out = S^T B S in two passes with rounding after each. Every coefficient is
// within -1024..1023 and every scale value within -4096..4095, so the sums fit
// 32 bits and the first pass's results fit 16 bits. Most coefficients of a
// movie block are zero: the first pass works only on the non-zero ones and the
// second only on the rows of its result that they made non-zero.
void mdec_idct(s16 block[64], const MdecIdctScale& scale) {
    const s16* s = scale.s;

    // Pass 1: row y of t = sum over z of block[8z + y] x scale row z.
    s32 acc[64] = {};
    u32 rows = 0;
    for (int z = 0; z < 8; z++) {
        const s16* coeff = block + 8 * z;
        u64 lo, hi;
        std::memcpy(&lo, coeff, 8);
        std::memcpy(&hi, coeff + 4, 8);
        if ((lo | hi) == 0) continue;
        const s16* srow = s + 8 * z;
        for (int y = 0; y < 8; y++) {
            const s32 c = coeff[y];
            if (c == 0) continue;
            rows |= 1u << y;
            s32* a = acc + 8 * y;
            for (int x = 0; x < 8; x++) a[x] += c * srow[x];
        }
    }

    // Pass 2: output row y = sum over z of t[8z + y] x scale row z.
    s32 sum[64] = {};
    for (u32 left = rows; left; left &= left - 1) {
        const int z = __builtin_ctz(left);
        s16 t[8];
        for (int y = 0; y < 8; y++) t[y] = s16((acc[8 * z + y] + 0xFFF) >> 13);
        const s16* srow = s + 8 * z;
        for (int y = 0; y < 8; y++) {
            const s32 c = t[y];
            s32* o = sum + 8 * y;
            for (int x = 0; x < 8; x++) o[x] += c * srow[x];
        }
    }
    for (int i = 0; i < 64; i++) block[i] = s16(std::clamp((sum[i] + 0xFFF) >> 13, -128, 127));
}

void mdec_decode(const u16* in, size_t count, const MdecDecodeSetup& setup, std::vector<u32>& out) {
    const u16* pos = in;
    const u16* end = in + count;
    const u32 depth = (setup.command >> 27) & 3;

    if (depth == depth_4 || depth == depth_8) {
        const u32 flip = (setup.command & (1u << 26)) ? 0 : 0x80;
        alignas(16) s16 block[64];
        while (mdec_rle_block(pos, end, block, setup.luma)) {
            mdec_idct(block, *setup.scale);
            pack_monochrome(block, depth, flip, out);
        }
        return;
    }

    alignas(16) s16 blocks[6][64];
    for (;;) {
        if (!mdec_rle_block(pos, end, blocks[0], setup.chroma)) return;
        if (!mdec_rle_block(pos, end, blocks[1], setup.chroma)) return;
        for (int i = 2; i < 6; i++)
            if (!mdec_rle_block(pos, end, blocks[i], setup.luma)) return;
        for (auto& blk : blocks) mdec_idct(blk, *setup.scale);
        pack_colour(blocks, setup.command, out);
    }
}
