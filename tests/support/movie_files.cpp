#include "tests/support/movie_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "replacements/fmv_decoder.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

std::string ffmpeg_output(const std::string& args, const std::string& ext) {
    const fs::path dir = fs::path(CORVANIX_BINARY_DIR) / "test_movies";
    fs::create_directories(dir);
    char key[32];
    std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>{}(args));
    const fs::path out = dir / (std::string(key) + "." + ext);
    // Test processes running side by side make each file once, one at a time.
    const int lock = ::open((dir / "lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    if (!fs::exists(out)) {
        const fs::path part = dir / (std::string(key) + ".part." + ext);
        std::string said;
        const int status =
            run_command("ffmpeg -hide_banner -loglevel error -nostdin -y " + args + " '" + part.string() + "'", &said);
        EXPECT_EQ(status, 0) << args << "\n" << said;
        if (status == 0) fs::rename(part, out);
    }
    if (lock >= 0) ::close(lock);
    return out.string();
}

std::vector<u8> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::vector<u8>> reference_pictures(const std::string& movie, int width, int height) {
    const std::string raw = ffmpeg_output("-i '" + movie + "' -vf scale=" + std::to_string(width) + ":" +
                                              std::to_string(height) + " -fps_mode passthrough -f rawvideo -pix_fmt bgr0",
                                          "bgr0");
    const std::vector<u8> bytes = file_bytes(raw);
    const size_t size = size_t(width) * size_t(height) * 4;
    std::vector<std::vector<u8>> pictures;
    for (size_t at = 0; at + size <= bytes.size(); at += size)
        pictures.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + size));
    return pictures;
}

std::vector<s16> reference_sound(const std::string& movie) {
    const std::vector<u8> bytes = file_bytes(ffmpeg_output("-i '" + movie + "' -ar 44100 -ac 2 -f s16le", "s16"));
    std::vector<s16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

void fmv_playback_clear() {
    fmv_playback.fmv_frames.clear();
    fmv_playback.fmv_sound.clear();
    fmv_playback.fmv_stop_flag = false;
}

DecodedMovie decode_movie(const std::string& path) {
    fmv_playback_clear();
    DecodedMovie m;
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    testing::internal::CaptureStderr();
    std::thread decoder([&] {
        fmv_decoder_main(path, &m.width, &m.height, &m.sound, &ready);
        done = true;
    });
    auto take = [&] {
        std::lock_guard<std::mutex> lock(fmv_playback.fmv_mutex);
        for (FmvFrame& f : fmv_playback.fmv_frames) m.frames.push_back(std::move(f));
        fmv_playback.fmv_frames.clear();
        m.samples.insert(m.samples.end(), fmv_playback.fmv_sound.begin(), fmv_playback.fmv_sound.end());
        fmv_playback.fmv_sound.clear();
        fmv_playback.fmv_wake.notify_all();
    };
    while (!done) {
        take();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    decoder.join();
    take();
    m.log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ready.load());
    return m;
}
