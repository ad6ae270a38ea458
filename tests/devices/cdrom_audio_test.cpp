// The drive's sound: XA-ADPCM sectors from a test-side encoder decoded exactly
// as FFmpeg's adpcm_xa decodes them, the xa-decode tool, the decoder's edge
// cases, the mute flag and the volume matrix.
#include <cmath>

#include "tests/devices/cdrom_fixture.h"

namespace {

using CdAudio = CdTest;

const std::string xa_decode_tool = std::string(CORVANIX_BINARY_DIR) + "/xa-decode";

struct Coding {
    const char* name;
    u8 coding;
};
const Coding codings[] = {
    {"mono_37800", 0},
    {"mono_18900", xa_half_rate},
    {"stereo_37800", xa_stereo},
    {"stereo_18900", xa_stereo | xa_half_rate},
};

// `count` sectors of the varied signal on one channel.
std::vector<u8> encode_sectors(XaEncoder& enc, u8 coding, int count, u8 channel, unsigned seed) {
    const bool stereo = coding & xa_stereo;
    const size_t per_sector = stereo ? 2016 : 4032;
    std::vector<s16> signal = varied_signal(per_sector * count, stereo ? 2 : 1, seed);
    std::vector<u8> file;
    for (int k = 0; k < count; k++) {
        std::vector<u8> s = enc.sector(u32(k), 1, channel, coding, signal.data() + per_sector * k * (stereo ? 2 : 1));
        file.insert(file.end(), s.begin(), s.end());
    }
    return file;
}

std::vector<s16> ffmpeg_xa(const std::string& dir, const std::vector<u8>& sectors) {
    write_file(dir + "/xa.raw", sectors);
    std::string log;
    EXPECT_EQ(run_command("ffmpeg -v error -y -f psxstr -i " + dir + "/xa.raw -map 0:a:0 -f s16le -acodec pcm_s16le " +
                              dir + "/ffmpeg.raw",
                          &log),
              0)
        << log;
    return read_s16(dir + "/ffmpeg.raw");
}

// Decodes each sector in turn through the drive; the frames it pushed.
std::vector<s16> drive_decode(const std::vector<u8>& sectors) {
    pushed[0] = PushedAudio{};
    for (size_t at = 0; at < sectors.size(); at += raw_sector_size)
        xa_decode_sector(&sectors[at], cd_target_cd_input);
    return pushed[0].samples;
}

std::vector<u8> zero_xa_sector(u8 coding) { return raw_sector(0, 1, 1, xa_submode, coding); }

}  // namespace

TEST_F(CdAudio, XaSectorsDecodeAsFfmpegDoesMonoAndStereoAtBothRates) {
    record_audio();
    for (const Coding& c : codings) {
        SCOPED_TRACE(c.name);
        cd_drive.adpcm = XaHistory{};
        XaEncoder enc;
        std::vector<u8> sectors = encode_sectors(enc, c.coding, 6, 1, 7);
        for (int s = 0; s <= 12; s++) EXPECT_TRUE(enc.shifts_used[s]) << "shift " << s << " never chosen";
        for (int f = 0; f < 4; f++) EXPECT_TRUE(enc.filters_used[f]) << "filter " << f;

        std::vector<s16> ours = drive_decode(sectors);
        const bool stereo = c.coding & xa_stereo;
        ASSERT_EQ(ours.size(), size_t(6 * 4032 * 2 / (stereo ? 2 : 1)));
        for (u32 r : pushed[0].rates) EXPECT_EQ(r, (c.coding & xa_half_rate) ? 18900u : 37800u);

        std::vector<s16> theirs = ffmpeg_xa(test_temp_dir(std::string("xa_") + c.name), sectors);
        if (stereo) {
            ASSERT_EQ(theirs.size(), ours.size());
            EXPECT_TRUE(theirs == ours);
        } else {
            ASSERT_EQ(theirs.size() * 2, ours.size());
            size_t differ = 0;
            for (size_t i = 0; i < theirs.size(); i++)
                differ += ours[2 * i] != theirs[i] || ours[2 * i + 1] != theirs[i];
            EXPECT_EQ(differ, 0u);
        }
    }
}

