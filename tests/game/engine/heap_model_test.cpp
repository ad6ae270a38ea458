// The game heap under a long random sequence of allocations, frees and
// shrinks, checked after every step against a simple model: each pool a map
// of blocks that tile it, first fit, split and coalescing; the small records a
// stack. The check covers the free lists, the headers and stamps, the bytes in
// use, the low-memory flag, the contents of every live block and the checked
// references of live and freed blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "tests/game/engine/heap_machine.h"

namespace {

using namespace heap_test;

struct Block {
    u32 size;
    bool free;
    u32 stamp;
};

struct PoolModel {
    u32 start = 0, end = 0;
    std::map<u32, Block> blocks;  // by header address; together they tile the pool
    u32 in_use = 0;

    // Joins a free block with free neighbours; returns which sides joined.
    std::pair<bool, bool> coalesce(std::map<u32, Block>::iterator it) {
        bool next_joined = false, prev_joined = false;
        auto next = std::next(it);
        if (next != blocks.end() && next->second.free) {
            it->second.size += next->second.size + 8;
            blocks.erase(next);
            next_joined = true;
        }
        if (it != blocks.begin() && std::prev(it)->second.free) {
            std::prev(it)->second.size += it->second.size + 8;
            blocks.erase(it);
            prev_joined = true;
        }
        return {prev_joined, next_joined};
    }
};

struct Coverage {
    int failures = 0, splits = 0, whole = 0, record_overflows = 0, joins_prev = 0, joins_next = 0, shrinks = 0;
    bool low[2] = {};
};

struct HeapModel {
    PoolModel pools[2];
    std::vector<u32> free_records;          // top of the stack at the back
    std::map<u32, Block> records;           // live records by header
    u32 stamp = 0;
    Coverage seen;

    HeapModel() {
        pools[0].start = pool0_start;
        pools[0].end = pools[1].start = pool0_start + pool0_size;
        pools[1].end = pool1_end;
        for (PoolModel& p : pools) p.blocks[p.start] = {p.end - p.start - 8, true, 0};
        for (u32 i = heap::record_count; i-- > 0;) free_records.push_back(heap::records + i * heap::record_size);
    }

    u32 alloc(u32 request, s32 selector) {
        stamp = (stamp + 1) & 0x7fffffff;
        u32 size = (request + 3) & ~3u;
        if (selector == -1 && size <= 160) {
            if (!free_records.empty()) {
                u32 h = free_records.back();
                free_records.pop_back();
                records[h] = {size, false, stamp};
                return h + 8;
            }
            seen.record_overflows++;
        }
        PoolModel& pool = pools[selector == 1 ? 1 : 0];
        for (auto& [h, b] : pool.blocks) {
            if (!b.free || b.size < size) continue;
            if (size + 8 < b.size) {
                pool.blocks[h + 8 + size] = {b.size - size - 8, true, 0};
                b.size = size;
                seen.splits++;
            } else {
                seen.whole++;
            }
            b.free = false;
            b.stamp = stamp;
            pool.in_use += b.size + 8;
            return h + 8;
        }
        seen.failures++;
        return 0;
    }

    void free(u32 payload, s32 kind) {
        u32 h = payload - 8;
        if (kind == -1) {
            records.erase(h);
            free_records.push_back(h);
            return;
        }
        PoolModel& pool = pools[kind];
        auto it = pool.blocks.find(h);
        pool.in_use -= it->second.size + 8;
        it->second.free = true;
        auto [prev, next] = pool.coalesce(it);
        seen.joins_prev += prev;
        seen.joins_next += next;
    }

    void shrink(u32 payload, u32 n, s32 kind) {
        Block& b = pools[kind].blocks[payload - 8];
        if (b.size <= 8 || n >= b.size - 8) return;
        pools[kind].in_use -= b.size - n;
        auto tail = pools[kind].blocks.insert({payload + n, {b.size - n - 8, true, 0}}).first;
        b.size = n;
        pools[kind].coalesce(tail);
        seen.shrinks++;
    }

    // Compares the heap's words and headers with the model.
    void check() {
        for (u32 p = 0; p < 2; p++) {
            SCOPED_TRACE(testing::Message() << "pool " << p);
            const PoolModel& pool = pools[p];
            std::vector<std::pair<u32, u32>> frees;
            u32 at = pool.start;
            for (const auto& [h, b] : pool.blocks) {
                ASSERT_EQ(h, at) << "blocks do not tile the pool";
                at = h + 8 + b.size;
                if (b.free) {
                    frees.push_back({h, b.size});
                } else {
                    ASSERT_EQ(ram_read32(h), b.stamp) << std::hex << h;
                    ASSERT_EQ(ram_read32(h + 4), b.size << 4 | p) << std::hex << h;
                }
            }
            ASSERT_EQ(at, pool.end);
            ASSERT_EQ(free_list(p), frees);
            ASSERT_EQ(in_use(p), pool.in_use);
        }
        bool low = pools[0].in_use >= threshold;
        ASSERT_EQ(ram_read32(heap::low_memory), low ? 1u : 0u);
        seen.low[low] = true;
        ASSERT_EQ(ram_read32(heap::stamp_counter), stamp);
        std::vector<u32> stack;
        for (u32 r = ram_read32(heap::free_records); r != 0 && stack.size() <= 100; r = ram_read32(r)) stack.push_back(r);
        ASSERT_EQ(stack, std::vector<u32>(free_records.rbegin(), free_records.rend()));
        for (const auto& [h, b] : records) {
            ASSERT_EQ(ram_read32(h), b.stamp);
            ASSERT_EQ(ram_read32(h + 4), b.size << 4 | 0xf);
        }
    }
};

struct Live {
    u32 payload;
    s32 kind;
    u32 filled;  // bytes of the payload holding the pattern
    u32 ref;     // a checked reference to it
    u32 seen;    // what the reference gives: the payload, or 0 for an empty block
};

// Payload bytes with bit 7 set: no word of them can pass for a stamp.
u8 pattern(u32 payload, u32 i) { return u8(0x80 | (((payload >> 3) + i * 7) & 0x7f)); }

void fill(const Live& l) {
    for (u32 i = 0; i < l.filled; i++) ram_write8(l.payload + i, pattern(l.payload, i));
}

bool intact(const Live& l) {
    for (u32 i = 0; i < l.filled; i++)
        if (ram_read8(l.payload + i) != pattern(l.payload, i)) return false;
    return true;
}

u32 request_size(std::mt19937& rng) {
    u32 r = rng() % 100;
    if (r < 65) return rng() % 257;
    if (r < 95) return 257 + rng() % 8000;
    return 8192 + rng() % 57000;
}

}  // namespace

