// The movie decoder thread against FFmpeg's own decode of movies made with the
// ffmpeg command line: every picture and every sample, sizes, sound, times,
// the frame-rate line, and files that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/machine.h"
#include "tests/support/movie_files.h"

namespace {

namespace fs = std::filesystem;

// 3 s of a lossless 320 x 240 picture at 30 fps and a 440 Hz tone at 48 kHz.
const char* const ffv1_movie =
    "-f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=f=440:r=48000 -t 3 -c:v ffv1 -c:a pcm_s16le";

size_t count_lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// Every sample within one step of the reference, after `silence` leading pairs
// of zeros; the index of the first that is not, or -1.
long first_sample_off(const std::vector<s16>& got, const std::vector<s16>& want, size_t silence) {
    if (got.size() != want.size() + 2 * silence) return long(std::min(got.size(), want.size() + 2 * silence));
    for (size_t i = 0; i < got.size(); i++) {
        const int expected = i < 2 * silence ? 0 : want[i - 2 * silence];
        if (std::abs(got[i] - expected) > 1) return long(i);
    }
    return -1;
}

TEST(FmvDecoder, LosslessMovieGivesFfmpegsOwnPicturesAndSound) {
    const std::string movie = ffmpeg_output(ffv1_movie, "mkv");
    const DecodedMovie m = decode_movie(movie);
    EXPECT_EQ(m.width, 320);
    EXPECT_EQ(m.height, 240);
    EXPECT_TRUE(m.sound);
    const auto pictures = reference_pictures(movie, 320, 240);
    ASSERT_EQ(pictures.size(), 90u);
    ASSERT_EQ(m.frames.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        EXPECT_TRUE(m.frames[i].pixels == pictures[i]) << "frame " << i;
        EXPECT_NEAR(m.frames[i].time, double(i) / 30, 0.001) << "frame " << i;
    }
    EXPECT_EQ(first_sample_off(m.samples, reference_sound(movie), 0), -1);
    EXPECT_NE(m.log.find("replacement movie: 30.00 fps (decoder reports 30.00)"), std::string::npos) << m.log;
    EXPECT_EQ(count_lines(m.log), 1u) << m.log;
}

struct MovieCase {
    const char* name;
    const char* args;
    const char* ext;
    s32 width, height;  // of the frames handed over
    bool sound;
    size_t silence;  // pairs of silence before the sound's first sample
};

// Every picture equals FFmpeg's decode at the output size (scaled by the
// command line's own scaler where the movie is taller than 1,080 lines); the
// sound equals its 44,100 Hz stereo decode, preceded by silence where the
// container starts the sound after the picture.
TEST(FmvDecoder, MoviesOfEachKindAndSize) {
    const MovieCase cases[] = {
        {"H.264 in MP4 with AAC, BT.709",
         "-f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=f=440:r=48000 -t 2 -c:v libx264 "
         "-preset ultrafast -colorspace bt709 -color_primaries bt709 -color_trc bt709 -c:a aac",
         "mp4", 320, 240, true, 0},
        {"Motion JPEG in AVI with PCM at 22,050 Hz",
         "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=f=440:r=22050 -t 2 -c:v mjpeg -c:a pcm_s16le",
         "avi", 320, 240, true, 0},
        // The sound's first frame comes out at 0.092 s: 4,057 pairs of silence.
        {"WMV with WMA",
         "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=f=440:r=44100 -t 2 -c:v wmv2 -c:a wmav2",
         "wmv", 320, 240, true, 4057},
        {"no sound", "-f lavfi -i testsrc2=size=320x240:rate=30 -t 1 -c:v ffv1", "mkv", 320, 240, false, 0},
        {"2560 x 1440", "-f lavfi -i testsrc2=size=2560x1440:rate=10 -t 0.3 -c:v ffv1", "mkv", 1920, 1080, false, 0},
        {"1000 x 1081", "-f lavfi -i testsrc=size=1000x1081:rate=10 -t 0.3 -c:v ffv1", "mkv", 998, 1080, false, 0},
        {"1440 x 1080", "-f lavfi -i testsrc2=size=1440x1080:rate=10 -t 0.3 -c:v ffv1", "mkv", 1440, 1080, false, 0},
        {"8000 x 100", "-f lavfi -i testsrc2=size=8000x100:rate=10 -t 0.3 -c:v ffv1", "mkv", 3840, 48, false, 0},
    };
    for (const MovieCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = ffmpeg_output(c.args, c.ext);
        const DecodedMovie m = decode_movie(movie);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.sound, c.sound);
        const auto pictures = reference_pictures(movie, c.width, c.height);
        ASSERT_FALSE(pictures.empty());
        ASSERT_EQ(m.frames.size(), pictures.size());
        for (size_t i = 0; i < pictures.size(); i++) EXPECT_TRUE(m.frames[i].pixels == pictures[i]) << "frame " << i;
        for (size_t i = 1; i < m.frames.size(); i++) EXPECT_GT(m.frames[i].time, m.frames[i - 1].time);
        if (c.sound) EXPECT_EQ(first_sample_off(m.samples, reference_sound(movie), c.silence), -1);
        else EXPECT_TRUE(m.samples.empty());
        EXPECT_EQ(count_lines(m.log), 1u) << m.log;
    }
}

