// Loading test-built level files with the disc, the heap and the spawning
// callees as recording doubles: relocation, the cut after the closing entry,
// checkpoint names before the start scripts, and what each kind creates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/log.h"
#include "runtime/test_seam.h"
#include "tests/game/script/level_file.h"
#include "tests/game/startup/startup_machine.h"

using namespace level_test;

namespace {

constexpr u32 level_load = 0x80063f4c;
constexpr u32 level_free = 0x80063f20;
constexpr u32 block = 0x80120000;
constexpr u32 name_at = 0x80101000;
constexpr u32 zeroed_blocks = 0x80150000;
constexpr u32 lobj_block = 0x80160000;

struct Fatal {
    std::string message;
};

// The doubles and what they saw, in call order.
struct Level {
    std::vector<u8> file;
    std::vector<std::string> events;
    std::string file_name;
    u32 zeroed_next = zeroed_blocks;
    bool zeroed_fails = false;
    bool lobj_fails = false;
    u32 spawned = 0;  // what object_spawn answers
};

std::string text(u32 addr) {
    std::string s;
    for (u32 i = 0; i < 64 && ram_read8(addr + i); i++) s += char(ram_read8(addr + i));
    return s;
}

std::string ev(const char* what, std::initializer_list<u32> args) {
    std::string s = what;
    for (u32 a : args) s += " " + std::to_string(s32(a));
    return s;
}

CpuContext* level_machine(Level& lv) {
    CpuContext* ctx = startup_reset();
    const char suffix[] = ".LEV";
    for (u32 i = 0; i < sizeof suffix; i++) ram_write8(0x800ff634 + i, u8(suffix[i]));
    seam_replace(0x8006b04c, [&lv](CpuContext* c) {  // cd_file_find
        lv.file_name = text(c->r[4]);
        c->r[2] = lv.file.empty() ? 0 : u32((lv.file.size() + 2047) & ~size_t(2047));
    });
    seam_replace(0x8006b864, [&lv](CpuContext* c) {  // heap_alloc
        lv.events.push_back(ev("alloc", {c->r[4], c->r[5], c->r[6]}));
        c->r[2] = block;
    });
    seam_replace(0x8006b234, [&lv](CpuContext* c) { lay(c->r[4], lv.file); });  // cd_file_read
    seam_replace(0x8006b44c, [&lv](CpuContext*) { lv.events.push_back("wait"); });
    seam_replace(0x8006bd14, [&lv](CpuContext* c) { lv.events.push_back(ev("shrink", {c->r[4] - block, c->r[5]})); });
    seam_replace(0x8006bc20, [&lv](CpuContext* c) { lv.events.push_back(ev("free", {c->r[4] - block})); });
    seam_replace(0x8006ee2c, [&lv](CpuContext*) { lv.events.push_back("model_sets_reset"); });
    seam_replace(0x8006541c, [&lv](CpuContext* c) {  // script_run
        lv.events.push_back(ev("script", {c->r[4] - block, c->r[5], c->r[6], ram_read32(0x800ff620),
                                          ram_read32(0x800ff618)}));
    });
    seam_replace(0x80063b5c, [&lv](CpuContext* c) {  // script_record_create
        lv.events.push_back(ev("record", {c->r[4], c->r[5], c->r[6] == 0x800ff640 ? 0 : c->r[6] - block}));
    });
    seam_replace(0x800641e8, [&lv](CpuContext* c) {  // object_spawn
        lv.events.push_back(ev("spawn", {c->r[4]}));
        c->r[2] = lv.spawned;
    });
    seam_replace(0x8002fed8, [&lv](CpuContext* c) {  // heap_alloc_zeroed
        if (lv.zeroed_fails) {
            c->r[2] = 0;
            return;
        }
        for (u32 i = 0; i < c->r[4]; i += 4) ram_write32(lv.zeroed_next + i, 0);
        c->r[2] = lv.zeroed_next;
        lv.zeroed_next += 0x40;
    });
    seam_replace(0x80032dc0, [&lv](CpuContext* c) {  // lobj_alloc
        lv.events.push_back(ev("lobj_alloc", {c->r[4], ram_read32(0x800ff3ac)}));
        c->r[2] = lv.lobj_fails ? 0 : lobj_block;
    });
    seam_replace(0x8001c8e8, [&lv](CpuContext* c) {  // the level effect's init
        std::string s = ev("effect", {c->r[4] - lobj_block, c->r[6], c->r[7]});
        for (u32 k = 0; k < 9; k++) s += " " + std::to_string(ram_read32(c->r[29] + 16 + 4 * k));
        s += " at " + std::to_string(s32(ram_read32(c->r[5]))) + "," + std::to_string(s32(ram_read32(c->r[5] + 4)));
        lv.events.push_back(s);
    });
    return ctx;
}

void load(CpuContext* ctx, const std::string& name) {
    for (u32 i = 0; i <= name.size(); i++) ram_write8(name_at + i, i < name.size() ? u8(name[i]) : 0);
    run(ctx, level_load, name_at);
}

// The triggers on the list, first to last: {entry, health, x}.
std::vector<std::string> triggers() {
    std::vector<std::string> out;
    for (u32 t = ram_read32(0x800ff7dc); t && out.size() < 16; t = ram_read32(t + 20))
        out.push_back(ev("trigger", {ram_read16(t + 4), u32(s32(s16(ram_read16(t + 6)))), ram_read32(t + 8) >> 12}));
    return out;
}

}  // namespace