TEST(HeapModel, RandomAllocateFreeShrinkMatchesTheModel) {
    CpuContext* ctx = heap_machine();
    HeapModel model;
    model.check();
    std::mt19937 rng(2024);
    std::vector<Live> live;
    std::vector<std::pair<u32, u32>> dead;  // {payload, stamp} of freed blocks
    constexpr u32 refs = 0x80100000;        // one reference slot per allocation
    constexpr u32 probe = 0x800fff00;
    u32 next_ref = refs;

    auto free_one = [&](size_t i) {
        Live l = live[i];
        live.erase(live.begin() + long(i));
        ASSERT_TRUE(intact(l)) << "a live block was overwritten: " << std::hex << l.payload;
        u32 stamp = stamp_of(l.payload);
        heap_free(ctx, l.payload);
        model.free(l.payload, l.kind);
        dead.push_back({l.payload, stamp});
        EXPECT_EQ(ref_get(ctx, l.ref), 0u);
        EXPECT_EQ(ram_read32(l.ref), 0u);
    };

    for (int step = 0; step < 3000; step++) {
        SCOPED_TRACE(step);
        u32 r = rng() % 100;
        if (r < 56 || live.empty()) {
            s32 selector = r % 4 == 0 ? 1 : r % 4 == 1 ? -1 : 0;
            u32 size = selector == -1 ? rng() % 200 : request_size(rng);
            u32 p = heap_alloc(ctx, size, selector);
            ASSERT_EQ(p, model.alloc(size, selector));
            if (p != 0) {
                // A reference takes only blocks of 4 bytes or more.
                Live l{p, kind_of(p), (size + 3) & ~3u, next_ref, size_of(p) >= 4 ? p : 0};
                next_ref += 8;
                fill(l);
                EXPECT_EQ(ref_set(ctx, l.ref, p), l.ref);
                live.push_back(l);
            }
        } else if (r < 93) {
            ASSERT_NO_FATAL_FAILURE(free_one(rng() % live.size()));
        } else {
            Live& l = live[rng() % live.size()];
            if (l.kind == -1) continue;
            u32 n = (rng() % (size_of(l.payload) / 4 + 1)) * 4;
            heap_shrink(ctx, l.payload, n);
            model.shrink(l.payload, n, l.kind);
            l.filled = std::min(l.filled, n);
        }
        ASSERT_NO_FATAL_FAILURE(model.check());
        // Live references hold; those of freed blocks find nothing, also
        // after their memory has been joined and handed out again.
        for (size_t i = live.size() > 8 ? live.size() - 8 : 0; i < live.size(); i++)
            ASSERT_EQ(ref_get(ctx, live[i].ref), live[i].seen);
        for (size_t i = dead.size() > 32 ? dead.size() - 32 : 0; i < dead.size(); i++) {
            ram_write32(probe, dead[i].first);
            ram_write32(probe + 4, dead[i].second);
            ASSERT_EQ(ref_get(ctx, probe), 0u) << std::hex << dead[i].first;
        }
    }
    // Freeing everything, in any order, leaves each pool one free block again.
    std::shuffle(live.begin(), live.end(), rng);
    while (!live.empty()) ASSERT_NO_FATAL_FAILURE(free_one(live.size() - 1));
    model.check();
    for (u32 p = 0; p < 2; p++) {
        EXPECT_EQ(free_list(p), (std::vector<std::pair<u32, u32>>{
                                    {model.pools[p].start, model.pools[p].end - model.pools[p].start - 8}}));
        EXPECT_EQ(in_use(p), 0u);
    }
    EXPECT_EQ(ram_read32(heap::low_memory), 0u);

    // The sequence went through every path it is meant to check.
    const Coverage& seen = model.seen;
    EXPECT_GT(seen.failures, 0);
    EXPECT_GT(seen.splits, 0);
    EXPECT_GT(seen.whole, 0);
    EXPECT_GT(seen.record_overflows, 0);
    EXPECT_GT(seen.joins_prev, 0);
    EXPECT_GT(seen.joins_next, 0);
    EXPECT_GT(seen.shrinks, 0);
    EXPECT_TRUE(seen.low[0] && seen.low[1]);
}
