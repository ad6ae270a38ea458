// Sector delivery: a scripted register driver reading the files of a real image
// as the game's CD library does (Setloc, ReadN, INT1, acknowledge, DMA channel
// 3) with the drive's timing; the drive waiting for the game; the XA filter;
// errors past the disc's end; CD-DA play with auto-pause.
#include "tests/devices/cdrom_disc.h"
#include "replacements/fmv_standin.h"

namespace {

using CdRead = CdTest;

std::vector<u8> setloc_params(u32 lba) {
    const u32 a = lba + 150;
    return {bcd(a / 4500), bcd(a / 75 % 60), bcd(a % 75)};
}

}  // namespace

TEST_F(CdRead, ReadsTheImagesFilesWithTheDrivesTiming) {
    const TestDisc& disc = test_disc();
    disc_image_open(disc.cue);
    for (auto [mode, period] : {std::pair<u8, u64>{0x00, 56448}, {0x80, 28224}}) {
        for (const auto& [path, place] : disc.files) {
            SCOPED_TRACE(path + (mode ? " double speed" : " single speed"));
            const auto [lsn, size] = place;
            const u32 sectors = (size + 2047) / 2048;
            command(0x0E, {mode});
            next_response();
            std::vector<u8> p = setloc_params(lsn);
            command(0x02, {p[0], p[1], p[2]});
            next_response();
            const u64 start = ctx->cycles;
            command(0x06);
            Shown int3 = next_response();
            EXPECT_EQ(int3.cycle - start, 25000u);
            std::string got;
            u64 previous = 0;
            for (u32 k = 0; k < sectors; k++) {
                Shown s = next_response(false);
                ASSERT_EQ(s.level, 1);
                EXPECT_EQ(s.bytes, std::vector<u8>{0x22});
                // Queued one period (plus 20,000 cycles for the first) apart and shown by
                // the response slot a cycle later.
                if (k == 0) EXPECT_EQ(s.cycle - start, period + 20000 + 1);
                else EXPECT_EQ(s.cycle - previous, period);
                previous = s.cycle;
                ack();  // the game acknowledges first, then fetches by DMA
                std::vector<u8> data = dma_sector();
                got.append(data.begin(), data.end());
                EXPECT_EQ(fmv_standin.last_sector, lsn + k);
            }
            command(0x09);
            EXPECT_EQ(next_response().bytes, std::vector<u8>{0x22});
            EXPECT_EQ(next_response().bytes, std::vector<u8>{0x02});
            EXPECT_TRUE(got.substr(0, size) == disc.contents.at(path));
            // GetlocL gives the header of the last sector read.
            command(0x10);
            std::vector<u8> header = next_response().bytes;
            EXPECT_EQ(std::vector<u8>(header.begin(), header.begin() + 4),
                      (std::vector<u8>{setloc_params(lsn + sectors - 1)[0], setloc_params(lsn + sectors - 1)[1],
                                       setloc_params(lsn + sectors - 1)[2], 0x02}));
        }
    }
}

TEST_F(CdRead, WithoutXaTheDriveWaitsForTheGame) {
    RawImage img("cd_wait");
    for (u32 lba = 0; lba < 20; lba++) img.put(lba, data_sector(lba, u8(lba * 3)));
    img.open();
    command(0x06);
    next_response();
    Shown first = next_response(false);
    ASSERT_EQ(first.level, 1);
    // Not acknowledged: many periods pass, the position stays.
    run_for(56448 * 10);
    EXPECT_EQ(cd_drive.position, 1u);
    EXPECT_EQ(cd_drive.queue.size(), 0u);
    ack();
    std::vector<u8> a = dma_sector();
    EXPECT_EQ(a[0], 0);
    Shown second = next_response();
    ASSERT_EQ(second.level, 1);
    EXPECT_EQ(dma_sector()[0], 3);  // no sector was lost
    EXPECT_EQ(cd_drive.position, 2u);
}