TEST(LevelLoad, RelocatesTheTableAndCutsTheBlockAfterTheClosingEntry) {
    Level lv;
    LevelFile f;
    f.add([](Writer& w) { w.h(3).list({}).position(1, 2, 3); });
    f.add([](Writer& w) { w.h(1000).list({}).position(0, 0, 0); });
    f.add([](Writer& w) { w.h(255); });
    lv.file = f.build({24, 30, 40});
    lv.file.resize(3000, 0xee);
    CpuContext* ctx = level_machine(lv);
    load(ctx, "CITY1");
    EXPECT_EQ(lv.file_name, "CITY1.LEV");
    EXPECT_EQ(ram_read32(0x800ff61c), block);
    EXPECT_EQ(ram_read32(0x800ff624), block + 12);
    EXPECT_EQ(ram_read32(0x800ff628), 3u);
    EXPECT_EQ(ram_read32(block + 12), block + 24);
    EXPECT_EQ(ram_read32(block + 16), block + 30);
    EXPECT_EQ(ram_read32(block + 20), block + 40);
    EXPECT_EQ(lv.events, (std::vector<std::string>{"alloc 4096 0 1", "wait", "shrink 0 44", "model_sets_reset"}));
    EXPECT_EQ(ram_read32(0x800ff620), 0xffffu);
}

TEST(LevelLoad, KeepsTheWholeBlockWithoutAClosingEntryAndDoesNothingForNoEntries) {
    {
        Level lv;
        LevelFile f;
        f.add([](Writer& w) { w.h(3).list({}).position(1, 2, 3); });
        lv.file = f.build();
        CpuContext* ctx = level_machine(lv);
        load(ctx, "A");
        EXPECT_EQ(lv.events, (std::vector<std::string>{"alloc 2048 0 1", "wait", "model_sets_reset"}));
    }
    {
        Level lv;
        LevelFile f;
        lv.file = f.build();
        CpuContext* ctx = level_machine(lv);
        ram_write32(0x800ff618, 5);
        load(ctx, "A");
        EXPECT_EQ(ram_read32(0x800ff628), 0u);
        EXPECT_EQ(ram_read32(0x800ff618), 0u);
        EXPECT_EQ(lv.events, (std::vector<std::string>{"alloc 2048 0 1", "wait", "model_sets_reset"}));
    }
}

