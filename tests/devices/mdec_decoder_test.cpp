// The macroblock decoder on small hand-made inputs: run-length rules,
// dequantisation rounding, the transform against a plain reference, colour
// conversion and the packing of each depth.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "devices/mdec_decoder.h"

namespace {

// A flat scale table: every value 0x5A82 (1/sqrt(2) in 1.15), so a block whose
// only coefficient is the DC term d comes out as a flat d / 8.
struct Fixture {
    u8 luma[64];
    u8 chroma[64];
    s16 raw_scale[64];
    MdecIdctScale scale;
    Fixture() {
        for (int i = 0; i < 64; i++) {
            luma[i] = 1;
            chroma[i] = 1;
            raw_scale[i] = 0x5A82;
        }
        scale = mdec_idct_scale(raw_scale);
    }
    std::vector<u32> decode(u32 command, const std::vector<u16>& in) {
        std::vector<u32> out;
        MdecDecodeSetup setup{command, luma, chroma, &scale};
        mdec_decode(in.data(), in.size(), setup, out);
        return out;
    }
};

constexpr u32 mono4 = 0x20000000;
constexpr u32 mono8 = 0x28000000;
constexpr u32 colour24 = 0x30000000;
constexpr u32 colour15 = 0x38000000;
constexpr u32 signed_out = 1u << 26;
constexpr u32 bit15 = 1u << 25;

u16 rl(u32 run_or_q, s32 value) { return u16((run_or_q << 10) | (u32(value) & 0x3FF)); }

std::vector<s16> rle(const std::vector<u16>& in, const u8* table, size_t* used = nullptr, bool* got = nullptr) {
    std::vector<s16> block(64, 0x55);
    const u16* pos = in.data();
    const bool ok = mdec_rle_block(pos, in.data() + in.size(), block.data(), table);
    if (used) *used = size_t(pos - in.data());
    if (got) *got = ok;
    return block;
}

TEST(MdecRle, DequantisesInZigZagOrderWithTruncatingRounding) {
    u8 table[64];
    for (int i = 0; i < 64; i++) table[i] = u8(i + 1);
    // q = 1: DC = v x table[0] without rounding; AC = (v x q x table[k] + 4) / 8
    // truncated towards zero, stored at zigzag[k].
    const struct {
        s32 v;
        int k;
        s16 expect;
        int index;
    } cases[] = {
        {-1, 1, 0, 1},    // (-2 + 4) / 8
        {-5, 2, -1, 8},   // (-15 + 4) / 8 = -1.375
        {-12, 1, -2, 1},  // (-24 + 4) / 8 = -2.5
        {5, 3, 3, 16},    // (20 + 4) / 8
        {511, 63, 1023, 63},  // clamped high
        {-512, 63, -1024, 63},
    };
    for (const auto& c : cases) {
        std::vector<u16> in = {rl(1, 3), rl(u32(c.k - 1), c.v), mdec_end_of_block};
        size_t used = 0;
        auto block = rle(in, table, &used);
        EXPECT_EQ(block[0], 3) << "v " << c.v;
        EXPECT_EQ(block[c.index], c.expect) << "v " << c.v << " k " << c.k;
        // k = 63 completes the block at once; otherwise the end code is used up.
        EXPECT_EQ(used, c.k == 63 ? 2u : 3u);
    }

    // Table value 1 rounds small negative products toward zero: -1 -> 0, -5 -> 0, -12 -> -1.
    u8 ones[64];
    for (auto& t : ones) t = 1;
    const s32 values[] = {-1, -5, -12};
    const s16 expect[] = {0, 0, -1};
    for (int i = 0; i < 3; i++) EXPECT_EQ(rle({rl(1, 0), rl(0, values[i])}, ones)[1], expect[i]);

    // Scale 2 doubles the product before the rounding.
    EXPECT_EQ(rle({rl(2, 0), rl(0, 3)}, ones)[1], 1);  // (6 + 4) / 8
    // The DC term clamps too.
    EXPECT_EQ(rle({rl(1, -512)}, table)[0], -512);
    u8 big[64];
    for (auto& t : big) t = 200;
    EXPECT_EQ(rle({rl(1, 100)}, big)[0], 1023);
    EXPECT_EQ(rle({rl(1, -100)}, big)[0], -1024);
}

TEST(MdecRle, ZeroScaleStoresRowMajorTimesTwoIgnoringTheTable) {
    u8 table[64];
    for (auto& t : table) t = 9;
    const auto block = rle({rl(0, -7), rl(1, 5), rl(0, -512), mdec_end_of_block}, table);
    EXPECT_EQ(block[0], -14);
    EXPECT_EQ(block[2], 10);    // row-major index 2, not zigzag[2] = 8
    EXPECT_EQ(block[3], -1024);
    EXPECT_EQ(block[8], 0);
}

TEST(MdecRle, BlockBoundaries) {
    u8 ones[64];
    for (auto& t : ones) t = 1;
    size_t used = 0;
    bool got = false;

    // Leading end codes are skipped; the end code after the block is used up.
    auto block = rle({mdec_end_of_block, mdec_end_of_block, rl(1, 4), mdec_end_of_block, rl(1, 9)}, ones, &used);
    EXPECT_EQ(block[0], 4);
    EXPECT_EQ(used, 4u);

    // Nothing but end codes: no block, all of the input used.
    rle({mdec_end_of_block, mdec_end_of_block}, ones, &used, &got);
    EXPECT_FALSE(got);
    EXPECT_EQ(used, 2u);
    rle({}, ones, &used, &got);
    EXPECT_FALSE(got);

    // A run past 63 that is not the end code also ends the block, used up.
    block = rle({rl(1, 1), rl(40, 2), rl(30, 3), rl(1, 5)}, ones, &used);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(block[0], 1);

    // A coefficient at position 63 completes the block: the next halfword
    // starts the following block instead of being swallowed as its end.
    const std::vector<u16> two = {rl(1, 1), rl(62, 8), rl(1, 2), mdec_end_of_block};
    const u16* pos = two.data();
    s16 b[64];
    ASSERT_TRUE(mdec_rle_block(pos, two.data() + two.size(), b, ones));
    EXPECT_EQ(b[63], 1);
    ASSERT_TRUE(mdec_rle_block(pos, two.data() + two.size(), b, ones));
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(pos, two.data() + two.size());

    // An input that ends inside a block ends the block there.
    block = rle({rl(1, 6), rl(0, 8)}, ones, &used, &got);
    EXPECT_TRUE(got);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(block[1], 1);  // (8 + 4) / 8
}

// The transform exactly as stated: both passes summed in 64 bits.
std::vector<s16> idct_reference(const std::vector<s16>& block, const s16 raw_scale[64]) {
    s64 s[64], t[64];
    for (int i = 0; i < 64; i++) s[i] = raw_scale[i] >> 3;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            s64 sum = 0;
            for (int z = 0; z < 8; z++) sum += block[y + 8 * z] * s[x + 8 * z];
            t[8 * y + x] = s32((sum + 0xFFF) >> 13);
        }
    std::vector<s16> out(64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            s64 sum = 0;
            for (int z = 0; z < 8; z++) sum += t[y + 8 * z] * s[x + 8 * z];
            out[8 * y + x] = s16(std::clamp<s64>((sum + 0xFFF) >> 13, -128, 127));
        }
    return out;
}

