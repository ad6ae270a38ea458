// Voice clips straight from the disc image: clips started beside the drive,
// the rest of a clip that a data read cuts off, and the XA stop sector.
#include "devices/spu.h"
#include "services/voice_clips_standin.h"
#include "tests/devices/cdrom_fixture.h"

namespace {

constexpr u32 first_row = 2;
constexpr u32 clip_channel = 3;
constexpr u32 clip_rows = 10;
constexpr u32 clip_start = voice_files_lba + first_row * 16 + clip_channel;
constexpr u32 clip_end = voice_files_lba + (first_row + clip_rows) * 16 + clip_channel;
constexpr u32 data_lba = 20;

u32 clip_sector(u32 row) { return clip_start + row * 16; }

// The voice files' rows 2-12 on all 16 channels (mono XA, each sector its own
// stretch of signal), data sectors from LBA 20, and bank 0 holding a clip of
// 10 rows on channel 3.
class CdVoice : public CdTest {
protected:
    std::vector<std::vector<u8>> sectors;  // by LBA - voice_files_lba

    void SetUp() override {
        CdTest::SetUp();
        static RawImage img = [] {
            RawImage i("cd_voice");
            for (u32 lba = data_lba; lba < data_lba + 8; lba++) i.put(lba, data_sector(lba, u8(lba)));
            return i;
        }();
        static std::vector<std::vector<u8>> made = [] {
            std::vector<std::vector<u8>> v(13 * 16);
            std::vector<s16> signal = varied_signal(4032 * 4, 1, 21);
            for (u32 k = first_row * 16; k < v.size(); k++) {
                XaEncoder enc;
                v[k] = enc.sector(voice_files_lba + k, 1, u8(k % 16), 0, signal.data() + 4032 * (k % 4));
                img.put(voice_files_lba + k, v[k]);
            }
            return v;
        }();
        sectors = made;
        img.open();
        VoiceBank bank;
        bank.first_row = first_row;
        bank.length[clip_channel] = clip_rows;
        voice_clips_standin.banks = {bank};
    }

    // The frames of the clip's rows [from, to) decoded in order with the history `h`.
    std::vector<s16> decoded(u32 from, u32 to, XaHistory& h) {
        auto saved_sink = cd_audio_sink[0];
        PushedAudio saved = pushed[0];
        cd_audio_sink[0] = record_cd_input;
        pushed[0] = PushedAudio{};
        std::swap(cd_drive.adpcm, h);
        for (u32 r = from; r < to; r++) xa_decode_sector(sectors[clip_sector(r) - voice_files_lba].data(), cd_target_cd_input);
        std::swap(cd_drive.adpcm, h);
        std::vector<s16> out = pushed[0].samples;
        pushed[0] = saved;
        cd_audio_sink[0] = saved_sink;
        return out;
    }

    // Reads XA on channel 3 from a row of the clip until `rows` of its sectors are decoded.
    void drive_plays(u32 row, u32 rows) {
        command(0x0D, {0x01, u8(clip_channel)});
        next_response();
        command(0x0E, {cd_mode_xa_adpcm | cd_mode_xa_filter});
        next_response();
        const u32 a = clip_sector(row) + 150;
        command(0x02, {bcd(a / 4500), bcd(a / 75 % 60), bcd(a % 75)});
        next_response();
        command(0x06);
        next_response();
        const size_t pushes = pushed[0].rates.size() + rows;
        run_until([&] { return pushed[0].rates.size() >= pushes; }, 100'000'000);
    }
    // Switches to a data read at `lba` (XA off), as the game's file reads do.
    void data_read_at(u32 lba) {
        command(0x0E, {0x00});
        next_response();
        const u32 a = lba + 150;
        command(0x02, {bcd(a / 4500), bcd(a / 75 % 60), bcd(a % 75)});
        next_response();
        command(0x06);
        next_response();
    }
};

}  // namespace

