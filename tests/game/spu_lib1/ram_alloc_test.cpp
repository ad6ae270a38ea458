// Sound RAM in blocks: the table's set-up, allocation, freeing with its tidy
// pass, the in-use tests and the bank close; and a random run checked after
// every step against a model of the blocks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

using namespace spu_test;

namespace {

constexpr u32 none = 0xFFFFFFFF;
constexpr u32 table = seq_ram_table;
constexpr u32 free_mark = 0x80000000, tail_mark = 0x40000000;

struct Block {
    u32 word, size;
    bool operator==(const Block&) const = default;
};
using Table = std::vector<Block>;

void PrintTo(const Block& b, std::ostream* os) { *os << std::hex << "{" << b.word << ", " << b.size << "}"; }

// Entries 0 to the last index.
Table table_now() {
    Table t;
    for (s32 i = 0; i <= s32(ram_read32(spu_ram_table_last)); i++)
        t.push_back({ram_read32(table + 8 * i), ram_read32(table + 8 * i + 4)});
    return t;
}

CpuContext* table_machine(s32 limit = 32) {
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, spu_ram_table_init_addr, u32(limit), table), u32(limit));
    return ctx;
}

u32 alloc(CpuContext* ctx, u32 bytes) { return run(ctx, spu_ram_alloc_addr, bytes); }
void release(CpuContext* ctx, u32 addr) { run(ctx, spu_ram_free_addr, addr); }

}  // namespace

TEST(SpuRamTableInit, TheTailOverTheManagedAreaOrNothing) {
    CpuContext* ctx = started();
    for (u32 limit : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        ram_write32(table, 0x1234);
        EXPECT_EQ(run(ctx, spu_ram_table_init_addr, limit, table), 0u);
        EXPECT_EQ(ram_read32(table), 0x1234u);
        EXPECT_EQ(ram_read32(spu_ram_table), 0u);
    }
    EXPECT_EQ(run(ctx, spu_ram_table_init_addr, 32, table), 32u);
    EXPECT_EQ(table_now(), (Table{{tail_mark | 0x1010, 0x7EFF0}}));
    EXPECT_EQ(ram_read32(spu_ram_table_limit), 32u);
}

TEST(SpuRamAlloc, TakesFromTheTailRoundedToTheUnit) {
    CpuContext* ctx = table_machine();
    EXPECT_EQ(alloc(ctx, 0x1000), 0x1010u);
    EXPECT_EQ(table_now(), (Table{{0x1010, 0x1000}, {tail_mark | 0x2010, 0x7DFF0}}));
    EXPECT_EQ(alloc(ctx, 100), 0x2010u);
    EXPECT_EQ(alloc(ctx, 8), 0x2078u);
    EXPECT_EQ(table_now(), (Table{{0x1010, 0x1000}, {0x2010, 104}, {0x2078, 8}, {tail_mark | 0x2080, 0x7DF80}}));
    EXPECT_EQ(alloc(ctx, 0x7DF81), none);  // larger than the tail, no free block
    EXPECT_EQ(table_now().size(), 4u);
}