TEST(LevelLoad, CollectsNamesThenRunsStartScriptsInOrderBeforeAnySpawn) {
    Level lv;
    LevelFile f;
    f.add([](Writer& w) { w.h(1).h(7).h(0).list({}).flags({1}).position(0, 0, 0); });       // 0
    f.add([](Writer& w) { w.h(4).h(0xffff); });                                            // 1
    f.add([](Writer& w) { w.h(8).list({}).position(5, 6, 7).h(0).h(0).h(0).text("GATE").h(0xffff); });  // 2
    f.add([](Writer& w) { w.h(4).h(0xffff); });                                            // 3
    f.add([](Writer& w) { w.h(8).list({1}).position(1, 1, 1).h(0).h(0).h(0).text("Yard").h(0xffff); });  // 4
    lv.file = f.build();
    CpuContext* ctx = level_machine(lv);
    ram_write32(0x800ff620, 2);
    load(ctx, "L");
    const auto& o = f.offsets;
    ASSERT_EQ(ram_read32(0x800ff618), 2u);
    EXPECT_EQ(text(ram_read32(0x800a71fc)), "GATE");
    EXPECT_EQ(text(ram_read32(0x800a7200)), "Yard");
    EXPECT_EQ(lv.events, (std::vector<std::string>{
                             "alloc 2048 0 1", "wait", "model_sets_reset",
                             ev("script", {o[1] + 2, 1, 1, 0xffff, 2}),
                             ev("script", {o[3] + 2, 3, 1, 0xffff, 2}),
                             "spawn 0",
                         }));
}

TEST(LevelLoad, EachKindCreatesWhatItHoldsFromTheStart) {
    Level lv;
    LevelFile f;
    f.add([](Writer& w) { w.h(1).h(7).h(0).list({}).flags({2, 4}).position(0, 0, 0); });   // 0 not spawned
    f.add([](Writer& w) { w.h(1).h(7).h(0).list({3}).flags({4, 1}).position(0, 0, 0); });  // 1 spawned
    f.add([](Writer& w) { w.h(7).h(7).h(0).list({}).flags({1}).position(9, 0, 0); });      // 2 trigger
    f.add([](Writer& w) { w.h(7).h(7).h(0).list({}).flags({2}).position(9, 0, 0); });      // 3 none
    f.add([](Writer& w) { w.h(5).h(0).list({}).position(5, 0, 0).h(2); });                  // 4 mode 2: none
    f.add([](Writer& w) { w.h(5).h(0).list({}).position(6, 0, 0).h(1); });                  // 5 mode 1: trigger
    f.add([](Writer& w) { w.h(6).list({}).pad().w(0x1234).h(0xffff); });                    // 6 record, own script
    f.add([](Writer& w) { w.h(2).list({1, 2}).pad().w(0x55); });                            // 7 record, fixed script
    f.add([](Writer& w) { w.h(9).list({1}).pad().w(0x66); });                               // 8
    f.add([](Writer& w) { w.h(500).pad().w(3).w(4).w(5).h(1).h(2).h(3).h(4)
                              .h(0x1105).h(0x2206).h(0x3307).h(0x4408).h(0x5509).h(0x660a); });  // 9 effect
    for (u16 kind : {3, 8, 10, 501, 1000, 1001}) f.add([kind](Writer& w) { w.h(kind).list({}).position(0, 0, 0).h(0).h(0).h(0).text("X"); });
    f.add([](Writer& w) { w.h(255); });
    lv.file = f.build();
    CpuContext* ctx = level_machine(lv);
    load(ctx, "L");
    const auto& o = f.offsets;
    const u32 id6 = ((o[6] + 4) + 3) & ~3u;
    EXPECT_EQ(lv.events, (std::vector<std::string>{
                             "alloc 2048 0 1", "wait", ev("shrink", {0, (o[16] + 5) & ~3u}), "model_sets_reset",
                             "spawn 1",
                             ev("record", {0x1234, 6, id6 + 4}),
                             ev("record", {0x55, 7, 0}),
                             ev("record", {0x66, 8, 0}),
                             "lobj_alloc 100 0",
                             "effect 0 9 1 2 3 4 5 6 7 8 9 10 at 12288,16384",
                         }));
    EXPECT_EQ(ram_read32(0x800ff3ac), 1u);
    EXPECT_EQ(triggers(), (std::vector<std::string>{"trigger 5 -1 6", "trigger 2 -1 9"}));
}

