// The loader threads that make the pictures of found textures in the
// background. One mutex guards load_state, load_result, load_queue and the
// stop flag; the work condition wakes the workers, the done condition the main
// thread waiting for a picture. The threads start at the first search that
// queues a picture and are stopped and joined at exit.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/types.h"

enum LoadState : u8 { load_idle = 0, load_queued = 1, load_loading = 2, load_done = 3 };

struct TextureLoader {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::vector<u8> load_state;   // per picture, a LoadState
    std::vector<u8> load_result;  // per picture: 1 when its last load succeeded (valid when done)
    std::deque<s32> load_queue;
    bool stop = false;
    std::vector<std::thread> threads;
};
extern TextureLoader texture_loader;

// How many loader threads a machine of that many hardware threads gets: half
// of them, at least one and at most four.
unsigned texture_loader_thread_count(unsigned hardware_threads);

// Queues the pictures of newly found textures that no one has loaded or
// taken, and starts the threads when there are none yet and something is
// queued.
void texture_loader_queue(const std::vector<s32>& pictures);

// The picture's levels for the main thread: a done load's result; waits for a
// loading one; takes a queued or idle one and loads it here.
bool texture_picture_obtain(s32 picture);

// The body of each loader thread.
void texrepl_worker();

// Sets the stop flag, wakes the threads and joins them in the order they
// started; queued pictures stay unloaded.
void texture_loader_stop();

// How many hardware threads the pool starts for (0: ask the system).
extern unsigned texture_loader_hardware_threads;

// Stops and joins the threads, then forgets every state, the queue and the
// threads, so that the next queue starts them again (for tests).
void texture_loader_reset();
