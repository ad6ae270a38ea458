// The demos' recorded input: given back (never the block at 0x80600000),
// loaded in turn from the demo table into a heap block of the size the
// archive gives, and a file the archive does not have loading nothing.
#include <gtest/gtest.h>

#include <map>

#include "game/engine/cd_file.h"
#include "game/models/model_load_queue.h"
#include "game/object_core/demo_data.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;
namespace dd = demo_data;

namespace {

constexpr u32 names = 0x80150000;  // level names at +0x00, file names at +0x80, 16 bytes apart

u32 level_name(u32 i) { return names + 16 * i; }
u32 file_name(u32 i) { return names + 0x80 + 16 * i; }

// The demo table's entries 0-3 (3 lies past the table, as the game's data
// has whatever follows it), a disc double that knows the files by name with
// their sizes, and the calls seen.
struct DemoMachine {
    CpuContext* ctx = object_machine();
    std::map<u32, u32> sizes;  // by file-name address
    std::vector<u32> seen;     // model loads (1), reads (destination)
    u32 found_size = 0;
    DemoMachine() {
        for (u32 i = 0; i < 4; i++) {
            put_text(level_name(i), "LEVEL" + std::to_string(i));
            put_text(file_name(i), "DEMO" + std::to_string(i) + ".PAD");
            ram_write32(dd::table + 12 * i + 0, level_name(i));
            ram_write32(dd::table + 12 * i + 4, file_name(i));
            ram_write32(dd::table + 12 * i + 8, 0x100 + i);
            sizes[file_name(i)] = 2048 * (i + 1);
        }
        seam_replace(model_set_load_addr, [this](CpuContext*) { seen.push_back(1); });
        seam_replace(cd_file_find_addr, [this](CpuContext* k) {
            found_size = sizes[k->r[kit::a0]];
            k->r[kit::v0] = found_size;
        });
        seam_replace(cd_file_read_addr, [this](CpuContext* k) {
            seen.push_back(k->r[kit::a0]);
            for (u32 i = 0; i < found_size; i += 4) ram_write32(k->r[kit::a0] + i, 0xd0d00000 + found_size);
        });
        seam_replace(cd_file_wait_addr, [](CpuContext*) {});
    }
    void load() { run(ctx, demo_load_next_addr); }
};

}  // namespace

TEST(DemoDataFree, GivesBackABlockButNeverTheKeptOneAndTurnsTheModeOff) {
    for (const u32 kept : {0u, dd::kept_block}) {
        CpuContext* ctx = object_machine();
        ram_write32(dd::block, kept);
        ram_write32(dd::mode, 2);
        run(ctx, demo_data_free_addr);
        EXPECT_EQ(ram_read32(dd::block), kept);
        EXPECT_EQ(ram_read32(dd::mode), 0u);
    }
    CpuContext* ctx = object_machine();
    const u32 b = heap_test::heap_alloc(ctx, 4096, 0);
    const u32 used = heap_test::in_use(0);
    ram_write32(dd::block, b);
    ram_write32(dd::mode, 2);
    run(ctx, demo_data_free_addr);
    EXPECT_EQ(ram_read32(dd::block), 0u);
    EXPECT_EQ(ram_read32(dd::mode), 0u);
    EXPECT_LT(heap_test::in_use(0), used);
}

TEST(DemoLoadNext, LoadsTheThreeDemosInTurnIntoBlocksOfTheFilesSizes) {
    DemoMachine m;
    std::vector<u32> levels;
    for (u32 k = 0; k < 4; k++) {
        m.seen.clear();
        m.load();
        const u32 i = k % 3;
        const u32 block = ram_read32(dd::block);
        ASSERT_NE(block, 0u);
        EXPECT_EQ(m.seen, (std::vector<u32>{1, block}));
        EXPECT_EQ(ram_read32(dd::mode), 2u);
        EXPECT_EQ(ram_read32(dd::position), block);
        EXPECT_EQ(ram_read32(dd::entry_word), 0x100 + i);
        EXPECT_EQ(ram_read32(dd::next_entry), (i + 1) % 3);
        EXPECT_EQ(heap_test::size_of(block), 2048 * (i + 1));
        EXPECT_EQ(ram_read32(block + 2048 * (i + 1) - 4), 0xd0d00000 + 2048 * (i + 1));
        levels.push_back(ram_read32(dd::level_name));
    }
    EXPECT_EQ(levels, (std::vector<u32>{level_name(0), level_name(1), level_name(2), level_name(0)}));
    // Only the newest block is held: each load gave the one before back.
    EXPECT_LE(heap_test::in_use(0), 2048u * 3 + 64);
}

TEST(DemoLoadNext, AnIndexPastTheTableLoadsThatEntryAndStartsOver) {
    DemoMachine m;
    ram_write32(dd::next_entry, 3);
    m.load();
    EXPECT_EQ(ram_read32(dd::level_name), level_name(3));
    EXPECT_EQ(ram_read32(dd::next_entry), 0u);
    EXPECT_EQ(ram_read32(dd::mode), 2u);
}

TEST(DemoLoadNext, AFileTheArchiveDoesNotHaveLoadsNothingAndLeavesTheModeOff) {
    DemoMachine m;
    m.load();  // demo 0 playing
    m.sizes[file_name(1)] = 0;
    m.seen.clear();
    testing::internal::CaptureStderr();
    m.load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("demo input \"DEMO1.PAD\" is missing or empty"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(m.seen, (std::vector<u32>{1}));  // nothing read
    EXPECT_EQ(ram_read32(dd::block), 0u);      // the previous demo given back
    EXPECT_EQ(ram_read32(dd::mode), 0u);
    EXPECT_EQ(ram_read32(dd::next_entry), 2u);  // the next call tries the next demo
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
    m.load();
    EXPECT_EQ(ram_read32(dd::mode), 2u);
    EXPECT_EQ(ram_read32(dd::level_name), level_name(2));
}

TEST(DemoLoadNext, ANullBlockLeavesTheModeOffAndTheIndexWhereItWas) {
    DemoMachine m;
    ram_write32(dd::next_entry, 1);
    seam_replace(heap_alloc_addr, [](CpuContext* k) { k->r[kit::v0] = 0; });
    m.load();
    EXPECT_EQ(ram_read32(dd::mode), 0u);
    EXPECT_EQ(ram_read32(dd::block), 0u);
    EXPECT_EQ(ram_read32(dd::next_entry), 1u);
    EXPECT_EQ(m.seen, (std::vector<u32>{1}));
}
