// The file search on the real drive over a disc image that xorriso made.
#include <gtest/gtest.h>

#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "tests/game/stream/cd_lib_machine.h"

using namespace cd_test;

namespace {

constexpr u32 path_at = 0x80100000;
constexpr u32 record = 0x80100100;

}  // namespace

TEST(CdFileSearch, FindsARootFileAsTheDirectoryRecordHasIt) {
    const LibDisc& disc = lib_disc();
    CpuContext* ctx = started();
    put_text(path_at, "\\KZRT_417.26;1");
    ram_write8(record + 3, 0x5a);
    const u32 found = run(ctx, cd_file_search_addr, record, path_at);
    ASSERT_NE(found, 0u);
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, record), disc.file_lba);
    EXPECT_EQ(ram_read32(record + 4), u32(disc.file.size()));
    EXPECT_EQ(bytes_at(record, 24), bytes_at(found, 24));
    put_text(path_at, "\\MISSING.TXT;1");
    ram_write32(record, 0x11223344);
    EXPECT_EQ(run(ctx, cd_file_search_addr, record, path_at), 0u);
    EXPECT_EQ(ram_read32(record), 0x11223344u);
}