TEST(LevelLoad, AllocationsThatComeBackEmptyCreateNothingAndTheSideWordIsRestored) {
    Level lv;
    lv.zeroed_fails = true;
    lv.lobj_fails = true;
    LevelFile f;
    f.add([](Writer& w) { w.h(7).h(7).h(0).list({}).flags({1}).position(9, 0, 0); });
    f.add([](Writer& w) { w.h(500).pad().w(3).w(4).w(5).h(1).h(2).h(3).h(4).h(5).h(6).h(7).h(8).h(9).h(10); });
    lv.file = f.build();
    CpuContext* ctx = level_machine(lv);
    load(ctx, "L");
    EXPECT_TRUE(triggers().empty());
    EXPECT_EQ(lv.events.back(), "lobj_alloc 100 0");
    EXPECT_EQ(ram_read32(0x800ff3ac), 1u);
}

TEST(LevelLoad, MoreThanTwentyCheckpointsKeepTheFirstTwenty) {
    Level lv;
    LevelFile f;
    for (int i = 0; i < 23; i++)
        f.add([i](Writer& w) { w.h(8).list({}).position(0, 0, 0).h(0).h(0).h(0).text("C" + std::to_string(i)); });
    lv.file = f.build();
    CpuContext* ctx = level_machine(lv);
    ram_write32(0x800a71fc + 80, 0xabcdef01);  // the word after the names stays
    load(ctx, "L");
    EXPECT_EQ(ram_read32(0x800ff618), 20u);
    EXPECT_EQ(text(ram_read32(0x800a71fc + 76)), "C19");
    EXPECT_EQ(ram_read32(0x800a71fc + 80), 0xabcdef01u);
}

TEST(LevelLoad, ALongNameIsCutToTheFileNameBuffer) {
    Level lv;
    LevelFile f;
    lv.file = f.build();
    CpuContext* ctx = level_machine(lv);
    load(ctx, std::string(40, 'N'));
    EXPECT_EQ(lv.file_name, std::string(31, 'N'));
    load(ctx, std::string(29, 'N'));
    EXPECT_EQ(lv.file_name, std::string(29, 'N') + ".L");
}

TEST(LevelLoad, AFileNotOnTheDiscOrLeavingItsBlockStopsWithItsName) {
    struct Case {
        std::vector<u8> file;
        const char* needle;
    };
    LevelFile ok;
    ok.add([](Writer& w) { w.h(3).list({}).position(0, 0, 0); });
    std::vector<u8> good = ok.build();
    std::vector<u8> far_entry = good;
    far_entry[12] = 0x00;
    far_entry[13] = 0x08;  // offset 2048: past the one sector
    std::vector<u8> big_table(16, 0);
    big_table[8] = 0xff;
    big_table[9] = 0x03;  // 1023 entries: the table alone needs 4104 bytes
    const Case cases[] = {{{}, "not on the disc"}, {far_entry, "leaves the file"}, {big_table, "leaves the file"}};
    for (const Case& c : cases) {
        Level lv;
        lv.file = c.file;
        CpuContext* ctx = level_machine(lv);
        fatal_error_intercept = [](const char* m) { throw Fatal{m}; };
        std::string message;
        try {
            load(ctx, "GONE");
        } catch (const Fatal& e) {
            message = e.message;
        }
        fatal_error_intercept = nullptr;
        EXPECT_NE(message.find("GONE.LEV"), std::string::npos) << message;
        EXPECT_NE(message.find(c.needle), std::string::npos) << message;
        if (c.file.empty()) {
            EXPECT_TRUE(lv.events.empty());  // nothing allocated or read
        }
    }
}

TEST(LevelFree, GivesTheBlockBackOnceAndAlwaysClearsTheNames) {
    Level lv;
    CpuContext* ctx = level_machine(lv);
    ram_write32(0x800ff61c, block + 0x100);
    ram_write32(0x800ff618, 4);
    run(ctx, level_free);
    EXPECT_EQ(lv.events, (std::vector<std::string>{"free 256"}));
    EXPECT_EQ(ram_read32(0x800ff61c), 0u);
    EXPECT_EQ(ram_read32(0x800ff618), 0u);
    ram_write32(0x800ff618, 4);
    run(ctx, level_free);
    EXPECT_EQ(lv.events.size(), 1u);
    EXPECT_EQ(ram_read32(0x800ff618), 0u);
}
