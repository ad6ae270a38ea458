#include "devices/mdec_decoder.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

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
// 256 pixels, row by row, and appends them at 15 or 24 bits. The work is laid
// out as flat 256-entry arrays so that each step runs on whole vectors.
void pack_colour(const s16 blocks[6][64], u32 command, std::vector<u32>& out) {
    const s16* cr = blocks[0];
    const s16* cb = blocks[1];
    const s16 flip = (command & (1u << 26)) ? 0 : 0x80;

    // The chroma terms, each spread over the 2 x 2 pixels its sample covers.
    s16 r_sample[64], g_sample[64], b_sample[64];
    for (int c = 0; c < 64; c++) {
        r_sample[c] = s16((weight_r_cr * cr[c]) >> 10);
        g_sample[c] = s16((weight_g_cb * cb[c] + weight_g_cr * cr[c]) >> 10);
        b_sample[c] = s16((weight_b_cb * cb[c]) >> 10);
    }
    alignas(16) s16 r_term[256], g_term[256], b_term[256], luma[256];
    for (int row = 0; row < 16; row += 2) {
        const int c = 4 * row;  // chroma row row / 2
        s16* r_row = r_term + 16 * row;
        s16* g_row = g_term + 16 * row;
        s16* b_row = b_term + 16 * row;
        for (int x = 0; x < 16; x++) {
            r_row[x] = r_sample[c + (x >> 1)];
            g_row[x] = g_sample[c + (x >> 1)];
            b_row[x] = b_sample[c + (x >> 1)];
        }
        std::memcpy(r_row + 16, r_row, 16 * sizeof(s16));
        std::memcpy(g_row + 16, g_row, 16 * sizeof(s16));
        std::memcpy(b_row + 16, b_row, 16 * sizeof(s16));
    }
    // Luma in pixel order: Y1 and Y2 side by side over Y3 and Y4.
    for (int row = 0; row < 16; row++) {
        const s16* left = blocks[2 + (row >> 3) * 2] + 8 * (row & 7);
        std::memcpy(luma + 16 * row, left, 8 * sizeof(s16));
        std::memcpy(luma + 16 * row + 8, left + 64, 8 * sizeof(s16));  // Y2 follows Y1, Y4 follows Y3
    }

    // Each channel clamped to -128..127 and made a byte 0..255 (value + 128,
    // or the value's own low byte for signed output).
    alignas(16) s16 r[256], g[256], b[256];
    for (int p = 0; p < 256; p++) {
        r[p] = s16((std::clamp<s16>(s16(luma[p] + r_term[p]), -128, 127) ^ flip) & 0xFF);
        g[p] = s16((std::clamp<s16>(s16(luma[p] - g_term[p]), -128, 127) ^ flip) & 0xFF);
        b[p] = s16((std::clamp<s16>(s16(luma[p] + b_term[p]), -128, 127) ^ flip) & 0xFF);
    }

    const size_t at = out.size();
    if (((command >> 27) & 3) == depth_15) {
        const u16 bit15 = u16(((command >> 25) & 1) << 15);
        alignas(16) u16 pixels[256];
        for (int p = 0; p < 256; p++) pixels[p] = u16((r[p] >> 3) | (g[p] >> 3) << 5 | (b[p] >> 3) << 10 | bit15);
        out.resize(at + 128);
        u32* w = out.data() + at;
        for (int i = 0; i < 128; i++) w[i] = u32(pixels[2 * i]) | u32(pixels[2 * i + 1]) << 16;
    } else {
        // Four pixels make three words: R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3.
        out.resize(at + 192);
        u32* w = out.data() + at;
        for (int q = 0; q < 64; q++, w += 3) {
            const int p = 4 * q;
            w[0] = u32(r[p]) | u32(g[p]) << 8 | u32(b[p]) << 16 | u32(r[p + 1]) << 24;
            w[1] = u32(g[p + 1]) | u32(b[p + 1]) << 8 | u32(r[p + 2]) << 16 | u32(g[p + 2]) << 24;
            w[2] = u32(b[p + 2]) | u32(r[p + 3]) << 8 | u32(g[p + 3]) << 16 | u32(b[p + 3]) << 24;
        }
    }
}

