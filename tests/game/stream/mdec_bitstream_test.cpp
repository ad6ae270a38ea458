// The movie bitstream decoder against the test coder: the run-length codes it
// writes equal the coder's, whole or in limited steps; the table build expands
// the packed code set to the decode table.
#include <gtest/gtest.h>

#include <vector>

#include "game/stream/mdec_bitstream.h"
#include "runtime/cop0.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"
#include "tests/support/mdec_bitstream_coder.h"

using namespace kit;
using namespace mdec_coder;

namespace {

constexpr u32 table_at = 0x80180000;
constexpr u32 bits_at = 0x80120000;
constexpr u32 out_at = 0x80140000;
constexpr u32 guard = 0xa5a5;

CpuContext* machine() {
    CpuContext* ctx = test_machine_reset();
    function_map_build(game_functions.entries, game_functions.header.count);
    return ctx;
}

void put(u32 at, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ram_write8(at + u32(i), bytes[i]);
}

std::vector<uint8_t> get(u32 at, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = ram[(at + i) & ram_mask];
    return v;
}

const std::vector<uint8_t>& table() {
    static const std::vector<uint8_t> t = decode_table();
    return t;
}

u32 call(CpuContext* ctx, u32 fn, u32 arg0, u32 arg1 = 0, u32 arg2 = 0) {
    ctx->r[a0] = arg0;
    ctx->r[a1] = arg1;
    ctx->r[a2] = arg2;
    ctx->r[ra] = 0x80001000;
    call_mips(ctx, fn);
    return ctx->r[v0];
}

// Lays out table and bitstream, fills the output area with guard halfwords
// and sets the limit. Returns the run-length codes the frame must give.
std::vector<uint8_t> lay_out(CpuContext* ctx, const MovieFrame& f, u32 limit = 0xffffff) {
    (void)ctx;
    put(table_at, table());
    put(bits_at, encode(f));
    for (u32 i = 0; i < 0x4000; i += 2) ram_write16(out_at + i, guard);
    ram_write32(mdec_bs::limit_word, limit);
    return run_length_codes(f);
}

Block block(u32 dc, std::vector<Coefficient> ac) { return Block{dc, std::move(ac)}; }

// Coefficients that reach every kind of code: short ones, several per
// look-up, long ones behind eight zero bits, escapes in each slot.
std::vector<Block> varied_blocks(u32 count, u32 seed) {
    std::vector<Block> blocks;
    u32 s = seed;
    auto next = [&] { return s = s * 1103515245u + 12345u, (s >> 16) & 0x7fff; };
    for (u32 b = 0; b < count; ++b) {
        Block blk{next() & 0xff, {}};
        const u32 n = next() % 12;
        for (u32 i = 0; i < n; ++i) {
            const u32 pick = next() % 10;
            const s32 sign = (next() & 1) ? -1 : 1;
            if (pick < 4) blk.ac.push_back({0, sign});
            else if (pick < 6) blk.ac.push_back({next() % 4, sign * s32(1 + next() % 2)});
            else if (pick < 7) blk.ac.push_back({0, sign * s32(12 + next() % 4)});  // long codes
            else blk.ac.push_back({next() % 64, sign * s32(1 + next() % 500)});  // mostly escapes
        }
        blocks.push_back(std::move(blk));
    }
    return blocks;
}

}  // namespace

TEST(MdecBitstream, LimitSetStoresTwiceTheCountOrNoLimit) {
    CpuContext* ctx = machine();
    struct Case {
        u32 n, stored;
    } cases[] = {{0, 0xffffff}, {1, 0xffffff}, {0xffffffff, 0xffffff}, {0x80000000, 0xffffff}, {2, 4}, {0x100, 0x200}};
    u32 before = 0x1234;
    ram_write32(mdec_bs::limit_word, before);
    for (const Case& c : cases) {
        EXPECT_EQ(call(ctx, mdec_bs_limit_set_addr, c.n), before) << c.n;
        EXPECT_EQ(ram_read32(mdec_bs::limit_word), c.stored) << c.n;
        before = c.stored;
    }
    ram_write32(bits_at, 0x38000123);
    EXPECT_EQ(call(ctx, mdec_bs_size_addr, bits_at), 0x123u);
}