TEST(MdecIdct, MatchesThePlainTwoPassProductOnSparseAndDenseBlocks) {
    std::mt19937 rng(8);
    s16 raw_scale[64];
    for (auto& v : raw_scale) v = s16(rng());  // any uploaded table, extremes included
    raw_scale[0] = -32768;
    raw_scale[9] = 32767;
    const MdecIdctScale scale = mdec_idct_scale(raw_scale);
    for (int trial = 0; trial < 400; trial++) {
        std::vector<s16> block(64, 0);
        const int filled = trial % 5 == 0 ? 64 : int(rng() % 12);
        for (int i = 0; i < filled; i++) {
            const int at = trial % 5 == 0 ? i : int(rng() % 64);
            block[at] = trial % 7 == 0 ? (rng() & 1 ? 1023 : -1024) : s16(int(rng() % 2048) - 1024);
        }
        std::vector<s16> got = block;
        mdec_idct(got.data(), scale);
        ASSERT_EQ(got, idct_reference(block, raw_scale)) << "trial " << trial;
    }
}

TEST(MdecDecode, MonochromeZeroBlockIsMidGrey) {
    Fixture f;
    const auto out8 = f.decode(mono8, {mdec_end_of_block, rl(0, 0), mdec_end_of_block});
    ASSERT_EQ(out8.size(), 16u);
    for (u32 w : out8) EXPECT_EQ(w, 0x80808080u);
    const auto out4 = f.decode(mono4, {rl(0, 0), mdec_end_of_block});
    ASSERT_EQ(out4.size(), 8u);
    for (u32 w : out4) EXPECT_EQ(w, 0x88888888u);
    const auto signed8 = f.decode(mono8 | signed_out, {rl(0, 0), mdec_end_of_block});
    for (u32 w : signed8) EXPECT_EQ(w, 0u);
    EXPECT_TRUE(f.decode(mono8, {mdec_end_of_block, mdec_end_of_block}).empty());
}

