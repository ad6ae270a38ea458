// Level script records: made into buckets and one list, found by level
// entry, run once per raising of their key and re-armed by the passes around
// the player list, which call the 60 Hz simulation's hook first; cleared.
#include <gtest/gtest.h>

#include "game/engine/heap.h"
#include "game/object_core/script_records.h"
#include "game/script/script_run.h"
#include "runtime/service_hooks.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;

namespace {

constexpr u32 buckets = 0x800fff90;
constexpr u32 all_records = 0x800ff630;
constexpr u32 entry_table = 0x80160000;  // pointers to the entries
constexpr u32 entries = 0x80161000;      // 16 bytes an entry

struct Ran {
    u32 script, entry, a2;
    u32 signalled, done;  // the record's flags while its script runs
    bool operator==(const Ran&) const = default;
};
void PrintTo(const Ran& r, std::ostream* os) {
    *os << std::hex << "{script 0x" << r.script << " entry 0x" << r.entry << " a2 " << r.a2 << " flags "
        << r.signalled << r.done << "}";
}

struct Scripts {
    std::vector<Ran> ran;
    u32 watched = 0;  // the record whose flags the double reads
};

CpuContext* records_machine(Scripts& s) {
    CpuContext* ctx = object_machine();
    for (u32 k = 0; k < 256; k++) ram_write32(buckets + 4 * k, 0);
    ram_write32(all_records, 0);
    seam_replace(script_run_addr, [&s](CpuContext* c) {
        s.ran.push_back({c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], ram_read8(s.watched + 4), ram_read8(s.watched + 5)});
    });
    return ctx;
}

u32 create(CpuContext* ctx, u32 key, u32 entry, u32 script) {
    return run(ctx, script_record_create_addr, key, entry, script);
}

u32 raise(CpuContext* ctx, u32 key) { return run(ctx, script_records_run_addr, key, 0x5555); }

// One game update: the begin pass, the keys raised, the end pass.
void update(CpuContext* ctx, std::initializer_list<u32> keys) {
    run(ctx, script_records_begin_pass_addr);
    for (u32 k : keys) raise(ctx, k);
    run(ctx, script_records_end_pass_addr);
}

std::vector<u32> chain(u32 head, u32 link) {
    std::vector<u32> out;
    for (u32 r = ram_read32(head); r != 0 && out.size() < 100; r = ram_read32(r + link)) out.push_back(r);
    return out;
}

// Hook calls with what the first record's signalled flag was at the time.
std::vector<std::pair<u32, u32>> hook_calls;

}  // namespace

TEST(ScriptRecords, CreateFillsTheRecordAndLinksItFirstInItsBucketAndTheList) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    const u32 r1 = create(ctx, 0x1234, 0x10007, 0x80170000);
    const u32 r2 = create(ctx, 0x5534, 8, 0x80170100);
    const u32 r3 = create(ctx, 0x12, 9, 0x80170200);
    EXPECT_EQ(ram_read32(r1 + 0), 0x80170000u);
    EXPECT_EQ(ram_read32(r1 + 4), 0u);   // signalled, done, unused, activations
    EXPECT_EQ(ram_read16(r1 + 8), 0);
    EXPECT_EQ(ram_read16(r1 + 10), 7);   // the index's low 16 bits
    EXPECT_EQ(ram_read32(r1 + 12), 0x1234u);
    EXPECT_EQ(chain(buckets + 4 * 0x34, 16), (std::vector<u32>{r2, r1}));
    EXPECT_EQ(chain(buckets + 4 * 0x12, 16), (std::vector<u32>{r3}));
    EXPECT_EQ(chain(all_records, 20), (std::vector<u32>{r3, r2, r1}));
}

TEST(ScriptRecords, CreateWithoutABlockLinksNothing) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    seam_replace(heap_alloc_addr, [](CpuContext* c) { c->r[kit::v0] = 0; });
    EXPECT_EQ(create(ctx, 0x34, 1, 0x80170000), 0u);
    EXPECT_EQ(ram_read32(buckets + 4 * 0x34), 0u);
    EXPECT_EQ(ram_read32(all_records), 0u);
}

TEST(ScriptRecords, ARaisedKeyRunsTheNewestRecordNotYetDone) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    const u32 old_one = create(ctx, 0x105, 1, 0x80170000);
    const u32 new_one = create(ctx, 0x105, 2, 0x80170100);
    const u32 neighbour = create(ctx, 0x205, 3, 0x80170200);  // same bucket, another key
    s.watched = new_one;
    EXPECT_EQ(raise(ctx, 0x105), new_one);
    EXPECT_EQ(s.ran, (std::vector<Ran>{{0x80170100, 2, 0, 1, 0}}));
    EXPECT_EQ(ram_read16(new_one + 4), 0x0101);
    EXPECT_EQ(ram_read16(old_one + 4), 0);  // not visited
    EXPECT_EQ(ram_read16(neighbour + 4), 0);
    s.watched = old_one;
    EXPECT_EQ(raise(ctx, 0x105), old_one);  // the newest is done: the next one runs
    EXPECT_EQ(s.ran.size(), 2u);
    EXPECT_EQ(raise(ctx, 0x105), 0u);       // both done: both marked, nothing runs
    EXPECT_EQ(s.ran.size(), 2u);
    EXPECT_EQ(ram_read16(neighbour + 4), 0);
}