TEST(MdecBitstream, FramesDecodeToTheCodersRunLengthCodes) {
    for (u32 version : {2u, 3u}) {
        for (u32 seed : {1u, 7u, 99u}) {
            CpuContext* ctx = machine();
            MovieFrame f;
            f.version = version;
            f.quant = 0x47;  // only the low six bits reach the codes
            f.blocks = varied_blocks(60, seed);
            if (version == 2)
                for (Block& b : f.blocks) b.dc = (b.dc * 3) & 0x3ff & ~0x100u;  // never the end pattern
            const std::vector<uint8_t> want = lay_out(ctx, f);
            cop0_write(ctx, cop0_sr, 0x40000401);
            EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
            EXPECT_EQ(get(out_at, want.size()), want) << "version " << version << " seed " << seed;
            EXPECT_EQ(ram_read32(mdec_bs::rl_end_word), out_at + u32(want.size()));
            EXPECT_EQ(ram_read16(out_at + u32(want.size())), guard);
            EXPECT_EQ(cop0_read(ctx, cop0_sr), 0x40020401u);
        }
    }
}

TEST(MdecBitstream, PredictedDcWrapsAndSignsItsDifferences) {
    CpuContext* ctx = machine();
    MovieFrame f;
    f.version = 3;
    f.quant = 2;
    // Colour, colour, four luminance: the luminance targets step by -3 (bits
    // 00 of size 2) and wrap past 255; each colour predictor moves alone.
    const u32 dcs[12] = {10, 250, 3, 0, 253, 250, 7, 4, 20, 5, 2, 255};
    for (u32 dc : dcs) f.blocks.push_back(block(dc, {{0, 1}}));
    const std::vector<uint8_t> want = lay_out(ctx, f);
    EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
    EXPECT_EQ(get(out_at, want.size()), want);
    EXPECT_EQ(ram_read16(out_at + 4 + 2 * 12), u16((253 << 2) | (2 << 10)));  // 0 - 3, wrapped
}

TEST(MdecBitstream, EndPatternsAndPadding) {
    for (u32 version : {2u, 3u}) {
        CpuContext* ctx = machine();
        MovieFrame f;
        f.version = version;
        f.words = 0x100;
        f.blocks = {block(5, {{0, 1}, {1, -1}})};
        const std::vector<uint8_t> want = lay_out(ctx, f);
        ASSERT_EQ(want.size(), 1028u);
        EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
        EXPECT_EQ(get(out_at, want.size()), want);
        EXPECT_EQ(ram_read32(out_at), 0x38000100u);
        EXPECT_EQ(ram_read32(mdec_bs::rl_end_word), out_at + 1028);
        EXPECT_EQ(ram_read16(out_at + 4 + 8), 0xfe00u);  // padding after the block's end code
        EXPECT_EQ(ram_read16(out_at + 1028), guard);
    }
    // An empty frame: the end pattern at once, all padding.
    CpuContext* ctx = machine();
    MovieFrame empty;
    empty.words = 2;
    const std::vector<uint8_t> want = lay_out(ctx, empty);
    EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
    EXPECT_EQ(get(out_at, 12), want);
}

TEST(MdecBitstream, EscapesInTheSecondAndThirdSlot) {
    CpuContext* ctx = machine();
    // 11s + escape fits one look-up (slot 2); 11s 11s + escape too (slot 3).
    const std::vector<uint8_t>& t = table();
    const u32 slot2 = 0b110000001'0000 >> 0;  // 11 0 000001 then anything
    const u32 slot3 = 0b1101110000010;          // 11 0 11 1 000001 0
    auto w1 = [&](u32 i) { return u32(t[0x800 + 8 * i + 4]) | t[0x800 + 8 * i + 5] << 8 | t[0x800 + 8 * i + 6] << 16 | u32(t[0x800 + 8 * i + 7]) << 24; };
    EXPECT_EQ(w1(slot2) & 0xffff, 0x7c1fu);
    EXPECT_EQ(w1(slot3) >> 16, 0x7c1fu);
    MovieFrame f;
    f.blocks = {block(1, {{0, 1}, {40, 300}, {0, 1}, {0, 2}}), block(2, {{0, 1}, {0, -1}, {63, -512}, {0, 1}})};
    const std::vector<uint8_t> want = lay_out(ctx, f);
    EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
    EXPECT_EQ(get(out_at, want.size()), want);
}

TEST(MdecBitstream, StopAndResumeEqualsOneCall) {
    for (u32 version : {2u, 3u}) {
        for (u32 limit_words : {2u, 3u, 40u}) {
            CpuContext* ctx = machine();
            MovieFrame f;
            f.version = version;
            f.blocks = varied_blocks(36, 5 + limit_words);
            if (version == 2)
                for (Block& b : f.blocks) b.dc &= 0xff;
            f.words = 0;
            const std::vector<uint8_t> want = lay_out(ctx, f);
            call(ctx, mdec_bs_limit_set_addr, limit_words);
            u32 calls = 1;
            u32 result = call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at);
            while (result == 1 && calls < 1000) {
                result = call(ctx, mdec_bs_decode_addr, 0, 0x80000000, table_at);
                calls++;
            }
            EXPECT_EQ(result, 0u);
            EXPECT_GT(calls, 2u);
            EXPECT_EQ(get(out_at, want.size()), want) << version << " " << limit_words;
        }
    }
}

