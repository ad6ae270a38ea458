// The disc archive on a disc made by xorriso: opened by the game's own code
// through the CD-ROM library over the disc image, every file read back equals
// what was written, starting at its offset within the first sector read.
// A name that is not there and sectors the image lacks behave as the game's
// error handling has them.
#include <gtest/gtest.h>

#include "devices/disc_image.h"
#include "game/engine/cd_file.h"
#include "tests/game/engine/archive_fixture.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/stream/cd_lib_machine.h"

namespace {

using namespace archive;

constexpr u32 buffer = 0x80120000;
constexpr u32 name_at = 0x80100000;
constexpr u8 poison = 0xe7;

// Names of 1 to 12 characters (every padding), sizes of 0, 1, 2,048 and 2,049
// bytes among others, most files on sector boundaries and two not.
std::vector<File> archive_files() {
    const char* names[] = {"A",        "BB",        "C.D",        "DATA",         "E.BIN",        "FILE_6",
                           "G_SEVEN",  "H8.SOUND",  "I_NINE.MAP", "J10_TEN.TIM",  "K_ELEVEN.DAT", "L_TWELVE.SEQ"};
    const u32 sizes[] = {0, 1, 2048, 2049, 700, 3000, 1, 2048, 2049, 0, 4097, 1000};
    std::vector<File> files;
    u32 at = 0;
    for (u32 i = 0; i < 12; i++) {
        u32 offset = (at + 2047) / 2048 * 2048;
        if (i == 5) offset += 300;   // 3,000 bytes from 300 into a sector: two sectors hold it
        if (i == 11) offset += 900;  // 1,000 bytes from 900 into a sector: one sector holds it
        files.push_back({names[i], offset, pattern(sizes[i], i + 1)});
        at = offset + sizes[i];
    }
    return files;
}

struct DiscMachine {
    std::vector<File> files = archive_files();
    std::vector<u8> hed = directory_bytes(files);
    std::vector<u8> wad = wad_bytes(files);
    std::vector<doubles::Fill> fills;
    Disc disc;
    CpuContext* ctx = nullptr;
    explicit DiscMachine(const char* name) : disc(disc_make(name, hed, wad)) {
        ctx = startup_reset();
        cd_test::library_ready(ctx);
        game_data();
        disc_image_open(disc.cue);
        doubles::fills_record(doubles::vram_fill_rect, fills);
        run(ctx, cd_archive_open_addr);
    }
    u32 find(const std::string& name) {
        put_text(name_at, name);
        return run(ctx, cd_file_find_addr, name_at);
    }
};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(c));
    return s;
}

}  // namespace

TEST(ArchiveDisc, EveryFileReadsBackAsWritten) {
    DiscMachine m("archive_disc");
    EXPECT_EQ(ram_read32(wad_sector), m.disc.wad_sector);
    EXPECT_EQ(archive_directory_end, directory + m.disc.hed_size);
    for (size_t i = 0; i < m.hed.size(); i++) ASSERT_EQ(ram_read8(directory + u32(i)), m.hed[i]) << i;
    for (const File& f : m.files) {
        SCOPED_TRACE(f.name);
        u32 size = u32(f.bytes.size());
        u32 rounded = (size + 2047) / 2048 * 2048;
        for (u32 i = 0; i < 3 * 2048; i++) ram_write8(buffer + i, poison);
        EXPECT_EQ(m.find(lower(f.name)), rounded);
        // The library starts no read of 0 sectors (cd_read answers 0), and
        // the game's reader asks again without end: an empty file is found,
        // never read.
        if (size == 0) continue;
        run(m.ctx, cd_file_read_addr, buffer);
        run(m.ctx, cd_file_wait_addr);
        EXPECT_EQ(ram_read32(read_state), 0u);
        EXPECT_EQ(ram_read32(bytes_done), rounded);
        u32 start = f.offset % 2048;
        for (u32 i = 0; i < size; i++) ASSERT_EQ(ram_read8(buffer + start + i), f.bytes[i]) << i;
        // Whole sectors from the one holding the first byte, nothing after them.
        for (u32 i = 0; i < start; i++) ASSERT_EQ(ram_read8(buffer + i), m.wad[f.offset - start + i]) << i;
        for (u32 i = rounded; i < 3 * 2048; i++) ASSERT_EQ(ram_read8(buffer + i), poison) << i;
    }
    EXPECT_TRUE(m.fills.empty());
}

TEST(ArchiveDisc, ANameNotInTheArchiveReadsNothing) {
    DiscMachine m("archive_disc_missing");
    for (u32 i = 0; i < 4096; i++) ram_write8(buffer + i, poison);
    EXPECT_EQ(m.find("NOT.HERE"), 0u);
    ASSERT_EQ(m.fills.size(), 2u);
    EXPECT_EQ(m.fills[0].blue, 255u);
    // The read that follows asks for 0 sectors, which the library does not
    // start: the reader sets the location and asks again, without end, and
    // reads nothing.
    run(m.ctx, cd_file_read_addr, buffer);
    for (int i = 0; i < 10; i++) run(m.ctx, cd_sectors_read_addr);
    EXPECT_NE(ram_read32(read_state), 0u);
    for (u32 i = 0; i < 4096; i++) ASSERT_EQ(ram_read8(buffer + i), poison) << i;
    ASSERT_GT(m.fills.size(), 2u);
    EXPECT_EQ(m.fills.back().red, 255u);
}

TEST(ArchiveDisc, SectorsTheImageLacksAreRetriedInRed) {
    DiscMachine m("archive_disc_short");
    // An entry that points past the end of the disc.
    std::vector<File> files = m.files;
    files.push_back({"BEYOND", (disc_end - m.disc.wad_sector) * 2048, std::vector<u8>(100)});
    std::vector<u8> dir = directory_bytes(files);
    directory_put(dir);
    EXPECT_EQ(m.find("BEYOND"), 2048u);
    run(m.ctx, cd_file_read_addr, buffer);
    run(m.ctx, cd_sectors_read_addr);  // location
    run(m.ctx, cd_sectors_read_addr);  // read
    // The library restarts the read until 1,200 frames have passed; from then
    // on each poll fails.
    cd_test::time_passes(m.ctx, 1201ull * frame_cycles);
    for (int i = 0; i < 5; i++) run(m.ctx, cd_sectors_read_addr);  // five failed polls
    EXPECT_EQ(ram_read32(read_state), 1u);                             // started over
    EXPECT_EQ(m.fills.size(), 10u);
    for (const doubles::Fill& f : m.fills) EXPECT_EQ(f.red, 255u);
    for (int i = 0; i < 20; i++) run(m.ctx, cd_sectors_read_addr);
    EXPECT_NE(ram_read32(read_state), 0u);  // never given up
}
