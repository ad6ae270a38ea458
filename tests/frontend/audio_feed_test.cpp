// The audio feed: the ratio that holds the device queue near its target, the
// feed's checks against a real (dummy or disk) audio device, and a run of the
// frame tail that writes a tone to a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frontend/audio_feed.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend_state.h"
#include "frontend/tail_harness.h"
#include "platform/audio_queue.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_layer.h"
#include "services/rewind.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/machine.h"

namespace {

TEST(AudioFeedRatio, HoldsTheQueueNearItsTarget) {
    struct Case {
        s64 frames;
        double ratio;
    };
    const Case cases[] = {
        {0, 0.995}, {1323, 0.9975}, {2646, 1.0}, {3969, 1.0025}, {5292, 1.005}, {10584, 1.005}, {-1, 0.995},
    };
    for (const Case& c : cases) EXPECT_NEAR(audio_feed_ratio(c.frames), c.ratio, 1e-12) << c.frames;
}

// The feed and a device reading its queue at the ratio the feed sets, on a
// simulated clock: whether the device's clock runs 0.1 % fast or slow, the
// queue settles near the target and never runs dry once it has filled.
TEST(AudioFeedRatio, SettlesWhetherTheDeviceRunsFastOrSlow) {
    for (double device_speed : {0.999, 1.0, 1.001}) {
        AudioQueue q;
        q.start_frames = size_t(audio_target_frames);
        double ratio = 1.0;
        std::vector<s16> chunk(2 * 736, 100), out(2 * 1024);
        double owed = 0.0;
        const double feed_ns = 16683333.0, pull_ns = 1024.0 / 44100.0 * 1e9 / device_speed;
        double next_feed = 0.0, next_pull = 0.0;
        size_t dry_after_warm_up = 0;
        std::vector<size_t> queue_seen;
        for (int step = 0; step < 200000 && next_feed < 120e9; step++) {
            if (next_feed <= next_pull) {
                owed += 44100.0 * feed_ns / 1e9;
                u32 n = u32(owed);
                owed -= n;
                ratio = audio_feed_ratio(s64(audio_queue_frames(q)));
                if (next_feed > 60e9) queue_seen.push_back(audio_queue_frames(q));
                audio_queue_push(q, chunk.data(), n);
                next_feed += feed_ns;
            } else {
                size_t got = audio_queue_pull(q, out.data(), 1024, ratio);
                if (next_pull > 60e9 && got < 1024) dry_after_warm_up++;
                next_pull += pull_ns;
            }
        }
        ASSERT_FALSE(queue_seen.empty());
        double mean = 0.0;
        for (size_t v : queue_seen) mean += double(v);
        mean /= double(queue_seen.size());
        EXPECT_EQ(dry_after_warm_up, 0u) << device_speed;
        // At 0.1 % off the ratio has to sit 0.001 from 1: the queue a fifth of the target away.
        EXPECT_NEAR(mean, 2646.0 * (1.0 + (1.0 / device_speed - 1.0) / 0.005), 200.0) << device_speed;
    }
}

// Playback starts, and restarts after running dry or a flush, only once the
// queue holds its start level; until then the device plays silence.
TEST(AudioQueueStart, SilenceUntilTheCushionIsThere) {
    AudioQueue q;
    q.start_frames = 1000;
    std::vector<s16> in(2 * 1000, 5), out(2 * 100, 9);
    audio_queue_push(q, in.data(), 999);
    EXPECT_EQ(audio_queue_pull(q, out.data(), 100, 1.0), 0u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(audio_queue_frames(q), 999u);  // nothing read while waiting
    audio_queue_push(q, in.data(), 1);
    EXPECT_EQ(audio_queue_pull(q, out.data(), 100, 1.0), 100u);
    EXPECT_EQ(out[199], 5);
    // Below the level but playing: it plays on until the queue runs dry.
    std::vector<s16> rest(2 * 1000);
    EXPECT_EQ(audio_queue_pull(q, rest.data(), 1000, 1.0), 900u);
    audio_queue_push(q, in.data(), 500);
    EXPECT_EQ(audio_queue_pull(q, out.data(), 100, 1.0), 0u);
    audio_queue_push(q, in.data(), 500);
    audio_queue_clear(q);
    audio_queue_push(q, in.data(), 999);
    EXPECT_EQ(audio_queue_pull(q, out.data(), 100, 1.0), 0u);  // a cleared queue waits too
}

// The feed against a real stream that nothing drains: the device stays paused.
class AudioFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_machine_reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!sdl_start_audio()) GTEST_SKIP() << "no audio here: " << sdl_error();
        audio_stream = sdl_audio_open(44100);
        if (!audio_stream) GTEST_SKIP() << "no audio device: " << sdl_error();
        audio_underruns = audio_drops = 0;
        audio_queue_min = 0x40000000;
    }
    void TearDown() override {
        sdl_audio_close(audio_stream);
        audio_stream = nullptr;
        rewind_stepping = 0;
        frame_tail_reset();
        sdl_stop();
    }
    std::vector<s16> frames = std::vector<s16>(2 * 735, 7);
    size_t queued() { return sdl_audio_queued_bytes(audio_stream); }
};