// A frame whose codes outrun its word count: nothing lands at or past the
// stream's end.
TEST(MdecBitstream, CodesPastTheWordCountAreNotWritten) {
    for (u32 version : {2u, 3u}) {
        CpuContext* ctx = machine();
        MovieFrame f;
        f.version = version;
        f.blocks = varied_blocks(20, 3);
        for (Block& b : f.blocks) b.dc &= 0xff;
        const std::vector<uint8_t> whole = run_length_codes(f);
        f.words = 5;
        put(table_at, table());
        put(bits_at, encode(f));
        for (u32 i = 0; i < 0x4000; i += 2) ram_write16(out_at + i, guard);
        ram_write32(mdec_bs::limit_word, 0xffffff);
        EXPECT_EQ(call(ctx, mdec_bs_decode_addr, bits_at, out_at, table_at), 0u);
        EXPECT_EQ(ram_read32(out_at), (0x3800u << 16) | 5);
        EXPECT_EQ(get(out_at + 4, 20), std::vector<uint8_t>(whole.begin() + 4, whole.begin() + 24));
        for (u32 i = 24; i < 0x4000; i += 2) ASSERT_EQ(ram_read16(out_at + i), guard) << i;
    }
}

TEST(MdecBitstream, PackedTableExpandsToTheDecodeTable) {
    CpuContext* ctx = machine();
    const std::vector<uint8_t> packed = pack(table());
    ASSERT_LT(packed.size(), size_t(bits_at - mdec_bs::packed_table));
    put(mdec_bs::packed_table, packed);
    ram_write32(table_at + 0x11000, 0x5a5a5a5a);
    call(ctx, mdec_bs_table_build_addr, table_at);
    EXPECT_EQ(get(table_at, 0x11000), table());
    EXPECT_EQ(ram_read32(table_at + 0x11000), 0x5a5a5a5au);
}

TEST(MdecBitstream, EmptyPackedTableStillRunsTheXorPass) {
    CpuContext* ctx = machine();
    put(mdec_bs::packed_table, {0xff, 0xff});
    for (u32 i = 0; i < 0x11000; i += 2) ram_write16(table_at + i, u16(i * 7 + 1));
    call(ctx, mdec_bs_table_build_addr, table_at);
    std::vector<u16> want(0x8800);
    for (u32 i = 0; i < want.size(); ++i) want[i] = u16(2 * i * 7 + 1);
    for (u32 i = 4; i < want.size(); ++i) want[i] ^= want[i - 4];
    for (u32 i = 0; i < want.size(); ++i) ASSERT_EQ(ram_read16(table_at + 2 * i), want[i]) << i;
}

// Packed data without its end pair: the expansion stops at the table's size.
TEST(MdecBitstream, TableBuildStopsAtTheTableSize) {
    CpuContext* ctx = machine();
    std::vector<uint8_t> packed = {0x00, 0x11};        // one literal byte
    for (int i = 0; i < 400; ++i) packed.push_back(239);  // 240 bytes each, offset 1
    packed.insert(packed.begin() + 2, {0xf1, 0x00});      // offset 1
    put(mdec_bs::packed_table, packed);
    for (u32 i = 0; i < 64; i += 4) ram_write32(table_at + 0x11000 + i, 0x5a5a5a5a);
    call(ctx, mdec_bs_table_build_addr, table_at);
    for (u32 i = 0; i < 64; i += 4) ASSERT_EQ(ram_read32(table_at + 0x11000 + i), 0x5a5a5a5au) << i;
    EXPECT_EQ(ram_read16(table_at), 0x1111u);
}

TEST(MdecBitstream, EntriesHaveTheirNativesAtTheirAddresses) {
    machine();
    EXPECT_EQ(function_map_lookup(0x8009bd94), mdec_bs_size);
    EXPECT_EQ(function_map_lookup(0x8009c2cc), mdec_bs_limit_set);
    EXPECT_EQ(function_map_lookup(0x8009c2fc), mdec_bs_decode);
    EXPECT_EQ(function_map_lookup(0x8009c65c), mdec_bs_table_build);
}
