// The loader threads under ThreadSanitizer (built with -fsanitize=thread, see
// tests/CMakeLists.txt). The pictures are made by the stand-in loader below,
// which a test can hold at a gate, so that each case sets up exactly the
// order of events it is about.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "replacements/texture_loader.h"
#include "replacements/texture_picture_load.h"
#include "replacements/texture_records.h"

namespace {

constexpr int pictures = 8;
std::atomic<int> started[pictures];
std::atomic<int> loads[pictures];
std::thread::id loaded_by[pictures];  // read only after the picture is done

std::mutex gate_mutex;
std::condition_variable gate_open;
std::set<int> held;  // pictures whose load waits at the gate

void hold(std::set<int> which) {
    std::lock_guard lock(gate_mutex);
    held = std::move(which);
}
void release() {
    {
        std::lock_guard lock(gate_mutex);
        held.clear();
    }
    gate_open.notify_all();
}
void release_later() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release();
}
// Releases the gate once the stop flag is set, so that the busy threads finish
// their pictures only after it.
void release_when_stopping() {
    for (;;) {
        {
            std::lock_guard lock(texture_loader.mutex);
            if (texture_loader.stop) break;
        }
        std::this_thread::yield();
    }
    release();
}
void wait_started(int i) {
    while (started[i] == 0) std::this_thread::yield();
}

class TextureLoaderPool : public testing::Test {
protected:
    void SetUp() override {
        texture_loader_reset();
        texture_records_clear();
        texture_pictures.resize(pictures);
        for (int i = 0; i < pictures; i++) started[i] = 0, loads[i] = 0;
        texture_loader_hardware_threads = 2;  // one thread
        release();
    }
    void TearDown() override {
        release();
        texture_loader_reset();
        texture_records_clear();
    }
};

TEST(TextureLoaderThreads, HalfTheHardwareThreadsFromOneToFour) {
    const unsigned cases[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 3}, {8, 4}, {9, 4}, {10, 4}, {16, 4}};
    for (const auto& c : cases) EXPECT_EQ(texture_loader_thread_count(c[0]), c[1]) << c[0];
}

TEST_F(TextureLoaderPool, StartsOnceAtTheFirstQueuedPicture) {
    texture_loader_hardware_threads = 16;
    texture_loader_queue({});
    EXPECT_TRUE(texture_loader.threads.empty());
    texture_loader_queue({0, 1});
    EXPECT_EQ(texture_loader.threads.size(), 4u);
    texture_loader_queue({2});
    EXPECT_EQ(texture_loader.threads.size(), 4u);
    for (int i : {0, 1, 2}) EXPECT_TRUE(texture_picture_obtain(i));
    for (int i : {0, 1, 2}) EXPECT_EQ(loads[i], 1);
    EXPECT_EQ(texture_pictures[1].level0, std::vector<u32>(4, 1));
}

TEST_F(TextureLoaderPool, DrawTakesAQueuedPictureAndLoadsItItself) {
    hold({0});
    texture_loader_queue({0, 1});
    wait_started(0);  // the one thread is busy with 0; 1 waits in the queue
    EXPECT_TRUE(texture_picture_obtain(1));
    EXPECT_EQ(loaded_by[1], std::this_thread::get_id());
    {
        std::lock_guard lock(texture_loader.mutex);
        EXPECT_TRUE(texture_loader.load_queue.empty());
        EXPECT_EQ(texture_loader.load_state[1], load_done);
    }
    release();
    EXPECT_TRUE(texture_picture_obtain(0));
    texture_loader_stop();
    EXPECT_EQ(loads[1], 1);  // no thread loaded it afterwards
    EXPECT_EQ(loads[0], 1);
}

TEST_F(TextureLoaderPool, DrawWaitingForALoadingPictureWakesWhenItIsDone) {
    hold({0});
    texture_loader_queue({0});
    wait_started(0);
    std::thread opener(release_later);
    EXPECT_TRUE(texture_picture_obtain(0));
    opener.join();
    EXPECT_EQ(loads[0], 1);
    EXPECT_NE(loaded_by[0], std::this_thread::get_id());
    // A failed load is remembered and not tried again.
    texture_loader_queue({3});
    EXPECT_FALSE(texture_picture_obtain(3));
    EXPECT_FALSE(texture_picture_obtain(3));
    texture_loader_queue({3});
    texture_loader_stop();
    EXPECT_EQ(loads[3], 1);
}

TEST_F(TextureLoaderPool, IdlePictureIsLoadedOnTheMainThreadWithoutThreads) {
    EXPECT_TRUE(texture_picture_obtain(5));
    EXPECT_EQ(loaded_by[5], std::this_thread::get_id());
    EXPECT_TRUE(texture_loader.threads.empty());
    // Once loaded, it is not queued again.
    texture_loader_queue({5});
    EXPECT_TRUE(texture_loader.threads.empty());
    texture_pictures[6].load_started = 1;  // taken by a draw already
    texture_loader_queue({6});
    EXPECT_TRUE(texture_loader.threads.empty());
}

TEST_F(TextureLoaderPool, StopLeavesQueuedPicturesUnloaded) {
    texture_loader_hardware_threads = 4;  // two threads
    hold({0, 1});
    texture_loader_queue({0, 1, 2, 3, 4});
    wait_started(0);
    wait_started(1);
    std::thread opener(release_when_stopping);
    texture_loader_stop();
    opener.join();
    for (const std::thread& t : texture_loader.threads) EXPECT_FALSE(t.joinable());
    EXPECT_EQ(loads[0], 1);
    EXPECT_EQ(loads[1], 1);
    std::lock_guard lock(texture_loader.mutex);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(loads[i], 0) << i;
        EXPECT_EQ(texture_loader.load_state[size_t(i)], load_queued) << i;
    }
}

}  // namespace

// The stand-in loader: waits at the gate while its picture is held, writes
// the picture's level 0 and fails for picture 3.
bool texture_picture_load(TexturePicture& picture) {
    const int i = int(&picture - texture_pictures.data());
    started[i]++;
    {
        std::unique_lock lock(gate_mutex);
        gate_open.wait(lock, [&] { return held.count(i) == 0; });
    }
    picture.level0.assign(4, u32(i));
    loaded_by[i] = std::this_thread::get_id();
    loads[i]++;
    return i != 3;
}