TEST(SpuRamFree, FreeBlocksAreReusedMergedAndFoldedIntoTheTail) {
    struct Case {
        const char* what;
        std::vector<u32> frees;      // of blocks 0-3 (0x1000 bytes each from 0x1010)
        std::vector<u32> requests;   // then taken
        std::vector<u32> answers;
        Table after;
    };
    const Case cases[] = {
        {"below the tail folds into it", {3}, {}, {}, {{0x1010, 0x1000}, {0x2010, 0x1000}, {0x3010, 0x1000},
                                                       {tail_mark | 0x4010, 0x7BFF0}}},
        {"between blocks stays free", {1}, {}, {}, {{0x1010, 0x1000}, {free_mark | 0x2010, 0x1000},
                                                    {0x3010, 0x1000}, {0x4010, 0x1000}, {tail_mark | 0x5010, 0x7AFF0}}},
        {"a smaller request takes the lowest free block that fits", {2, 1}, {0x800}, {0x2010},
         {{0x1010, 0x1000}, {0x2010, 0x800}, {free_mark | 0x2810, 0x1800}, {0x4010, 0x1000},
          {tail_mark | 0x5010, 0x7AFF0}}},
        {"a request of its size reuses the entry", {1}, {0x1000}, {0x2010},
         {{0x1010, 0x1000}, {0x2010, 0x1000}, {0x3010, 0x1000}, {0x4010, 0x1000}, {tail_mark | 0x5010, 0x7AFF0}}},
        {"touching frees join, lower first", {1, 2}, {}, {}, {{0x1010, 0x1000}, {free_mark | 0x2010, 0x2000},
                                                              {0x4010, 0x1000}, {tail_mark | 0x5010, 0x7AFF0}}},
        {"touching frees join, upper first", {2, 1}, {}, {}, {{0x1010, 0x1000}, {free_mark | 0x2010, 0x2000},
                                                              {0x4010, 0x1000}, {tail_mark | 0x5010, 0x7AFF0}}},
        {"touching the tail's neighbour joins the tail", {2, 3}, {}, {}, {{0x1010, 0x1000}, {0x2010, 0x1000},
                                                                         {tail_mark | 0x3010, 0x7CFF0}}},
        {"a larger request passes a small free block", {1}, {0x1800}, {0x5010},
         {{0x1010, 0x1000}, {free_mark | 0x2010, 0x1000}, {0x3010, 0x1000}, {0x4010, 0x1000}, {0x5010, 0x1800},
          {tail_mark | 0x6810, 0x797F0}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = table_machine();
        u32 blocks[4];
        for (u32& b : blocks) b = alloc(ctx, 0x1000);
        for (u32 f : c.frees) release(ctx, blocks[f]);
        for (size_t i = 0; i < c.requests.size(); i++) EXPECT_EQ(alloc(ctx, c.requests[i]), c.answers[i]) << c.what;
        EXPECT_EQ(table_now(), c.after) << c.what;
    }
}

TEST(SpuRamFree, AnAddressThatStartsNoBlockInUseChangesNothing) {
    CpuContext* ctx = table_machine();
    u32 a = alloc(ctx, 0x1000);
    alloc(ctx, 0x1000);
    alloc(ctx, 0x1000);
    release(ctx, 0x2010);
    Table before = table_now();
    for (u32 addr : {0x2010u, 0x1018u, 0x4010u, 0x80002010u, 0u}) {
        release(ctx, addr);
        EXPECT_EQ(table_now(), before) << std::hex << addr;
    }
    release(ctx, a);
    EXPECT_EQ(table_now(), (Table{{free_mark | 0x1010, 0x2000}, {0x3010, 0x1000}, {tail_mark | 0x4010, 0x7BFF0}}));
}

TEST(SpuRamAlloc, AFullTableServesOnlyFromFreeBlocks) {
    CpuContext* ctx = table_machine();
    for (u32 i = 0; i < 32; i++) EXPECT_EQ(alloc(ctx, 0x100), 0x1010 + 0x100 * i);
    EXPECT_EQ(ram_read32(spu_ram_table_last), 32u);
    EXPECT_EQ(alloc(ctx, 0x100), none);  // the tail has room but lies beyond the scan
    release(ctx, 0x1110);
    // A free block larger than the request goes whole: no entry is left for the rest.
    EXPECT_EQ(alloc(ctx, 0x80), 0x1110u);
    EXPECT_EQ(table_now()[1], (Block{0x1110, 0x80}));
    EXPECT_EQ(ram_read32(spu_ram_table_last), 32u);
}

// A request that rounds to 0 bytes would leave an entry of size 0, which the
// tidy pass deletes; the word read back would be neither an address nor -1.
TEST(SpuRamAlloc, ARequestRoundingToNothingIsRefusedAndChangesNothing) {
    CpuContext* ctx = table_machine();
    alloc(ctx, 0x1000);
    release(ctx, 0x1010);
    alloc(ctx, 0x800);
    Table before = table_now();
    for (u32 bytes : {0u, 1u, 7u, 0xFFFFFFF9u}) {
        EXPECT_EQ(alloc(ctx, bytes), none) << bytes;
        EXPECT_EQ(table_now(), before) << bytes;
    }
}

// The tail of size 0 that a request of the whole tail leaves stays at the last
// index, so scans and in-use walks still end there.
TEST(SpuRamAlloc, ARequestOfTheWholeTailKeepsAnEmptyTail) {
    CpuContext* ctx = table_machine();
    EXPECT_EQ(alloc(ctx, 0x1000), 0x1010u);
    EXPECT_EQ(alloc(ctx, 0x7DFF0), 0x2010u);
    EXPECT_EQ(table_now(), (Table{{0x1010, 0x1000}, {0x2010, 0x7DFF0}, {tail_mark | 0x80000, 0}}));
    EXPECT_EQ(alloc(ctx, 8), none);
    EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0xFFF0), 1u);
    ram_write32(table + 8 * 3, 0);  // a stale entry above the tail is never read
    release(ctx, 0x1010);
    EXPECT_EQ(table_now(), (Table{{free_mark | 0x1010, 0x1000}, {0x2010, 0x7DFF0}, {tail_mark | 0x80000, 0}}));
    release(ctx, 0x2010);
    EXPECT_EQ(table_now(), (Table{{tail_mark | 0x1010, 0x7EFF0}}));
    EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x202), 0u);
}

TEST(SpuRamInUse, ABlockInUseReachingTheAddressOrAbove) {
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x400), 0u);  // no table
    run(ctx, spu_ram_table_init_addr, 32, table);
    alloc(ctx, 0x1000);  // 0x1010-0x200F
    struct Case {
        u32 units, in_use;
    };
    for (Case c : {Case{0x400, 1}, Case{0x401, 1}, Case{0x402, 0}, Case{0x100, 1}, Case{0xFFF0, 0}}) {
        EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, c.units), c.in_use) << std::hex << c.units;
        EXPECT_EQ(run(ctx, spu_ram_in_use_from_bytes_addr, c.units * 8), c.in_use) << std::hex << c.units;
    }
    alloc(ctx, 0x1000);
    release(ctx, 0x2010 - 0x1000);  // free blocks are passed over
    EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x402), 1u);
    EXPECT_EQ(run(ctx, spu_ram_in_use_from_addr, 0x602), 0u);
}

