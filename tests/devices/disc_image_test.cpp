// The disc image: cue sheets and .bin folders into the track table, raw and
// user-data sector reads, and the reports for images that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/disc_image.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

// A raw track file of whole sectors; every byte of sector k is (first + k) & 0xFF,
// and `extra` bytes of a partial sector follow.
void write_track(const fs::path& p, u32 sectors, u32 first, u32 extra = 0) {
    std::ofstream f(p, std::ios::binary);
    for (u32 k = 0; k < sectors; k++) f << std::string(raw_sector_size, char((first + k) & 0xFF));
    f << std::string(extra, '\x7F');
}

void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct TrackRow {
    s32 number;
    bool audio;
    u32 base;
    u32 index01;
    u32 sectors;
};

void expect_tracks(const std::vector<TrackRow>& rows) {
    ASSERT_EQ(disc_tracks.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        const DiscTrack& t = disc_tracks[i];
        EXPECT_EQ(t.number, rows[i].number) << "track " << i;
        EXPECT_EQ(t.audio, rows[i].audio) << "track " << i;
        EXPECT_EQ(t.base_lba, rows[i].base) << "track " << i;
        EXPECT_EQ(t.index01_lba, rows[i].index01) << "track " << i;
        EXPECT_EQ(t.sectors, rows[i].sectors) << "track " << i;
    }
}

}  // namespace

TEST(DiscImage, CueSheetWithAFilePerTrack) {
    fs::path dir = test_temp_dir("cue_tracks");
    write_track(dir / "Data Track.bin", 20, 0);
    write_track(dir / "audio2.bin", 5, 100, 1000);  // a partial sector at the end is never counted
    write_track(dir / "AUDIO3.BIN", 3, 200);
    write_text(dir / "game.cue",
               "REM a sheet as ripping tools write it\r\n"
               "FILE \"Data Track.bin\" BINARY\r\n"
               "  TRACK 01 MODE2/2352\r\n"
               "    INDEX 01 00:00:00\r\n"
               "\t\r\n"
               "FILE audio2.bin BINARY\r\n"      // unquoted names are fine
               "  TRACK 02 AUDIO\r\n"
               "    INDEX 00 00:00:00\r\n"
               "    INDEX 01 00:02:00\r\n"
               "FILE \"audio3.bin\" BINARY\n"    // found in any letter case
               "  TRACK 3 AUDIO\n"
               "    INDEX 01 00:00:05\n");
    disc_image_open((dir / "game.cue").string());
    expect_tracks({{1, false, 0, 0, 20}, {2, true, 20, 170, 5}, {3, true, 25, 30, 3}});
    EXPECT_EQ(disc_tracks[2].path, (dir / "AUDIO3.BIN").string());
    EXPECT_EQ(disc_end, 28u);

    u8 data[sector_data_size];
    u8 raw[raw_sector_size];
    for (u32 lba : {0u, 19u, 20u, 24u, 27u}) {
        ASSERT_TRUE(read_disc_sector(lba, data)) << lba;
        u32 first = lba < 20 ? lba : lba < 25 ? 100 + lba - 20 : 200 + lba - 25;
        EXPECT_EQ(data[0], u8(first)) << lba;
        EXPECT_EQ(data[sector_data_size - 1], u8(first)) << lba;
        EXPECT_EQ(read_raw_sector(lba, raw), RawRead::ok);
    }
    std::fill(std::begin(data), std::end(data), 0xAA);
    EXPECT_FALSE(read_disc_sector(disc_end, data));
    EXPECT_EQ(data[0], 0xAA);
    EXPECT_EQ(read_raw_sector(disc_end, raw), RawRead::no_track);
    EXPECT_EQ(disc_track_at(24), &disc_tracks[1]);
    EXPECT_EQ(disc_track_at(28), nullptr);
}