// Puts a sector into the shared image for one test and the original back after it.
struct SectorSwap {
    u32 lba;
    std::vector<u8> original;
    SectorSwap(u32 at, const std::vector<u8>& replacement, const std::vector<u8>& was) : lba(at), original(was) {
        write(replacement);
    }
    ~SectorSwap() { write(original); }
    void write(const std::vector<u8>& bytes) const {
        std::fstream f(disc_tracks[0].path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(std::streamoff(lba) * raw_sector_size);
        f.write(reinterpret_cast<const char*>(bytes.data()), raw_sector_size);
    }
};

TEST_F(CdVoice, AClipBesideTheDrivePlaysEverySixteenthSectorThenStops) {
    record_audio();
    // A damaged sector inside the clip (another channel's byte) is passed over.
    const std::vector<u8>& row4 = sectors[clip_sector(4) - voice_files_lba];
    std::vector<u8> damaged = row4;
    damaged[17] = 9;
    SectorSwap swap(clip_sector(4), damaged, row4);

    ASSERT_TRUE(voice_clip_start(clip_start, clip_end, clip_channel));
    EXPECT_EQ(voice_clips_standin.bank, 0);
    EXPECT_EQ(voice_clips_standin.clip, clip_channel);
    EXPECT_EQ(pushed[1].rates.size(), 7u);  // eight steps, one of them the damaged sector
    EXPECT_TRUE(cd_drive.beside.active());
    EXPECT_FALSE(voice_clip_start(clip_start, clip_end, clip_channel));  // one at a time
    voice_streams_pump();
    EXPECT_FALSE(cd_drive.beside.active());
    EXPECT_TRUE(pushed[0].samples.empty());
    // Rows 0-3 and 5-9, the stream's own history carried across the gap.
    XaHistory h;
    std::vector<s16> expected = decoded(0, 4, h);
    std::vector<s16> rest = decoded(5, 10, h);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_TRUE(pushed[1].samples == expected);
    for (u32 r : pushed[1].rates) EXPECT_EQ(r, 37800u);
    EXPECT_EQ(cd_drive.adpcm.s1[0], 0);  // the drive's own history is untouched
}

TEST_F(CdVoice, BusyUntilTheVoiceInputHasPlayedOut) {
    // Into the real SPU: the pump stops while the input holds more than 8,819 frames.
    ASSERT_TRUE(voice_clip_start(clip_start, clip_end, clip_channel));
    EXPECT_LE(spu_voice_input_frames(), 8819u + 4704u);
    EXPECT_TRUE(cd_drive.beside.active());
    int frames = 0;
    while (voice_clip_busy() && frames < 200) {
        EXPECT_FALSE(voice_clip_start(clip_start, clip_end, clip_channel));
        ctx->cycles += frame_cycles;
        spu_catch_up();
        voice_streams_pump();
        frames++;
    }
    EXPECT_FALSE(voice_clip_busy());
    // Ten sectors of 4,032 frames at 37,800 Hz last about 1.07 s: 64 frames.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 70);
    EXPECT_TRUE(voice_clip_start(clip_start, clip_end, clip_channel));
}

TEST_F(CdVoice, ADataReadCuttingTheDrivesClipHandsTheRestOver) {
    record_audio();
    drive_plays(7, 1);  // row 7 decoded: rows 8 and 9 remain
    EXPECT_EQ(cd_drive.xa_stop_sector, clip_end);
    EXPECT_EQ(cd_drive.drive_clip.next_sector, clip_sector(8));
    XaHistory after_row7 = cd_drive.adpcm;
    const size_t drive_samples = pushed[0].samples.size();
    std::string log = logged(1u << log_host, [&] { data_read_at(data_lba); });
    EXPECT_NE(log.find("voice: a read cut the clip 2 sectors before its end, it plays on"), std::string::npos) << log;
    EXPECT_TRUE(cd_drive.handed_over.active());
    EXPECT_FALSE(cd_drive.drive_clip.active());
    voice_streams_pump();
    EXPECT_FALSE(cd_drive.handed_over.active());
    std::vector<s16> rest(pushed[0].samples.begin() + drive_samples, pushed[0].samples.end());
    EXPECT_TRUE(rest == decoded(8, 10, after_row7));
    EXPECT_TRUE(pushed[1].samples.empty());
}

TEST_F(CdVoice, NoHandOverWhenTheReadContinuesTheClipOrTheDriveIsMuted) {
    record_audio();
    drive_plays(3, 1);
    data_read_at(clip_sector(4));  // the clip's next sector: the game goes on with it
    EXPECT_FALSE(cd_drive.handed_over.active());
    EXPECT_FALSE(cd_drive.drive_clip.active());

    SetUp();
    record_audio();
    drive_plays(3, 1);
    command(0x0B);  // Mute
    next_response();
    data_read_at(data_lba);
    EXPECT_FALSE(cd_drive.handed_over.active());

    // A handed-over stream stops when the drive decodes XA audio again.
    SetUp();
    record_audio();
    drive_plays(3, 1);
    data_read_at(data_lba);
    ASSERT_TRUE(cd_drive.handed_over.active());
    drive_plays(0, 1);
    EXPECT_FALSE(cd_drive.handed_over.active());
}

TEST_F(CdVoice, TheDriveIgnoresXaAtOrPastTheClipsEndUntilASeek) {
    record_audio();
    drive_plays(8, 2);  // rows 8 and 9, the clip's last
    EXPECT_EQ(cd_drive.xa_stop_sector, clip_end);
    // Row 10 on the channel (clip_end) lies past the clip: ignored.
    const size_t pushes = pushed[0].rates.size();
    run_until([] { return cd_drive.position > clip_end; }, 100'000'000);
    EXPECT_EQ(pushed[0].rates.size(), pushes);
    // A Setloc applied by the next read clears the stop sector.
    drive_plays(10, 1);
    EXPECT_EQ(cd_drive.xa_stop_sector, 0u);
    EXPECT_EQ(pushed[0].rates.size(), pushes + 1);
}