bool rle_block(const u16*& pos, const u16* end, s16 block[64], const u8 table[64]) {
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
            if (k == 63) break;  // the block is complete: what follows starts the next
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
// within -1024..1023 and every scale value within -4096..4095, so the products
// are of two 16-bit values, the sums fit 32 bits and the first pass's results
// fit 16 bits: the passes are pairwise 16-bit multiply-adds, four lanes at a
// time. The first pass makes t's transpose row by row (row x = the sum over z
// of scale[z][x] times block row z), so that the second pass (output row y =
// the sum over z of t[z][y] times scale row z) takes its factors from rows.
void idct(s16 block[64], const MdecIdctScale& scale) {
    const __m128i round = _mm_set1_epi32(0xFFF);
    __m128i rows[8];
    for (int z = 0; z < 8; z++) rows[z] = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 8 * z));
    __m128i low[4], high[4];
    for (int k = 0; k < 4; k++) {
        low[k] = _mm_unpacklo_epi16(rows[2 * k], rows[2 * k + 1]);
        high[k] = _mm_unpackhi_epi16(rows[2 * k], rows[2 * k + 1]);
    }
    alignas(16) s16 t[64];  // t transposed: t[8x + y]
    for (int x = 0; x < 8; x++) {
        __m128i a = round, b = round;
        for (int k = 0; k < 4; k++) {
            const __m128i pair = _mm_load_si128(reinterpret_cast<const __m128i*>(scale.column_pairs[x][k]));
            a = _mm_add_epi32(a, _mm_madd_epi16(low[k], pair));
            b = _mm_add_epi32(b, _mm_madd_epi16(high[k], pair));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(t + 8 * x),
                        _mm_packs_epi32(_mm_srai_epi32(a, 13), _mm_srai_epi32(b, 13)));
    }
    __m128i pairs_low[4], pairs_high[4];
    for (int k = 0; k < 4; k++) {
        pairs_low[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(scale.row_pairs[k]));
        pairs_high[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(scale.row_pairs[k] + 8));
    }
    const __m128i lo = _mm_set1_epi16(-128), hi = _mm_set1_epi16(127);
    for (int y = 0; y < 8; y++) {
        const __m128i row = _mm_load_si128(reinterpret_cast<const __m128i*>(t + 8 * y));
        // Pair k of the row, t[2k][y] and t[2k + 1][y], in every lane.
        const __m128i factor[4] = {_mm_shuffle_epi32(row, 0x00), _mm_shuffle_epi32(row, 0x55),
                                   _mm_shuffle_epi32(row, 0xAA), _mm_shuffle_epi32(row, 0xFF)};
        __m128i a = round, b = round;
        for (int k = 0; k < 4; k++) {
            a = _mm_add_epi32(a, _mm_madd_epi16(factor[k], pairs_low[k]));
            b = _mm_add_epi32(b, _mm_madd_epi16(factor[k], pairs_high[k]));
        }
        const __m128i out = _mm_packs_epi32(_mm_srai_epi32(a, 13), _mm_srai_epi32(b, 13));
        _mm_store_si128(reinterpret_cast<__m128i*>(block + 8 * y), _mm_min_epi16(_mm_max_epi16(out, lo), hi));
    }
}

}  // namespace

MdecIdctScale mdec_idct_scale(const s16 scale[64]) {
    MdecIdctScale s;
    for (int i = 0; i < 64; i++) s.s[i] = s16(scale[i] >> 3);
    for (int k = 0; k < 4; k++) {
        for (int x = 0; x < 8; x++) {
            const s32 pair = s32(u16(s.s[16 * k + x]) | u32(u16(s.s[16 * k + 8 + x])) << 16);
            for (int lane = 0; lane < 4; lane++) s.column_pairs[x][k][lane] = pair;
            s.row_pairs[k][2 * x] = s.s[16 * k + x];
            s.row_pairs[k][2 * x + 1] = s.s[16 * k + 8 + x];
        }
    }
    return s;
}

bool mdec_rle_block(const u16*& pos, const u16* end, s16 block[64], const u8 table[64]) {
    return rle_block(pos, end, block, table);
}

void mdec_idct(s16 block[64], const MdecIdctScale& scale) {
    alignas(16) s16 aligned[64];
    std::memcpy(aligned, block, sizeof aligned);
    idct(aligned, scale);
    std::memcpy(block, aligned, sizeof aligned);
}

void mdec_decode(const u16* in, size_t count, const MdecDecodeSetup& setup, std::vector<u32>& out) {
    const u16* pos = in;
    const u16* end = in + count;
    const u32 depth = (setup.command >> 27) & 3;

    if (depth == depth_4 || depth == depth_8) {
        const u32 flip = (setup.command & (1u << 26)) ? 0 : 0x80;
        alignas(16) s16 block[64];
        while (rle_block(pos, end, block, setup.luma)) {
            idct(block, *setup.scale);
            pack_monochrome(block, depth, flip, out);
        }
        return;
    }

    alignas(16) s16 blocks[6][64];
    for (;;) {
        for (int i = 0; i < 6; i++)
            if (!rle_block(pos, end, blocks[i], i < 2 ? setup.chroma : setup.luma)) return;
        for (int i = 0; i < 6; i++) idct(blocks[i], *setup.scale);
        pack_colour(blocks, setup.command, out);
    }
}
