// Checkpoints chosen by name with the letters folded, and the start of play
// at one: the player placed and turned, the checkpoint's script run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/test_seam.h"
#include "tests/game/script/level_file.h"
#include "tests/game/startup/startup_machine.h"

using namespace level_test;

namespace {

constexpr u32 checkpoint_find = 0x80063dd4;
constexpr u32 checkpoint_start = 0x80063e7c;
constexpr u32 block = 0x80120000;
constexpr u32 name_at = 0x80101000;
constexpr u32 player = 0x80140000;

struct Runs {
    std::vector<std::string> events;
};

// Entries: 0 a kind-3 entry, then checkpoints with the given names (at
// indexes 1...), each with its script {0x1111 * index, 0xffff}.
LevelFile checkpoints(const std::vector<std::string>& names) {
    LevelFile f;
    f.add([](Writer& w) { w.h(3).list({}).position(0, 0, 0); });
    for (size_t i = 0; i < names.size(); i++) {
        const std::string n = names[i];
        const u32 index = u32(i + 1);
        f.add([n, index](Writer& w) {
            w.h(8).list({}).position(s32(10 * index), -2, 3).h(0x100 + index).h(0xfff0).h(7).text(n).h(0x1111 * index).h(0xffff);
        });
    }
    f.build();
    return f;
}

CpuContext* checkpoint_machine(LevelFile& f, Runs& r) {
    CpuContext* ctx = startup_reset();
    lay_loaded(block, f);
    ram_write32(0x800ff5a0, player);
    seam_replace(0x8006541c, [&r](CpuContext* c) {  // script_run
        r.events.push_back("script " + std::to_string(c->r[4] - block) + " " + std::to_string(c->r[5]) + " " +
                           std::to_string(c->r[6]) + " first " + std::to_string(ram_read16(c->r[4])));
    });
    seam_replace(0x8006cdc4, [&r](CpuContext*) { r.events.push_back("lives"); });
    return ctx;
}

u32 find(CpuContext* ctx, const std::string& name) {
    for (u32 i = 0; i <= name.size(); i++) ram_write8(name_at + i, i < name.size() ? u8(name[i]) : 0);
    run(ctx, checkpoint_find, name_at);
    return ram_read32(0x800ff620);
}

}  // namespace

TEST(CheckpointFind, FoldsOnlyTheLettersAndTakesTheFirstMatch) {
    LevelFile f = checkpoints({"B", "{", "", "Gate", "GATE"});
    Runs r;
    CpuContext* ctx = checkpoint_machine(f, r);
    struct Case {
        const char* name;
        u32 index;
    };
    const Case cases[] = {{"b", 1}, {"B", 1}, {"[", 0xffff}, {"{", 2}, {"", 3}, {"gate", 4}, {"GATe", 4},
                          {"gat", 0xffff}, {"gates", 0xffff}};
    for (const Case& c : cases) EXPECT_EQ(find(ctx, c.name), c.index) << c.name;
    // A failed search after a good one leaves none chosen.
    EXPECT_EQ(find(ctx, "b"), 1u);
    EXPECT_EQ(find(ctx, "nowhere"), 0xffffu);
    EXPECT_TRUE(r.events.empty());
}

TEST(CheckpointStart, PlacesAndTurnsThePlayerOnlyAndRunsTheScriptAfterTheName) {
    for (const char* name : {"abc", "abcd"}) {
        LevelFile f = checkpoints({"x", name});
        Runs r;
        CpuContext* ctx = checkpoint_machine(f, r);
        for (u32 k = 0; k < 0x400; k += 4) ram_write32(player + k, 0xa5a5a5a5);
        ASSERT_EQ(find(ctx, name), 2u);
        run(ctx, checkpoint_start);
        // name at P + 6; 3 letters: script at name + 4, 4 letters at name + 6
        const u32 name_off = (f.offsets[2] + 4 + 3) / 4 * 4 + 12 + 6;
        const u32 script = name_off + (std::string(name).size() == 3 ? 4 : 6);
        EXPECT_EQ(r.events, (std::vector<std::string>{"script " + std::to_string(script) + " 2 1 first 8738", "lives"}))
            << name;
        EXPECT_EQ(ram_read32(player + 4), 20u << 12);
        EXPECT_EQ(ram_read32(player + 8), u32(-2 << 12));
        EXPECT_EQ(ram_read32(player + 12), 3u << 12);
        EXPECT_EQ(ram_read16(player + 16), 0x102u);
        EXPECT_EQ(ram_read16(player + 18), 0xfff0u);
        EXPECT_EQ(ram_read16(player + 20), 7u);
        for (u32 k = 0; k < 0x400; k += 2) {
            if (k >= 4 && k < 22) continue;
            ASSERT_EQ(ram_read16(player + k), 0xa5a5u) << k;
        }
    }
}

TEST(CheckpointStart, DoesNothingWithoutAChoiceOrAPlayer) {
    LevelFile f = checkpoints({"A"});
    Runs r;
    CpuContext* ctx = checkpoint_machine(f, r);
    ram_write32(player + 4, 99);
    find(ctx, "none");
    run(ctx, checkpoint_start);
    find(ctx, "a");
    ram_write32(0x800ff5a0, 0);
    run(ctx, checkpoint_start);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(ram_read32(player + 4), 99u);
}
