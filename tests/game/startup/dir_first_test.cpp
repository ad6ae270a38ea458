// Directory search through the kernel's device table.
#include <gtest/gtest.h>

#include <string>

#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 dir_first = 0x80085eec;
constexpr u32 dir_first_device_hook = 0x80086088;
constexpr u32 dir_device_name = 0x801029d0;
constexpr u32 dir_saved_first_fn = 0x801029c8;
constexpr u32 path = 0x80100000;
constexpr u32 buffer = 0x80100100;
constexpr u32 table = 0x80100200;

std::string text_at(u32 addr) {
    std::string s;
    for (u32 a = addr; ram_read8(a); a++) s += char(ram_read8(a));
    return s;
}

// A device table of `entries` 80-byte entries named as given ("" = empty), each
// with first-file function 0x80060000 + 0x100 * index, plus `extra` bytes.
void device_table(const std::vector<std::string>& names, u32 extra = 0) {
    ram_write32(0x80000150, table);
    ram_write32(0x80000154, u32(names.size()) * 80 + extra);
    for (u32 i = 0; i < names.size(); i++) {
        u32 entry = table + 80 * i;
        u32 name = 0x80100800 + 16 * i;
        put_text(name, names[i]);
        ram_write32(entry + 0, names[i].empty() ? 0 : name);
        ram_write32(entry + 52, 0x80060000 + 0x100 * i);
    }
}

bool first_file_called() {
    for (const BiosCallSeen& c : bios_calls_seen())
        if (c.vector == 'B' && c.function == 0x42) return true;
    return false;
}

}  // namespace

TEST(DirFirst, CopiesTheDeviceNameAndWithoutADeviceTableReturnsZero) {
    struct Case {
        std::string path;
        std::string name;
    };
    for (const Case& c : {Case{"bu00:*", "bu"}, Case{"BU10:SAVE*", "BU"}, Case{";x1", ";x"},
                          Case{"ab\xc0" "cd", "ab"}, Case{"\x80" "bu", ""}, Case{"", ""}, Case{":bu", ""}}) {
        CpuContext* ctx = startup_reset();
        put_text(path, c.path);
        put_text(dir_device_name, "zzzzzzzz");
        ram_write32(dir_saved_first_fn, 0x1234);
        EXPECT_EQ(run(ctx, dir_first, path, buffer), 0u);
        EXPECT_EQ(text_at(dir_device_name), c.name) << c.path;
        EXPECT_EQ(ram_read32(dir_saved_first_fn), 0x1234u);
        EXPECT_FALSE(first_file_called());
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(DirFirst, PatchesTheMatchingDeviceAndCallsFirstFile) {
    CpuContext* ctx = startup_reset();
    device_table({"", "mc", "bu", "bu"}, 79);  // the 79 bytes make no entry
    put_text(path, "bu00:*");
    run(ctx, dir_first, path, buffer);
    EXPECT_EQ(ram_read32(dir_saved_first_fn), 0x80060200u);
    EXPECT_EQ(ram_read32(table + 2 * 80 + 52), dir_first_device_hook);
    EXPECT_EQ(ram_read32(table + 3 * 80 + 52), 0x80060300u);  // only the first match
    EXPECT_EQ(ram_read32(table + 1 * 80 + 52), 0x80060100u);
    auto calls = bios_calls_seen();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (BiosCallSeen{'B', 0x42, path, buffer, 0x8008606c}));
    // Both walks compared names: two compares each (empty entries are skipped).
    int first_walk = 0, second_walk = 0;
    for (const BiosCallSeen& c : calls) {
        if (c.vector == 'A' && c.function == 0x17 && c.ra == 0x80085fa0) first_walk++;
        if (c.vector == 'A' && c.function == 0x17 && c.ra == 0x80086048) second_walk++;
    }
    EXPECT_EQ(first_walk, 2);
    EXPECT_EQ(second_walk, 2);
}

TEST(DirFirst, DeviceOutsideTheTablesSizeIsNotFound) {
    CpuContext* ctx = startup_reset();
    device_table({"mc", "bu"});
    ram_write32(0x80000154, 80 + 79);  // one whole entry
    put_text(path, "bu00:*");
    EXPECT_EQ(run(ctx, dir_first, path, buffer), 0u);
    EXPECT_EQ(ram_read32(table + 80 + 52), 0x80060100u);
    EXPECT_FALSE(first_file_called());
}

TEST(DirFirstDeviceHook, PutsTheDevicesFunctionBackAndCallsIt) {
    for (u32 block_word : {0u, 5u}) {
        CpuContext* ctx = startup_reset();
        device_table({"mc", "bu"});
        put_text(path, "bu00:*");
        run(ctx, dir_first, path, buffer);
        constexpr u32 block = 0x80100400;
        ram_write32(block, block_word);
        bool called = false;
        seam_replace(0x80060100, [&](CpuContext* c) {
            called = true;
            EXPECT_EQ(c->r[4], block);
            EXPECT_EQ(c->r[5], 0x11u);
            EXPECT_EQ(c->r[6], 0x22u);
            EXPECT_EQ(c->r[31], 0x80086164u);
            EXPECT_EQ(ram_read32(table + 80 + 52), 0x80060100u);  // back before the call
            c->r[2] = 0x80100500;
        });
        EXPECT_EQ(run(ctx, dir_first_device_hook, block, 0x11, 0x22), 0x80100500u);
        EXPECT_TRUE(called);
        EXPECT_EQ(ram_read32(block), block_word ? block_word : 1u);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}
