// The decoder's queues with a player that takes nothing: their bounds, and a
// stop that ends the thread while it waits for room or while it opens a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "replacements/fmv_decoder.h"
#include "tests/support/machine.h"
#include "tests/support/movie_files.h"

namespace {

using namespace std::chrono_literals;

struct QueueSizes {
    size_t frames = 0;
    size_t samples = 0;
    bool operator==(const QueueSizes&) const = default;
};

QueueSizes queue_sizes() {
    std::lock_guard<std::mutex> lock(fmv_playback.fmv_mutex);
    return {fmv_playback.fmv_frames.size(), fmv_playback.fmv_sound.size()};
}

// The decoder thread with its result slots and a flag set when it returns.
struct DecoderRun {
    s32 width = -1, height = -1;
    bool sound = false;
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    std::thread thread;

    explicit DecoderRun(const std::string& path) {
        fmv_playback_clear();
        thread = std::thread([this, path] {
            fmv_decoder_main(path, &width, &height, &sound, &ready);
            done = true;
        });
    }
    ~DecoderRun() {
        if (thread.joinable()) thread.join();
    }
    // Sets the stop flag as the player does and waits up to `limit` for the
    // thread to end.
    bool stop_and_wait(std::chrono::milliseconds limit) {
        {
            std::lock_guard<std::mutex> lock(fmv_playback.fmv_mutex);
            fmv_playback.fmv_stop_flag = true;
        }
        fmv_playback.fmv_wake.notify_all();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        return done;
    }
};

// Waits until one queue has reached its bound (the decoder then waits for
// room) and the sizes have stayed still for a while, and returns them. A busy
// machine can pause the decoder for longer than the stillness asked for, so
// stillness alone does not mean the decoder is waiting.
QueueSizes settled_queues() {
    QueueSizes last = queue_sizes();
    auto still_since = std::chrono::steady_clock::now();
    const auto give_up = still_since + 60s;
    while (std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(5ms);
        const QueueSizes now = queue_sizes();
        const bool full = now.frames >= fmv_frame_limit || now.samples >= fmv_sound_limit;
        if (!(now == last)) {
            last = now;
            still_since = std::chrono::steady_clock::now();
        } else if (full && std::chrono::steady_clock::now() - still_since > 300ms) {
            break;
        }
    }
    return last;
}

TEST(FmvDecoderQueues, BoundsHoldAndAStopWhileWaitingEndsTheThread) {
    struct Case {
        const char* name;
        const char* args;
        bool frames_full;  // which queue fills first
    };
    // 44,100 Hz stereo sound arrives in buffers of 1,024 pairs, so the sound
    // queue passes its bound by less than 2,048 samples.
    const Case cases[] = {
        {"30 pictures a second fill the picture queue",
         "-f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=f=440:r=44100 -t 3 -c:v ffv1 -c:a pcm_s16le",
         true},
        {"1 picture a second leaves the sound queue to fill",
         "-f lavfi -i testsrc2=size=320x240:rate=1 -f lavfi -i sine=f=440:r=44100 -t 8 -c:v ffv1 -c:a pcm_s16le "
         "-ac 2",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string movie = ffmpeg_output(c.args, "mkv");
        testing::internal::CaptureStderr();
        DecoderRun run(movie);
        const QueueSizes q = settled_queues();
        EXPECT_FALSE(run.done);
        EXPECT_LE(q.frames, fmv_frame_limit);
        EXPECT_LT(q.samples, fmv_sound_limit + 2048);
        if (c.frames_full) {
            EXPECT_EQ(q.frames, fmv_frame_limit);
            EXPECT_LT(q.samples, fmv_sound_limit);
        } else {
            EXPECT_GE(q.samples, fmv_sound_limit);
            EXPECT_LT(q.frames, fmv_frame_limit);
        }
        EXPECT_TRUE(run.stop_and_wait(10s));
        run.thread.join();
        EXPECT_TRUE(queue_sizes() == q);  // nothing appended after the stop
        testing::internal::GetCapturedStderr();
    }
}

// A file that arrives one byte every 2 ms through a pipe keeps the decoder
// opening it; the stop cuts the next read short.
TEST(FmvDecoderQueues, StopDuringASlowOpenEndsTheThread) {
    const std::string path = test_temp_dir("fmv_slow") + "/SLOW.mkv";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::vector<u8> movie = file_bytes(ffmpeg_output(
        "-f lavfi -i testsrc2=size=320x240:rate=30 -t 1 -c:v ffv1", "mkv"));
    std::atomic<bool> writer_stop{false};
    std::atomic<size_t> written{0};
    auto old_pipe = ::signal(SIGPIPE, SIG_IGN);  // the reader may go first
    std::thread writer([&] {
        int fd = -1;
        while (fd < 0 && !writer_stop) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(1ms);
        }
        for (size_t at = 0; fd >= 0 && !writer_stop && at < movie.size(); at++) {
            if (::write(fd, &movie[at], 1) != 1) break;
            written = at + 1;
            std::this_thread::sleep_for(2ms);
        }
        if (fd >= 0) ::close(fd);
    });
    testing::internal::CaptureStderr();
    {
        DecoderRun run(path);
        while (written < 20) std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(run.ready);
        EXPECT_TRUE(run.stop_and_wait(1000ms));
        writer_stop = true;  // also lets a decoder that missed the stop end
        run.thread.join();
        EXPECT_TRUE(run.ready);
        EXPECT_EQ(run.width, 0);
        EXPECT_EQ(run.height, 0);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("replacement movie: cannot play " + path + " (Immediate exit requested)"), std::string::npos)
        << log;
    writer.join();
    ::signal(SIGPIPE, old_pipe);
    EXPECT_LT(written.load(), movie.size() / 2);
}

}  // namespace