TEST(ScriptRecords, AnUnknownKeyChangesNothing) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    const u32 r = create(ctx, 0x105, 1, 0x80170000);
    EXPECT_EQ(raise(ctx, 0x106), 0u);
    EXPECT_EQ(raise(ctx, 0x1105), 0u);
    EXPECT_EQ(ram_read32(r + 4), 0u);
    EXPECT_TRUE(s.ran.empty());
}

TEST(ScriptRecords, ThePassesMakeEachRaisingAnEdge) {
    struct Case {
        std::vector<bool> raised;  // per update
        size_t runs;
    };
    for (const Case& c : {Case{{true, false, true}, 2}, Case{{true, true, true}, 1}, Case{{true, false, false, true}, 2},
                          Case{{false, false}, 0}}) {
        Scripts s;
        CpuContext* ctx = records_machine(s);
        const u32 r = create(ctx, 0x42, 1, 0x80170000);
        s.watched = r;
        for (bool up : c.raised) {
            if (up) update(ctx, {0x42});
            else update(ctx, {});
        }
        EXPECT_EQ(s.ran.size(), c.runs);
    }
}

TEST(ScriptRecords, AKeyRaisedAfterTheEndPassIsReArmedAtTheNextUpdatesEnd) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    const u32 r = create(ctx, 0x42, 1, 0x80170000);
    update(ctx, {0x42});
    raise(ctx, 0x42);  // outside the passes: done stays, signalled set
    EXPECT_EQ(ram_read16(r + 4), 0x0101);
    update(ctx, {});
    EXPECT_EQ(ram_read16(r + 4), 0);
    update(ctx, {0x42});
    EXPECT_EQ(s.ran.size(), 2u);
}

TEST(ScriptRecords, ThePassesCallTheHookFirstWithTheirArgument) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    const u32 r = create(ctx, 0x42, 1, 0x80170000);
    hook_calls.clear();
    service_hooks.sim60_hook_list_pass = [](u32 pass) {
        hook_calls.push_back({pass, ram_read16(ram_read32(all_records) + 4)});
    };
    raise(ctx, 0x42);             // signalled and done
    update(ctx, {});              // the hook sees the flags before each pass changes them
    EXPECT_EQ(hook_calls, (std::vector<std::pair<u32, u32>>{{0, 0x0101}, {1, 0x0100}}));
    EXPECT_EQ(ram_read16(r + 4), 0);
    hook_calls.clear();
    ram_write32(all_records, 0);
    service_hooks.sim60_hook_list_pass = [](u32 pass) { hook_calls.push_back({pass, 0}); };
    update(ctx, {});  // no records: the hook is still called
    EXPECT_EQ(hook_calls, (std::vector<std::pair<u32, u32>>{{0, 0}, {1, 0}}));
}

TEST(ScriptInstanceFind, FindsTheNewestRecordOfAWaitingScriptsEntry) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    ram_write32(0x800ff624, entry_table);
    const s16 kinds[4] = {6, 2, 6, 6};
    for (u32 i = 0; i < 4; i++) {
        ram_write32(entry_table + 4 * i, entries + 16 * i);
        ram_write16(entries + 16 * i, u16(kinds[i]));
    }
    // An entry 0xffff that is a waiting script with a record: never looked at.
    ram_write32(entry_table + 4 * 0xffff, entries + 0x100);
    ram_write16(entries + 0x100, 6);
    create(ctx, 1, 0, 0x80170000);
    create(ctx, 2, 1, 0x80170000);  // entry 1 is of kind 2
    create(ctx, 3, 0xffff, 0x80170000);
    const u32 c = create(ctx, 4, 0, 0x80170000);
    struct Case {
        u32 index, found;
    };
    for (const Case k : {Case{0, c}, Case{1, 0}, Case{2, 0}, Case{0xffff, 0}}) {
        EXPECT_EQ(run(ctx, script_instance_find_addr, k.index), k.found) << k.index;
    }
}

TEST(ScriptRecords, ClearFreesEveryRecordAndEmptiesTheBuckets) {
    Scripts s;
    CpuContext* ctx = records_machine(s);
    ram_write32(0x800ff624, entry_table);
    ram_write32(entry_table, entries);
    ram_write16(entries, 6);
    const u32 used = heap_test::in_use(0);
    for (u32 k = 0; k < 5; k++) create(ctx, 0x100 * k + 0x42 + k % 2, 0, 0x80170000);
    EXPECT_GT(heap_test::in_use(0), used);
    run(ctx, script_records_clear_addr);
    EXPECT_EQ(heap_test::in_use(0), used);
    EXPECT_EQ(ram_read32(all_records), 0u);
    for (u32 k = 0; k < 256; k++) EXPECT_EQ(ram_read32(buckets + 4 * k), 0u) << k;
    EXPECT_EQ(raise(ctx, 0x42), 0u);
    EXPECT_EQ(run(ctx, script_instance_find_addr, 0), 0u);
    update(ctx, {0x42});
    EXPECT_TRUE(s.ran.empty());
}
