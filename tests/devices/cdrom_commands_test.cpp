// The drive's commands over the real scheduler: responses with their delays,
// the positions they take, and the disc's table of contents as cd-info reads it.
#include "tests/devices/cdrom_disc.h"

namespace {

using CdCommands = CdTest;

struct Answer {
    u8 level;
    std::vector<u8> bytes;
    u64 after;  // cycles after the command
};

struct CommandCase {
    const char* name;
    u8 command;
    std::vector<u8> params;
    std::vector<Answer> answers;
    u8 status_after;
};

// The drive starts with status 02 (motor on).
const CommandCase simple_commands[] = {
    {"Getstat", 0x01, {}, {{3, {0x02}, 25000}}, 0x02},
    {"Forward", 0x04, {}, {{3, {0x02}, 25000}}, 0x02},
    {"Backward", 0x05, {}, {{3, {0x02}, 25000}}, 0x02},
    {"MotorOn", 0x07, {}, {{3, {0x02}, 25000}, {2, {0x02}, 60000}}, 0x02},
    {"Stop", 0x08, {}, {{3, {0x02}, 25000}, {2, {0x00}, 240000}}, 0x00},
    {"Pause idle", 0x09, {}, {{3, {0x02}, 25000}, {2, {0x02}, 25000}}, 0x02},
    {"Init", 0x0A, {}, {{3, {0x02}, 25000}, {2, {0x02}, 60000}}, 0x02},
    {"Mute", 0x0B, {}, {{3, {0x02}, 25000}}, 0x02},
    {"Setfilter", 0x0D, {0x01, 0x05}, {{3, {0x02}, 25000}}, 0x02},
    {"Getparam", 0x0F, {}, {{3, {0x02, 0x00, 0x00, 0x00, 0x00}, 25000}}, 0x02},
    {"GetlocL", 0x10, {}, {{3, {0, 0, 0, 0, 0, 0, 0, 0}, 25000}}, 0x02},
    {"SetSession", 0x12, {0x01}, {{3, {0x02}, 25000}, {2, {0x02}, 60000}}, 0x02},
    {"SeekL", 0x15, {}, {{3, {0x42}, 25000}, {2, {0x02}, 120000}}, 0x02},
    {"SeekP", 0x16, {}, {{3, {0x42}, 25000}, {2, {0x02}, 120000}}, 0x02},
    {"Test 20h", 0x19, {0x20}, {{3, {0x94, 0x09, 0x19, 0xC0}, 25000}}, 0x02},
    {"Test other", 0x19, {0x04}, {{3, {0x02}, 25000}}, 0x02},
    {"Test without", 0x19, {}, {{3, {0x02}, 25000}}, 0x02},
    {"GetID", 0x1A, {}, {{3, {0x02}, 25000}, {2, {0x02, 0x00, 0x20, 0x00, 'S', 'C', 'E', 'A'}, 60000}}, 0x02},
    {"Reset", 0x1C, {}, {{3, {0x02}, 25000}}, 0x02},
    {"ReadTOC", 0x1E, {}, {{3, {0x02}, 25000}, {2, {0x02}, 480000}}, 0x02},
    {"unknown 00h", 0x00, {}, {{5, {0x03, 0x40}, 25000}}, 0x02},
    {"unknown 1Dh", 0x1D, {}, {{5, {0x03, 0x40}, 25000}}, 0x02},
    {"unknown 17h", 0x17, {}, {{5, {0x03, 0x40}, 25000}}, 0x02},
    {"unknown 50h", 0x50, {}, {{5, {0x03, 0x40}, 25000}}, 0x02},
};

}  // namespace

TEST_F(CdCommands, AnswersWithTheirDelays) {
    for (const CommandCase& c : simple_commands) {
        SCOPED_TRACE(c.name);
        SetUp();
        disc_image_open(test_disc().cue);
        for (u8 p : c.params) reg_write(0, 2, p);
        const u64 start = ctx->cycles;
        reg_write(0, 1, c.command);
        EXPECT_NE(reg_read(0, 0) & 0x80, 0);  // busy until the first response shows
        for (const Answer& a : c.answers) {
            Shown s = next_response();
            EXPECT_EQ(s.level, a.level);
            EXPECT_EQ(s.bytes, a.bytes);
            EXPECT_EQ(s.cycle - start, a.after);
        }
        EXPECT_EQ(reg_read(0, 0) & 0x80, 0);
        run_for(600000);
        EXPECT_EQ(i_stat & irq_cdrom, 0u);  // nothing more
        EXPECT_EQ(cd_drive.status, c.status_after);
    }
}

TEST_F(CdCommands, SettingsAndTheirAnswers) {
    disc_image_open(test_disc().cue);
    command(0x0E, {0xC8});  // Setmode
    command(0x0D, {0x01});  // Setfilter with too few parameters changes nothing
    command(0x0D, {0x02, 0x07});
    command(0x0F);
    next_response();
    next_response();
    next_response();
    EXPECT_EQ(next_response().bytes, (std::vector<u8>{0x02, 0xC8, 0x00, 0x02, 0x07}));
    // Getstat returns the shell-open bit once, then clears it.
    cd_drive.status |= cd_stat_shell_open;
    command(0x01);
    EXPECT_EQ(next_response().bytes, std::vector<u8>{0x12});
    command(0x01);
    EXPECT_EQ(next_response().bytes, std::vector<u8>{0x02});
    // Init clears the mode; Mute and Demute the flag.
    command(0x0B);
    next_response();
    EXPECT_TRUE(cd_drive.muted);
    command(0x0C);
    next_response();
    EXPECT_FALSE(cd_drive.muted);
    command(0x0A);
    next_response();
    next_response();
    EXPECT_EQ(cd_drive.mode, 0);
}