TEST_F(CdAudio, XaDecodeToolWritesTheFramesTheDrivePushesForOneChannel) {
    record_audio();
    const std::string dir = test_temp_dir("xa_tool");
    // Channel 1 stereo and channel 2 mono interleaved, with a data sector among them.
    XaEncoder one, two;
    std::vector<u8> a = encode_sectors(one, xa_stereo, 4, 1, 3);
    std::vector<u8> b = encode_sectors(two, 0, 4, 2, 5);
    std::vector<u8> file;
    for (int k = 0; k < 4; k++) {
        file.insert(file.end(), a.begin() + k * raw_sector_size, a.begin() + (k + 1) * raw_sector_size);
        file.insert(file.end(), b.begin() + k * raw_sector_size, b.begin() + (k + 1) * raw_sector_size);
        std::vector<u8> d = data_sector(u32(k), 0x40, 1, 1);
        file.insert(file.end(), d.begin(), d.end());
    }
    write_file(dir + "/in.raw", file);
    for (auto [channel, sectors] : {std::pair{1, &a}, std::pair{2, &b}}) {
        cd_drive.adpcm = XaHistory{};
        std::vector<s16> ours = drive_decode(*sectors);
        std::string out = dir + "/ch" + std::to_string(channel) + ".raw", log;
        ASSERT_EQ(run_command(xa_decode_tool + " " + dir + "/in.raw --channel " + std::to_string(channel) + " " + out,
                              &log),
                  0)
            << log;
        EXPECT_TRUE(read_s16(out) == ours) << "channel " << channel;
    }
    // The stereo channel's output is FFmpeg's, byte for byte.
    EXPECT_TRUE(read_s16(dir + "/ch1.raw") == ffmpeg_xa(dir, a));

    std::string log;
    for (const std::string& args : {std::string(" --channel x ") + dir + "/o.raw", std::string(" --channel 1"), " -c 1 " + dir + "/o.raw",
                                    std::string(" --channel 256 ") + dir + "/o.raw"})
        EXPECT_EQ(run_command(xa_decode_tool + " " + dir + "/in.raw" + args, &log), 1) << args;
    write_file(dir + "/short.raw", std::vector<u8>(1000));
    EXPECT_EQ(run_command(xa_decode_tool + " " + dir + "/short.raw --channel 1 " + dir + "/o.raw", &log), 1);
    EXPECT_NE(log.find("not a whole number of 2,352-byte sectors"), std::string::npos) << log;
}

TEST_F(CdAudio, DecoderEdgeCases) {
    record_audio();
    // Sectors of zeros: silent frames, history left at zero.
    for (auto [coding, frames] : {std::pair<u8, size_t>{0, 4032}, {xa_stereo, 2016}}) {
        pushed[0] = PushedAudio{};
        xa_decode_sector(zero_xa_sector(coding).data(), cd_target_cd_input);
        ASSERT_EQ(pushed[0].samples.size(), frames * 2);
        EXPECT_TRUE(std::all_of(pushed[0].samples.begin(), pushed[0].samples.end(), [](s16 v) { return v == 0; }));
        EXPECT_EQ(cd_drive.adpcm.s1[0] | cd_drive.adpcm.s1[1] | cd_drive.adpcm.s2[0] | cd_drive.adpcm.s2[1], 0);
    }

    // Shifts 13-15 decode as 9; filter 0 ignores the history.
    auto one_group = [](u8 param, u8 nibbles) {
        std::vector<u8> s = zero_xa_sector(0);
        for (int u = 0; u < 8; u++) s[24 + 4 + u] = param;
        for (int i = 0; i < 112; i++) s[24 + 16 + i] = nibbles;
        return s;
    };
    auto decode_fresh = [&](const std::vector<u8>& s, XaHistory h = {}) {
        cd_drive.adpcm = h;
        pushed[0] = PushedAudio{};
        xa_decode_sector(s.data(), cd_target_cd_input);
        return std::vector<s16>(pushed[0].samples.begin(), pushed[0].samples.begin() + 448);
    };
    std::vector<s16> nine = decode_fresh(one_group(0x09, 0x73));
    EXPECT_EQ(nine[0], 3 * 8);   // unit 0, low nibble 3 << (12 - 9)
    EXPECT_EQ(nine[56], 7 * 8);  // unit 1, high nibble
    for (u8 shift : {13, 14, 15}) EXPECT_TRUE(decode_fresh(one_group(shift, 0x73)) == nine) << int(shift);
    XaHistory loud;
    loud.s1[0] = 30000;
    loud.s2[0] = -30000;
    EXPECT_TRUE(decode_fresh(one_group(0x04, 0x9C), loud) == decode_fresh(one_group(0x04, 0x9C)));
    EXPECT_FALSE(decode_fresh(one_group(0x24, 0x9C), loud) == decode_fresh(one_group(0x24, 0x9C)));

    // Stereo: left only from even units (low nibbles), right only from odd ones.
    std::vector<u8> st = zero_xa_sector(xa_stereo);
    for (int g = 0; g < 18; g++) {
        for (int u = 0; u < 8; u++) st[24 + 128 * g + 4 + u] = 0x08;
        for (int i = 0; i < 112; i++) st[24 + 128 * g + 16 + i] = 0x05;  // low nibbles 5, high 0
    }
    pushed[0] = PushedAudio{};
    cd_drive.adpcm = XaHistory{};
    xa_decode_sector(st.data(), cd_target_cd_input);
    for (size_t i = 0; i < pushed[0].samples.size(); i += 2) {
        ASSERT_EQ(pushed[0].samples[i], 5 * 16) << i;
        ASSERT_EQ(pushed[0].samples[i + 1], 0) << i;
    }

    // 8-bit sectors push nothing and leave the history.
    cd_drive.adpcm = loud;
    pushed[0] = PushedAudio{};
    std::vector<u8> eight = one_group(0x24, 0x9C);
    eight[19] = 0x10;
    xa_decode_sector(eight.data(), cd_target_cd_input);
    EXPECT_TRUE(pushed[0].samples.empty());
    EXPECT_EQ(cd_drive.adpcm.s1[0], 30000);
}