TEST(MdecDecode, MonochromePacksBytesInOrder) {
    // q = 0 puts raw coefficients in; with the flat table a DC term d gives a
    // flat d / 8.
    Fixture f;
    // DC 2 x 400 = 800 -> flat 100: byte 228 (0xE4).
    const auto out8 = f.decode(mono8, {rl(0, 400)});
    ASSERT_EQ(out8.size(), 16u);
    EXPECT_EQ(out8[0], 0xE4E4E4E4u);
    const auto out4 = f.decode(mono4, {rl(0, 400)});
    ASSERT_EQ(out4.size(), 8u);
    EXPECT_EQ(out4[0], 0xEEEEEEEEu);

    // A non-flat block: the transform of coefficient 1 (first horizontal term)
    // under a table whose row 1 rises across x: s[8 + x] = 512 x x.
    s16 raw[64] = {};
    for (int x = 0; x < 8; x++) {
        raw[x] = 0x5A82;
        raw[8 + x] = s16(4096 * x);  // >> 3 = 512 x
    }
    f.scale = mdec_idct_scale(raw);
    std::vector<s16> block(64, 0);
    block[1] = 1000;
    std::vector<s16> expect = idct_reference(block, raw);
    const auto out = f.decode(mono8, {rl(0, 0), rl(0, 500)});  // coefficient 1 = 1000
    ASSERT_EQ(out.size(), 16u);
    for (int i = 0; i < 64; i++) {
        const u8 byte = u8(out[i / 4] >> (8 * (i % 4)));
        EXPECT_EQ(byte, u8(expect[i] + 128)) << i;
    }
    const auto nib = f.decode(mono4, {rl(0, 0), rl(0, 500)});
    for (int i = 0; i < 64; i++) EXPECT_EQ((nib[i / 8] >> (4 * (i % 8))) & 15, u32(u8(expect[i] + 128) >> 4)) << i;
}

// Six flat blocks (Cr, Cb, Y1..Y4), each only a DC term with q = 0: the
// halfword 4v gives the coefficient 8v, which the flat table turns into v.
std::vector<u16> flat_macroblock(s32 cr, s32 cb, const s32 y[4]) {
    std::vector<u16> in;
    auto add = [&](s32 value) {
        in.push_back(rl(0, value * 4));
        in.push_back(mdec_end_of_block);
    };
    add(cr);
    add(cb);
    for (int i = 0; i < 4; i++) add(y[i]);
    return in;
}

TEST(MdecDecode, ColourConversionAndQuarters) {
    Fixture f;
    // Y = -128 with no colour: 0x80 0x80 0x80 signed, 0 0 0 unsigned.
    const s32 dark[4] = {-128, -128, -128, -128};
    auto out = f.decode(colour24 | signed_out, flat_macroblock(0, 0, dark));
    ASSERT_EQ(out.size(), 192u);
    for (u32 w : out) EXPECT_EQ(w, 0x80808080u);
    out = f.decode(colour24, flat_macroblock(0, 0, dark));
    for (u32 w : out) EXPECT_EQ(w, 0u);

    // Each quarter takes its own luma block; chroma terms with the stated weights.
    const s32 quarters[4] = {-40, 0, 20, 60};
    const s32 cr = 30, cb = -20;
    out = f.decode(colour24, flat_macroblock(cr, cb, quarters));
    ASSERT_EQ(out.size(), 192u);
    auto byte_at = [&](int i) { return u8(out[i / 4] >> (8 * (i % 4))); };
    for (int row = 0; row < 16; row++)
        for (int col = 0; col < 16; col++) {
            const s32 y = quarters[(row >> 3) * 2 + (col >> 3)];
            const int p = 3 * (row * 16 + col);
            EXPECT_EQ(byte_at(p), u8(std::clamp(y + ((1435 * cr) >> 10), -128, 127) + 128));
            EXPECT_EQ(byte_at(p + 1), u8(std::clamp(y - ((352 * cb + 731 * cr) >> 10), -128, 127) + 128));
            EXPECT_EQ(byte_at(p + 2), u8(std::clamp(y + ((1814 * cb) >> 10), -128, 127) + 128));
        }

    // 15-bit: the same bytes >> 3 packed R | G << 5 | B << 10, two per word,
    // bit 15 from the command.
    const auto out15 = f.decode(colour15 | bit15, flat_macroblock(cr, cb, quarters));
    ASSERT_EQ(out15.size(), 128u);
    for (int p = 0; p < 256; p++) {
        const u16 pixel = u16(out15[p / 2] >> (16 * (p % 2)));
        const u16 expect = u16((byte_at(3 * p) >> 3) | (byte_at(3 * p + 1) >> 3) << 5 |
                               (byte_at(3 * p + 2) >> 3) << 10 | 0x8000);
        EXPECT_EQ(pixel, expect) << p;
    }
    for (u32 w : f.decode(colour15, flat_macroblock(cr, cb, quarters))) EXPECT_EQ(w & 0x80008000u, 0u);
}

TEST(MdecDecode, ColourDropsAnIncompleteMacroblock) {
    Fixture f;
    const s32 y[4] = {1, 2, 3, 4};
    std::vector<u16> two = flat_macroblock(5, 6, y);
    const std::vector<u16> again = two;
    two.insert(two.end(), again.begin(), again.end() - 2);  // the second lacks Y4
    two.push_back(mdec_end_of_block);
    EXPECT_EQ(f.decode(colour15, two).size(), 128u);
    std::vector<u16> five(again.begin(), again.end() - 2);
    EXPECT_TRUE(f.decode(colour24, five).empty());
}

}  // namespace