TEST_F(CdCommands, SetlocTakesEffectAtTheNextSeek) {
    disc_image_open(test_disc().cue);
    // Setloc 00:02:16 is LBA 16; fewer than three parameters set nothing.
    command(0x02, {0x00, 0x02});
    next_response();
    EXPECT_FALSE(cd_drive.setloc_pending);
    command(0x02, {0x00, 0x02, 0x16});
    next_response();
    EXPECT_TRUE(cd_drive.setloc_pending);
    EXPECT_EQ(cd_drive.position, 0u);
    cd_drive.adpcm.s1[0] = 99;
    cd_drive.xa_stop_sector = 500;
    command(0x15);  // SeekL applies it and resets the XA state
    next_response();
    next_response();
    EXPECT_EQ(cd_drive.position, 16u);
    EXPECT_FALSE(cd_drive.setloc_pending);
    EXPECT_EQ(cd_drive.adpcm.s1[0], 0);
    EXPECT_EQ(cd_drive.xa_stop_sector, 0u);
    // Setloc 01:02:03 in BCD.
    command(0x02, {0x01, 0x02, 0x03});
    next_response();
    EXPECT_EQ(cd_drive.setloc_target, u32((60 + 2) * 75 + 3 - 150));
}

TEST_F(CdCommands, PauseWhileReadingWaitsForTheSpinDown) {
    for (u8 mode : {u8(0x00), u8(0x80)}) {
        SCOPED_TRACE(int(mode));
        SetUp();
        disc_image_open(test_disc().cue);
        command(0x0E, {mode});
        next_response();
        command(0x06);  // ReadN
        Shown r = next_response();
        EXPECT_EQ(r.bytes, std::vector<u8>{0x02});  // the status before the read
        Shown first = next_response();
        EXPECT_EQ(first.level, 1);
        EXPECT_EQ(first.bytes, std::vector<u8>{0x22});
        const u64 start = ctx->cycles;
        command(0x09);
        Shown p3 = next_response();
        Shown p2 = next_response();
        EXPECT_EQ(p3.bytes, std::vector<u8>{0x22});
        EXPECT_EQ(p3.cycle - start, 25000u);
        EXPECT_EQ(p2.level, 2);
        EXPECT_EQ(p2.bytes, std::vector<u8>{0x02});
        EXPECT_EQ(p2.cycle - start, mode ? 131250u : 66250u);
        EXPECT_FALSE(cd_drive.reading);
    }
}

TEST_F(CdCommands, TableOfContentsAgreesWithCdInfo) {
    const TestDisc& disc = test_disc();
    disc_image_open(disc.cue);
    ASSERT_EQ(disc.tracks.size(), 3u);
    command(0x13);  // GetTN
    EXPECT_EQ(next_response().bytes, (std::vector<u8>{0x02, 0x01, 0x03}));

    auto mm_ss = [](u32 lsn) { return std::vector<u8>{0x02, bcd((lsn + 150) / 4500), bcd((lsn + 150) / 75 % 60)}; };
    for (const CdInfoTrack& t : disc.tracks) {
        command(0x14, {bcd(u32(t.number))});
        EXPECT_EQ(next_response().bytes, mm_ss(t.lsn)) << "track " << t.number;
    }
    for (u8 none : {0x00, 0x04}) {  // 0, and a track the disc does not have: the lead-out
        command(0x14, {none});
        EXPECT_EQ(next_response().bytes, mm_ss(disc.leadout));
    }
    command(0x14);
    EXPECT_EQ(next_response().bytes, mm_ss(disc.leadout));

    // GetlocP at each track's start, 20 sectors into track 2, and in track 2's pregap.
    auto getloc_p = [&](u32 lba) {
        cd_drive.position = lba;
        command(0x11);
        return next_response().bytes;
    };
    auto msf = [](u32 v) { return std::vector<u8>{bcd(v / 4500), bcd(v / 75 % 60), bcd(v % 75)}; };
    auto expect = [&](u8 track, u32 relative, u32 lba) {
        std::vector<u8> r{bcd(track), 0x01};
        for (u8 b : msf(relative)) r.push_back(b);
        for (u8 b : msf(lba + 150)) r.push_back(b);
        return r;
    };
    for (const CdInfoTrack& t : disc.tracks) EXPECT_EQ(getloc_p(t.lsn), expect(u8(t.number), 0, t.lsn)) << t.number;
    const u32 t2 = disc.tracks[1].lsn;
    EXPECT_EQ(getloc_p(t2 + 20), expect(2, 20, t2 + 20));
    EXPECT_EQ(getloc_p(t2 - 10), expect(2, 0, t2 - 10));  // in the pregap, which lies in track 2's file

    // Play with track 2 starts at its INDEX 01; with a track the disc lacks, at
    // the position, leaving a pending Setloc pending.
    command(0x03, {0x02});
    EXPECT_EQ(next_response().bytes, std::vector<u8>{0x82});
    EXPECT_EQ(cd_drive.position, t2);
    command(0x09);
    next_response();
    next_response();
    command(0x02, {0x00, 0x02, 0x20});
    next_response();
    command(0x03, {0x07});
    next_response();
    EXPECT_EQ(cd_drive.position, t2);
    EXPECT_TRUE(cd_drive.setloc_pending);
    EXPECT_TRUE(cd_drive.playing);
}
