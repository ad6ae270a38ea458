// The stand-in CD-ROM file search and reads serve the open disc image: a
// search fills the file record, a read copies the sectors' user data from the
// position the last set location recorded, its poll tells whether the image
// had them all.
#include <gtest/gtest.h>

#include "devices/disc_image.h"
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_reads.h"
#include "tests/game/engine/archive_fixture.h"

namespace {

constexpr u32 record = 0x80100000;
constexpr u32 name = 0x80100100;
constexpr u32 block = 0x80100200;
constexpr u32 buffer = 0x80120000;

// The position as cd_command records it for a set location.
void location_set(u32 position) {
    for (u32 i = 0; i < 4; i++) ram_write8(cdlib::last_pos + i, ram_read8(position + i));
}

}  // namespace

TEST(CdLibStandin, FindsReadsAndPollsFilesOfTheOpenImage) {
    std::vector<archive::File> files = {{"X", 0, archive::pattern(5000, 1)}};
    std::vector<u8> hed = archive::directory_bytes(files), wad = archive::wad_bytes(files);
    archive::Disc disc = archive::disc_make("cd_lib_standin", hed, wad);
    CpuContext* ctx = startup_reset();
    disc_image_open(disc.cue);

    put_text(name, "\\cd.wad;1");
    ASSERT_EQ(run(ctx, cd_file_search_addr, record, name), record);
    u32 position = disc.wad_sector + 150;
    EXPECT_EQ(ram_read8(record + 0), (position / 4500) / 10 * 16 + (position / 4500) % 10);
    EXPECT_EQ(ram_read8(record + 1), (position / 75 % 60) / 10 * 16 + (position / 75 % 60) % 10);
    EXPECT_EQ(ram_read8(record + 2), (position % 75) / 10 * 16 + (position % 75) % 10);
    EXPECT_EQ(ram_read32(record + 4), 5000u);
    EXPECT_EQ(run(ctx, cd_pos_to_sector_addr, record), disc.wad_sector);
    run(ctx, cd_sector_to_pos_addr, disc.wad_sector, block);
    EXPECT_EQ(ram_read32(block) & 0xffffff, ram_read32(record) & 0xffffff);

    location_set(record);
    EXPECT_EQ(run(ctx, cd_read_addr, 3, buffer, 0x80), 1u);
    EXPECT_EQ(run(ctx, cd_read_sync_addr, 1, 0), 0u);
    for (u32 i = 0; i < 5000; i++) ASSERT_EQ(ram_read8(buffer + i), wad[i]) << i;

    put_text(name, "\\CD.BAD;1");
    EXPECT_EQ(run(ctx, cd_file_search_addr, record, name), 0u);
    // Sectors past the end of the image fail the poll.
    run(ctx, cd_sector_to_pos_addr, disc_end - 1, block);
    location_set(block);
    EXPECT_EQ(run(ctx, cd_read_addr, 2, buffer, 0x180), 1u);
    EXPECT_EQ(run(ctx, cd_read_sync_addr, 1, 0), 0xffffffffu);
}
