// Packet chain compaction: runs of packets without command words unlinked,
// the head kept, the last packet's rule, the length bytes kept, no packet
// moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/math/ot_compact.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;

namespace {

constexpr u32 base = 0x800b0000;
constexpr u32 end_link = 0x00ffffff;

// A chain of packets, the head first, with the given lengths (0 = empty) at
// scattered places; returns their tag addresses. The last links 0xffffff.
std::vector<u32> chain_lay_out(const std::vector<u32>& lengths, std::mt19937& rng) {
    std::vector<u32> at;
    for (u32 i = 0; i < lengths.size(); i++) at.push_back(base + 1024 * i);
    std::shuffle(at.begin() + 1, at.end(), rng);
    for (u32 i = 0; i < at.size(); i++) {
        const u32 link = i + 1 < at.size() ? at[i + 1] & 0x00ffffff : end_link;
        ram_write32(at[i], lengths[i] << 24 | link);
        for (u32 k = 1; k <= lengths[i]; k++) ram_write32(at[i] + 4 * k, 0x11110000 + k);
    }
    return at;
}

// The tags by the rule: the head and every packet with content but the last
// are kept and linked in order; the last packet stays at the end only when
// no empty packet comes right before it (the head counting as kept).
std::vector<u32> tags_model(const std::vector<u32>& lengths, const std::vector<u32>& at) {
    std::vector<u32> tags;
    for (u32 i = 0; i < at.size(); i++) tags.push_back(ram_read32(at[i]));
    const u32 last = u32(at.size()) - 1;
    std::vector<u32> kept = {0};
    for (u32 i = 1; i < last; i++)
        if (lengths[i] != 0) kept.push_back(i);
    const bool last_kept = last == 0 || last == kept.back() + 1;
    if (last_kept && last > 0) kept.push_back(last);
    for (u32 k = 0; k + 1 < kept.size(); k++)
        tags[kept[k]] = (tags[kept[k]] & 0xff000000u) | (at[kept[k + 1]] & 0x00ffffff);
    if (!last_kept) tags[kept.back()] |= end_link;
    return tags;
}

}  // namespace

TEST(OtCompact, ChainsAgainstTheRule) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60134);
    const std::vector<std::vector<u32>> chains = {
        {3, 4, 5, 2},           // no empty packets: unchanged
        {0, 0, 0, 4, 0, 3, 2},  // an empty head stays; its run is skipped
        {2, 0, 0, 5, 0, 0, 7},  // the last after empties: dropped, the chain ends at 5
        {2, 0, 5, 6},           // the last after content: kept
        {0, 9},                 // the head and the last
        {0, 0},
        {4, 0},
        {0, 0, 0, 0, 0},        // all empty: the head ends the chain
        {255, 0, 1, 0, 255},
    };
    for (const auto& lengths : chains) {
        const auto at = chain_lay_out(lengths, rng);
        const auto expected = tags_model(lengths, at);
        run(ctx, ot_compact_addr, at[0]);
        for (u32 i = 0; i < at.size(); i++) EXPECT_EQ(ram_read32(at[i]), expected[i]) << "packet " << i;
        for (u32 i = 0; i < at.size(); i++)
            for (u32 k = 1; k <= lengths[i]; k++) EXPECT_EQ(ram_read32(at[i] + 4 * k), 0x11110000 + k);
    }
    for (int round = 0; round < 200; round++) {
        std::vector<u32> lengths(2 + rng() % 30);
        for (u32& n : lengths) n = rng() % 3 == 0 ? 0 : rng() % 12;
        const auto at = chain_lay_out(lengths, rng);
        const auto expected = tags_model(lengths, at);
        run(ctx, ot_compact_addr, at[0]);
        for (u32 i = 0; i < at.size(); i++) ASSERT_EQ(ram_read32(at[i]), expected[i]) << round << " packet " << i;
    }
}

// An ordering table as the frame records hold one: 4,096 entries linked from
// the last to the first, a few with primitives. After compaction the walk
// from the head visits only the primitives, in the same order.
TEST(OtCompact, AnOrderingTableWithPrimitives) {
    CpuContext* ctx = math_machine();
    constexpr u32 table = 0x800c0000, prim = 0x800d0000;
    for (u32 i = 0; i < 4096; i++) ram_write32(table + 4 * i, i == 0 ? end_link : (table + 4 * (i - 1)) & 0x00ffffff);
    const u32 used[] = {4095, 3000, 17, 1};
    for (u32 n = 0; n < 4; n++) {
        const u32 entry = table + 4 * used[n], p = prim + 32 * n;
        ram_write32(p, 3u << 24 | (ram_read32(entry) & 0x00ffffff));
        ram_write32(entry, p & 0x00ffffff);
    }
    run(ctx, ot_compact_addr, table + 4 * 4095);
    std::vector<u32> walk;
    for (u32 at = table + 4 * 4095;;) {
        walk.push_back(at);
        const u32 link = ram_read32(at) & 0x00ffffff;
        if (link == end_link) break;
        at = link | 0x80000000u;
    }
    // The head, the four primitives, and entry 0 (the last packet), which the
    // primitive of entry 1 links to directly.
    EXPECT_EQ(walk, (std::vector<u32>{table + 4 * 4095, prim, prim + 32, prim + 64, prim + 96, table}));
    // With entry 1 empty too, entry 0 follows an empty run and is dropped.
    ram_write32(table + 4, table & 0x00ffffff);
    ram_write32(prim + 64, 3u << 24 | ((table + 4) & 0x00ffffff));
    run(ctx, ot_compact_addr, table + 4 * 4095);
    EXPECT_EQ(ram_read32(prim + 64), 3u << 24 | end_link);
}