TEST_F(AudioFeedTest, UnderrunsDropsAndSilence) {
    audio_feed(frames.data(), 735);  // empty: an underrun, queued all the same
    EXPECT_EQ(audio_underruns, 1);
    EXPECT_EQ(queued(), 735u * 4);
    EXPECT_EQ(audio_queue_min, 0);

    // Up to 42,336 bytes queued (10,584 frames) still queues; 42,340 drops.
    std::vector<s16> fill(2 * (10584 - 735), 1);
    sdl_audio_put(audio_stream, fill.data(), 10584 - 735);
    EXPECT_EQ(queued(), 42336u);
    audio_feed(frames.data(), 735);
    EXPECT_EQ(queued(), 42336u + 735 * 4);
    EXPECT_EQ(audio_drops, 0);
    size_t before = queued();
    audio_feed(frames.data(), 735);
    EXPECT_EQ(audio_drops, 1);
    EXPECT_EQ(queued(), before);
    EXPECT_EQ(audio_underruns, 1);

    // Fast-forward and rewind play nothing and count nothing.
    audio_flush();
    EXPECT_EQ(queued(), 0u);
    fast_forward = 1;
    audio_feed(frames.data(), 735);
    fast_forward = 0;
    rewind_stepping = 1;
    audio_feed(frames.data(), 735);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(audio_underruns, 1);
}

TEST(AudioFeedWithoutDevice, DoesNothing) {
    ASSERT_EQ(audio_stream, nullptr);
    audio_underruns = audio_drops = 0;
    audio_queue_min = 0x40000000;
    std::vector<s16> frames(2 * 735, 7);
    audio_feed(frames.data(), 735);
    audio_flush();
    EXPECT_EQ(audio_underruns, 0);
    EXPECT_EQ(audio_drops, 0);
    EXPECT_EQ(audio_queue_min, 0x40000000);
}

std::vector<s16> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<s16> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++) s[i] = s16(u8(bytes[2 * i]) | u8(bytes[2 * i + 1]) << 8);
    return s;
}

// The frame tail runs at 59.94 Hz for a few seconds and hands a 1 kHz tone to
// the feed frame by frame; the disk driver writes what the device played.
TEST(AudioFeedOnDisk, TheToneArrivesWholeAtItsPitch) {
    test_machine_reset();
    std::string dir = test_temp_dir("audio_disk");
    std::string file = dir + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (!sdl_start_audio()) GTEST_SKIP() << "no disk audio driver: " << sdl_error();
    audio_stream = sdl_audio_open(44100);
    ASSERT_NE(audio_stream, nullptr) << sdl_error();
    audio_underruns = audio_drops = 0;
    // As the front end's start opens it: playback waits for the feed's target.
    sdl_audio_set_start_level(audio_stream, size_t(audio_target_frames));
    sdl_audio_resume(audio_stream);

    std::vector<s32> underruns_by_frame;
    TailHarnessOptions options;
    options.frames = 150;
    options.after_frame = [&](u64) { underruns_by_frame.push_back(audio_underruns); };
    tail_harness_run(options);
    size_t still_queued = sdl_audio_queued_bytes(audio_stream) / 4;
    sdl_audio_close(audio_stream);
    audio_stream = nullptr;
    sdl_stop();
    frame_tail_reset();

    EXPECT_EQ(audio_drops, 0);
    ASSERT_EQ(underruns_by_frame.size(), 150u);
    // Underruns only while the queue first fills: the first feed finds it empty.
    EXPECT_EQ(underruns_by_frame.back(), underruns_by_frame[9]) << "underruns after warm-up";
    EXPECT_GT(still_queued, 1000u);

    std::vector<s16> s = read_samples(file);
    size_t frames = s.size() / 2;
    ASSERT_GT(frames, 44100u);
    size_t first = 0, last = frames;
    while (first < frames && s[2 * first] == 0) first++;
    while (last > first && s[2 * (last - 1)] == 0) last--;
    ASSERT_GT(last - first, 44100u);
    // No gap: the sine never holds 0 for two frames in a row.
    size_t gaps = 0;
    for (size_t i = first + 1; i < last; i++) gaps += s[2 * i] == 0 && s[2 * i - 2] == 0;
    EXPECT_EQ(gaps, 0u);
    // Pitch from the upward zero crossings, interpolated between samples.
    double first_cross = -1.0, last_cross = -1.0;
    int crossings = 0;
    for (size_t i = first + 1; i < last; i++) {
        double a = s[2 * (i - 1)], b = s[2 * i];
        if (a < 0 && b >= 0) {
            double at = double(i - 1) + (-a) / (b - a);
            if (first_cross < 0) first_cross = at;
            last_cross = at;
            crossings++;
        }
    }
    ASSERT_GT(crossings, 100);
    double hz = (crossings - 1) / ((last_cross - first_cross) / 44100.0);
    EXPECT_NEAR(hz, 1000.0, 5.0);
    std::filesystem::remove_all(dir);
}

}  // namespace