TEST(DiscImage, CueSheetTracksSharingAFileAndFoldersInNames) {
    fs::path dir = test_temp_dir("cue_shared");
    fs::create_directories(dir / "tracks");
    write_track(dir / "tracks" / "whole.bin", 30, 0);
    write_text(dir / "game.cue",
               "FILE \"tracks\\whole.bin\" BINARY\n"   // a folder inside the sheet's folder, Windows style
               "  TRACK 01 MODE2/2352\n"
               "    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n"
               "    INDEX 01 00:00:20\n"
               "FILE \"tracks/../tracks/whole.bin\" BINARY\n"
               "  TRACK 03 AUDIO\n");
    disc_image_open((dir / "game.cue").string());
    // Each FILE begins where the previous track's file ended.
    expect_tracks({{1, false, 0, 0, 30}, {2, true, 0, 20, 30}, {3, true, 30, 30, 30}});
    EXPECT_EQ(disc_end, 60u);
}

TEST(DiscImage, BinFilesAloneAreTheTracksInPathOrder) {
    fs::path dir = test_temp_dir("bins");
    write_track(dir / "a.bin", 17, 0);
    write_track(dir / "b.BIN", 4, 50);
    write_text(dir / "notes.txt", "not a track");
    disc_image_open((dir / "b.BIN").string());
    expect_tracks({{1, false, 0, 0, 17}, {2, true, 17, 17 + 150, 4}});
    EXPECT_EQ(disc_tracks[0].path, (dir / "a.bin").string());
    u8 data[sector_data_size];
    ASSERT_TRUE(read_disc_sector(18, data));
    EXPECT_EQ(data[5], 51);
}

TEST(DiscImageDeathTest, ImagesThatCannotBeUsedAreReportedByName) {
    fs::path dir = test_temp_dir("bad_images");
    write_track(dir / "t.bin", 20, 0);
    write_track(dir / "short.bin", 10, 0);
    struct Case {
        const char* name;
        std::string sheet;
        std::string message;
    };
    // Death tests run in a fresh process whose temporary folder differs, so
    // the messages are matched from the file name on.
    const Case cases[] = {
        {"missing.cue", "", "FATAL: The game's disc image could not be opened: .*/missing.cue"},
        {"gone.cue", "FILE \"gone.bin\" BINARY\nTRACK 01 MODE2/2352\n",
         "FATAL: The disc image is incomplete: .*/gone.bin is missing"},
        {"none.cue", "REM nothing here\nFILE \"t.bin\" BINARY\n", "FATAL: no tracks in .*/none.cue"},
        {"early.cue", "TRACK 01 MODE2/2352\nFILE \"t.bin\" BINARY\n", "early.cue has a TRACK line before any FILE line"},
        {"up.cue", "FILE \"../t.bin\" BINARY\nTRACK 01 MODE2/2352\n", "up.cue names a file outside its folder: ../t.bin"},
        {"deep.cue", "FILE \"a/../../t.bin\" BINARY\nTRACK 01 AUDIO\n", "names a file outside its folder"},
        {"abs.cue", "FILE \"/tmp/t.bin\" BINARY\nTRACK 01 AUDIO\n", "names a file outside its folder: /tmp/t.bin"},
        {"win.cue", "FILE \"C:\\t.bin\" BINARY\nTRACK 01 AUDIO\n", "names a file outside its folder"},
        {"noname.cue", "FILE \"\" BINARY\nTRACK 01 AUDIO\n", "has a FILE line without a file name"},
        {"folder.cue", "FILE \".\" BINARY\nTRACK 01 MODE2/2352\n", "FATAL: The disc image is incomplete: "},
        {"time.cue", "FILE t.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 -1:00:00\n", "has a bad INDEX 01 time"},
        {"short.cue", "FILE short.bin BINARY\nTRACK 01 MODE2/2352\n",
         "FATAL: The disc image is truncated: .*/short.bin holds only 10 sectors."},
    };
    for (const Case& c : cases) {
        if (!c.sheet.empty()) write_text(dir / c.name, c.sheet);
        EXPECT_DEATH(disc_image_open((dir / c.name).string()), c.message) << c.name;
    }
    fs::path empty = test_temp_dir("no_bins");
    EXPECT_DEATH(disc_image_open((empty / "x.bin").string()), "FATAL: no disc image in .*/x.bin");
}