TEST_F(CdAudio, VolumeMatrixAndMute) {
    record_audio();
    XaEncoder enc;
    std::vector<u8> sectors = encode_sectors(enc, xa_stereo, 3, 1, 11);
    std::vector<s16> plain = drive_decode(sectors);

    // Registers: left-to-left 0xFF, left-to-right 0x40, right-to-right 0x80,
    // right-to-left 0x20, staged until bit 5 of index 3, register 3.
    reg_write(2, 2, 0xFF);
    reg_write(2, 3, 0x40);
    reg_write(3, 1, 0x80);
    reg_write(3, 2, 0x20);
    cd_drive.adpcm = XaHistory{};
    EXPECT_TRUE(drive_decode(sectors) == plain);  // not applied yet
    reg_write(3, 3, 0x20);
    cd_drive.adpcm = XaHistory{};
    std::vector<s16> mixed = drive_decode(sectors);
    bool saturated = false;
    for (size_t i = 0; i < plain.size(); i += 2) {
        const s32 l = plain[i], r = plain[i + 1];
        const s32 wl = std::clamp((l * 0xFF + r * 0x20) >> 7, -32768, 32767);
        const s32 wr = std::clamp((r * 0x80 + l * 0x40) >> 7, -32768, 32767);
        ASSERT_EQ(mixed[i], wl) << i;
        ASSERT_EQ(mixed[i + 1], wr) << i;
        saturated |= wl == 32767 || wl == -32768;
    }
    EXPECT_TRUE(saturated);

    // Muted, two sectors give nothing but move the history on: the third
    // continues the waveform as if it had been heard.
    reg_write(3, 1, 0x80);
    reg_write(2, 2, 0x80);
    reg_write(2, 3, 0x00);
    reg_write(3, 2, 0x00);
    reg_write(3, 3, 0x20);
    cd_drive.adpcm = XaHistory{};
    command(0x0B);  // Mute
    pushed[0] = PushedAudio{};
    xa_decode_sector(&sectors[0], cd_target_cd_input);
    xa_decode_sector(&sectors[raw_sector_size], cd_target_cd_input);
    EXPECT_TRUE(pushed[0].samples.empty());
    command(0x0C);  // Demute
    xa_decode_sector(&sectors[2 * raw_sector_size], cd_target_cd_input);
    EXPECT_TRUE(pushed[0].samples == std::vector<s16>(plain.begin() + 2 * 4032, plain.end()));
}