TEST_F(CdRead, XaAudioAmongDataFollowsModeAndFilter) {
    record_audio();
    RawImage img("cd_xa_filter");
    // Sectors 0-11: XA audio alternating channels 1 and 2, with data sectors at 4 and 5.
    XaEncoder enc;
    std::vector<s16> signal = varied_signal(4032, 1, 9);
    std::vector<u8> audio1 = enc.sector(0, 1, 1, 0, signal.data());
    std::vector<u8> audio2 = audio1;
    audio2[17] = audio2[21] = 2;
    for (u32 lba = 0; lba < 12; lba++) img.put(lba, lba == 4 || lba == 5 ? data_sector(lba, u8(lba), 1, 1) : lba % 2 ? audio2 : audio1);
    img.open();

    struct Case {
        const char* name;
        u8 mode;
        size_t int1s;         // data sectors delivered
        size_t audio_sectors; // sectors decoded
    };
    const Case cases[] = {
        {"XA on, filter channel 1", cd_mode_xa_adpcm | cd_mode_xa_filter, 2, 5},
        {"XA on, no filter", cd_mode_xa_adpcm, 2, 10},
        {"XA off, filter on", cd_mode_xa_filter, 2, 0},
        {"XA off, no filter", 0, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        record_audio();
        img.open();
        command(0x0D, {0x01, 0x01});
        next_response();
        command(0x0E, {c.mode});
        next_response();
        command(0x02, {0x00, 0x02, 0x00});
        next_response();
        command(0x06);
        next_response();
        size_t int1s = 0;
        while (true) {
            run_until([] { return (i_stat & irq_cdrom) || cd_drive.position >= 12; });
            if (!(i_stat & irq_cdrom)) break;
            int1s += next_response().level == 1;
        }
        run_for(10);
        if (i_stat & irq_cdrom) int1s += next_response().level == 1;
        EXPECT_EQ(int1s, c.int1s);
        EXPECT_EQ(pushed[0].rates.size(), c.audio_sectors);
    }

    // With XA on, a data sector that comes while its predecessor's INT1 is still
    // queued replaces it.
    SetUp();
    record_audio();
    img.open();
    command(0x0E, {cd_mode_xa_adpcm});
    next_response();
    command(0x02, {0x00, 0x02, 0x04});
    next_response();
    command(0x06);
    Shown int3 = next_response(false);  // left unacknowledged, so the INT1s wait in the queue
    ASSERT_EQ(int3.level, 3);
    std::string log = logged(0, [&] { run_for(451584 * 2 + 20000); });
    EXPECT_NE(log.find("sector 4 dropped: previous INT1 not acknowledged in time"), std::string::npos) << log;
    ASSERT_EQ(cd_drive.queue.size(), 1u);
    ack();
    Shown int1 = next_response(false);
    EXPECT_EQ(int1.level, 1);
    ack();
    EXPECT_EQ(dma_sector()[0], 5);
}

TEST_F(CdRead, ReadingPastTheDiscEndGivesOneErrorPerPeriod) {
    RawImage img("cd_end");
    for (u32 lba = 0; lba < 17; lba++) img.put(lba, data_sector(lba, 0));
    img.open();
    command(0x02, {0x00, 0x02, 0x16});
    next_response();
    command(0x06);
    next_response();
    EXPECT_EQ(next_response().level, 1);
    const u64 at = ctx->cycles;
    for (int k = 0; k < 3; k++) {
        Shown e = next_response();
        EXPECT_EQ(e.level, 5);
        EXPECT_EQ(e.bytes, (std::vector<u8>{0x23, 0x04}));
        EXPECT_EQ(e.cycle - (at - 1), 56448u * (k + 1) + 100);  // from the run that queued the INT1
    }
    EXPECT_EQ(cd_drive.position, 20u);
    EXPECT_TRUE(cd_drive.reading);
}

TEST_F(CdRead, PlaysCdAudioBitExactlyAndPausesAtTheNextTrack) {
    const TestDisc& disc = test_disc();
    disc_image_open(disc.cue);
    record_audio();
    const u32 t2 = disc.tracks[1].lsn, t3 = disc.tracks[2].lsn;
    const u64 long_wait = 100'000'000;
    // Play track 2 with auto-pause: its sectors reach the CD input as they are,
    // and INT4 comes 100 cycles after the run that reaches track 3's INDEX 01
    // (track 3 has no pregap).
    command(0x0E, {cd_mode_auto_pause});
    next_response();
    const u64 start = ctx->cycles;
    command(0x03, {0x02});
    next_response();
    Shown int4 = next_response(true, long_wait);
    EXPECT_EQ(int4.level, 4);
    EXPECT_EQ(int4.bytes, std::vector<u8>{0x02});
    EXPECT_EQ(int4.cycle - start, u64(t3 - t2) * 451584 + 100);
    std::vector<u8> expected = disc.tone2;
    expected.resize(size_t(t3 - t2) * raw_sector_size, 0);
    ASSERT_EQ(pushed[0].samples.size() * 2, expected.size());
    EXPECT_EQ(std::memcmp(pushed[0].samples.data(), expected.data(), expected.size()), 0);
    for (u32 r : pushed[0].rates) EXPECT_EQ(r, 44100u);
    EXPECT_FALSE(cd_drive.playing);
    EXPECT_EQ(cd_drive.position, t3);

    // From the start of track 2's file, playing runs through the pregap's
    // silence and pauses at its INDEX 01.
    pushed[0] = PushedAudio{};
    std::vector<u8> p = {bcd((disc_tracks[1].base_lba + 150) / 4500), bcd((disc_tracks[1].base_lba + 150) / 75 % 60),
                         bcd((disc_tracks[1].base_lba + 150) % 75)};
    command(0x02, {p[0], p[1], p[2]});
    next_response();
    command(0x03);
    next_response();
    EXPECT_EQ(next_response(true, long_wait).level, 4);
    EXPECT_EQ(cd_drive.position, t2);
    EXPECT_EQ(pushed[0].samples.size(), size_t(150 * 588 * 2));
    EXPECT_TRUE(std::all_of(pushed[0].samples.begin(), pushed[0].samples.end(), [](s16 v) { return v == 0; }));

    // Muted, playing moves on in real time but sends nothing; without
    // auto-pause it goes on to the disc's end.
    command(0x0B);
    next_response();
    command(0x0E, {0x00});
    next_response();
    pushed[0] = PushedAudio{};
    const u64 from = ctx->cycles;
    command(0x03);
    next_response();
    Shown end = next_response(true, long_wait);
    EXPECT_EQ(end.level, 4);
    EXPECT_EQ(cd_drive.position, disc.leadout);
    EXPECT_EQ(end.cycle - from, u64(disc.leadout - t2) * 451584 + 100);
    EXPECT_TRUE(pushed[0].samples.empty());
}