// The picture goes on to its end when the sound ends first.
TEST(FmvDecoder, PictureOutlastsShorterSound) {
    const std::string movie = ffmpeg_output(
        "-f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=f=440:r=48000:d=1 -t 3 -c:v ffv1 -c:a pcm_s16le",
        "mkv");
    const DecodedMovie m = decode_movie(movie);
    const auto pictures = reference_pictures(movie, 320, 240);
    ASSERT_EQ(pictures.size(), 90u);
    ASSERT_EQ(m.frames.size(), 90u);
    EXPECT_TRUE(m.frames.back().pixels == pictures.back());
    EXPECT_NEAR(m.frames.back().time, 89.0 / 30, 0.001);
    EXPECT_EQ(m.samples.size(), 88200u);
    EXPECT_EQ(first_sample_off(m.samples, reference_sound(movie), 0), -1);
}

TEST(FmvDecoder, PicturesCountFromTheStartOfTheFile) {
    const DecodedMovie m = decode_movie(ffmpeg_output(
        "-f lavfi -i testsrc2=size=320x240:rate=30 -t 0.5 -output_ts_offset 10 -c:v ffv1", "mkv"));
    ASSERT_EQ(m.frames.size(), 15u);
    EXPECT_NEAR(m.frames[0].time, 0, 0.001);
    EXPECT_NEAR(m.frames[14].time, 14.0 / 30, 0.001);
}

TEST(FmvDecoder, MatroskaFrameDurationFeedsTheRateLine) {
    const DecodedMovie m = decode_movie(
        ffmpeg_output("-f lavfi -i testsrc2=size=320x240:rate=30000/1001 -t 0.5 -c:v ffv1", "mkv"));
    EXPECT_EQ(m.width, 320);
    EXPECT_NE(m.log.find("replacement movie: 29.97 fps (decoder reports 29.97)"), std::string::npos) << m.log;
}

// Files that cannot be played: width 0 and one line naming the file, with
// no crash and no leak.
TEST(FmvDecoder, FilesThatCannotBePlayed) {
    const std::string dir = test_temp_dir("fmv_bad");
    const std::vector<u8> good = file_bytes(ffmpeg_output(ffv1_movie, "mkv"));
    auto write = [&](const std::string& name, const std::vector<u8>& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    };
    std::vector<u8> noise(65536);
    std::mt19937 random(54);
    for (u8& b : noise) b = u8(random());
    fs::create_directories(dir + "/FOLDER.mkv");
    struct Bad {
        std::string path;
        const char* reason;  // the library's words
    };
    const Bad bad[] = {
        {dir + "/MISSING.mkv", "No such file or directory"},
        {write("EMPTY.mkv", {}), "Invalid data found when processing input"},
        {write("CUT4.mkv", std::vector<u8>(good.begin(), good.begin() + 4)), ""},
        {write("CUT40.mkv", std::vector<u8>(good.begin(), good.begin() + 40)), ""},
        {write("CUT200.mkv", std::vector<u8>(good.begin(), good.begin() + 200)), ""},
        {write("CUT400.mkv", std::vector<u8>(good.begin(), good.begin() + 400)), ""},
        {write("CUT700.mkv", std::vector<u8>(good.begin(), good.begin() + 700)), ""},
        {write("NOISE.mkv", noise), "Invalid data found when processing input"},
        {ffmpeg_output("-f lavfi -i sine=f=440:r=48000 -t 1 -c:a pcm_s16le", "mkv"), "Stream not found"},
        {dir + "/FOLDER.mkv", ""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.path);
        const DecodedMovie m = decode_movie(b.path);
        EXPECT_EQ(m.width, 0);
        EXPECT_EQ(m.height, 0);
        EXPECT_FALSE(m.sound);
        EXPECT_TRUE(m.frames.empty());
        EXPECT_TRUE(m.samples.empty());
        EXPECT_EQ(count_lines(m.log), 1u) << m.log;
        const std::string line = "replacement movie: cannot play " + b.path + " (" + b.reason;
        EXPECT_NE(m.log.find(line), std::string::npos) << m.log;
    }
}

// A file cut after its headers plays the pictures before the cut: all that
// are whole equal FFmpeg's, the last may be damaged.
TEST(FmvDecoder, FilesCutAfterTheirHeadersPlayWhatTheyHold) {
    const std::string movie = ffmpeg_output(ffv1_movie, "mkv");
    const std::vector<u8> good = file_bytes(movie);
    const auto pictures = reference_pictures(movie, 320, 240);
    const std::string dir = test_temp_dir("fmv_cut");
    const std::pair<size_t, size_t> cuts[] = {{800, 0}, {4000, 0}, {good.size() / 2, 40}, {good.size() * 9 / 10, 75}};
    for (const auto& [cut, at_least] : cuts) {
        SCOPED_TRACE(cut);
        const std::string path = dir + "/CUT.mkv";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), long(cut));
        const DecodedMovie m = decode_movie(path);
        EXPECT_EQ(m.width, 320);
        EXPECT_GE(m.frames.size(), at_least);
        ASSERT_LT(m.frames.size(), pictures.size());
        for (size_t i = 0; i + 1 < m.frames.size(); i++) EXPECT_TRUE(m.frames[i].pixels == pictures[i]) << i;
    }
}

}  // namespace