TEST(SpuBankClose, FreesOnlyATransferredSlot) {
    CpuContext* ctx = table_machine();
    u32 a = alloc(ctx, 0x1000);
    for (u32 s = 0; s < 16; s++) {
        ram_write8(spu_bank_state + s, s == 3 ? 1 : 2);
        ram_write32(spu_bank_sram_addr + 4 * s, a);
    }
    ram_write16(spu_bank_count, 16);
    for (u32 slot : {16u, 0xFFFFFFFFu, 0x0013u, 5u}) {
        run(ctx, spu_bank_close_addr, slot);
        EXPECT_EQ(ram_read16(spu_bank_count), 16u) << slot;
    }
    run(ctx, spu_bank_close_addr, 0xABCD0003);  // bits 16-31 are not looked at
    EXPECT_EQ(ram_read8(spu_bank_state + 3), 0u);
    EXPECT_EQ(ram_read16(spu_bank_count), 15u);
    EXPECT_EQ(table_now(), (Table{{tail_mark | 0x1010, 0x7EFF0}}));
}

namespace {

// The blocks as a list in address order: what each step must leave.
struct Segment {
    u32 addr, size;
    bool free;
};

struct BlockModel {
    std::vector<Segment> segments;
    u32 tail_addr = 0x1010, tail_size = 0x7EFF0;
    s32 limit;

    explicit BlockModel(s32 l) : limit(l) {}

    u32 alloc(u32 bytes) {
        // Sizes below the unit round to 0; the others up to the unit, wrapping.
        u32 s = bytes < 8 ? 0 : (bytes + 7) & ~7u;
        if (s == 0) return none;
        for (s32 i = 0; i < limit; i++) {
            if (size_t(i) == segments.size()) {
                if (tail_size < s) return none;
                segments.push_back({tail_addr, s, false});
                tail_addr += s;
                tail_size -= s;
                return segments.back().addr;
            }
            Segment& g = segments[i];
            if (!g.free || g.size < s) continue;
            u32 addr = g.addr, rest = g.size - s;
            g = {addr, s, false};
            if (rest && s32(segments.size()) < limit) segments.insert(segments.begin() + i + 1, {addr + s, rest, true});
            normalise();
            return addr;
        }
        return none;
    }

    void release(u32 addr) {
        for (s32 i = 0; i < limit && size_t(i) < segments.size(); i++)
            if (!segments[i].free && segments[i].addr == addr) {
                segments[i].free = true;
                break;
            }
        normalise();
    }

    void normalise() {
        for (size_t i = 0; i + 1 < segments.size();) {
            Segment &a = segments[i], &b = segments[i + 1];
            if (a.free && b.free && a.addr + a.size == b.addr) {
                a.size += b.size;
                segments.erase(segments.begin() + i + 1);
            } else {
                i++;
            }
        }
        while (!segments.empty() && segments.back().free) {
            tail_addr = segments.back().addr;
            tail_size += segments.back().size;
            segments.pop_back();
        }
    }

    Table table() const {
        Table t;
        for (const Segment& g : segments) t.push_back({g.addr | (g.free ? free_mark : 0), g.size});
        t.push_back({tail_mark | tail_addr, tail_size});
        return t;
    }
};

}  // namespace

TEST(SpuRamAlloc, ARandomRunAgreesWithTheModelAfterEveryStep) {
    for (s32 limit : {32, 5}) {
        CpuContext* ctx = table_machine(limit);
        BlockModel model(limit);
        std::mt19937 rng(88 + limit);
        std::vector<u32> held;
        for (int step = 0; step < 3000; step++) {
            u32 pick = rng() % 100;
            if (pick < 50 || held.empty()) {
                u32 bytes = pick < 5 ? rng() % 9 : pick < 10 ? model.tail_size : pick < 40 ? 1 + rng() % 0x3000 : rng() % 0x30000;
                u32 got = alloc(ctx, bytes);
                ASSERT_EQ(got, model.alloc(bytes)) << "step " << step << " request " << bytes;
                if (got != none) held.push_back(got);
            } else if (pick < 95) {
                size_t i = rng() % held.size();
                release(ctx, held[i]);
                model.release(held[i]);
                held.erase(held.begin() + i);
            } else {
                u32 bogus = 0x1010 + 8 * (rng() % 0x10000);
                bool real = std::find(held.begin(), held.end(), bogus) != held.end();
                if (!real) {
                    release(ctx, bogus);
                    model.release(bogus);
                }
            }
            ASSERT_EQ(table_now(), model.table()) << "step " << step << " limit " << limit;
        }
    }
}
