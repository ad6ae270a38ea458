#include "replacements/texture_loader.h"

#include <algorithm>
#include <cstdlib>

#include "replacements/texture_picture_load.h"
#include "replacements/texture_records.h"

TextureLoader texture_loader;
unsigned texture_loader_hardware_threads = 0;

namespace {

// Under the mutex: one state and result per picture.
void size_tables() {
    TextureLoader& l = texture_loader;
    if (l.load_state.size() != texture_pictures.size() || l.load_result.size() != texture_pictures.size()) {
        l.load_state.resize(texture_pictures.size(), load_idle);
        l.load_result.resize(texture_pictures.size(), 0);
    }
}

// Under the mutex, once.
void start_threads() {
    const unsigned hw = texture_loader_hardware_threads ? texture_loader_hardware_threads
                                                        : std::thread::hardware_concurrency();
    const unsigned n = texture_loader_thread_count(hw);
    for (unsigned i = 0; i < n; i++) {
        try {
            texture_loader.threads.emplace_back(texrepl_worker);
        } catch (const std::system_error&) {
            break;  // the main thread still loads every picture a draw needs
        }
    }
    static bool stop_registered = false;
    if (!stop_registered) stop_registered = std::atexit(texture_loader_stop) == 0;
}

}  // namespace

unsigned texture_loader_thread_count(unsigned hardware_threads) {
    if (hardware_threads >= 10) return 4;
    return std::max(hardware_threads / 2, 1u);
}

void texture_loader_queue(const std::vector<s32>& pictures) {
    TextureLoader& l = texture_loader;
    {
        std::lock_guard lock(l.mutex);
        size_tables();
        for (s32 i : pictures) {
            if (l.load_state[size_t(i)] != load_idle || texture_pictures[size_t(i)].load_started) continue;
            l.load_state[size_t(i)] = load_queued;
            l.load_queue.push_back(i);
        }
        if (l.threads.empty() && !l.load_queue.empty() && !l.stop) start_threads();
    }
    l.work.notify_all();
}

bool texture_picture_obtain(s32 picture) {
    TextureLoader& l = texture_loader;
    const size_t i = size_t(picture);
    {
        std::unique_lock lock(l.mutex);
        size_tables();
        if (l.load_state[i] == load_loading)
            l.done.wait(lock, [&] { return l.load_state[i] == load_done; });
        if (l.load_state[i] == load_done) return l.load_result[i] != 0;
        if (l.load_state[i] == load_queued) {
            auto it = std::find(l.load_queue.begin(), l.load_queue.end(), picture);
            if (it != l.load_queue.end()) l.load_queue.erase(it);
        }
        l.load_state[i] = load_loading;
    }
    const bool ok = texture_picture_load(texture_pictures[i]);
    std::lock_guard lock(l.mutex);
    l.load_state[i] = load_done;
    l.load_result[i] = ok;
    return ok;
}

void texrepl_worker() {
    TextureLoader& l = texture_loader;
    for (;;) {
        s32 i;
        {
            std::unique_lock lock(l.mutex);
            l.work.wait(lock, [&] { return l.stop || !l.load_queue.empty(); });
            if (l.stop) return;
            i = l.load_queue.front();
            l.load_queue.pop_front();
            l.load_state[size_t(i)] = load_loading;
        }
        const bool ok = texture_picture_load(texture_pictures[size_t(i)]);
        {
            std::lock_guard lock(l.mutex);
            l.load_result[size_t(i)] = ok;
            l.load_state[size_t(i)] = load_done;
        }
        l.done.notify_all();
    }
}

void texture_loader_stop() {
    TextureLoader& l = texture_loader;
    {
        std::lock_guard lock(l.mutex);
        l.stop = true;
    }
    l.work.notify_all();
    for (std::thread& t : l.threads)
        if (t.joinable()) t.join();
}

void texture_loader_reset() {
    texture_loader_stop();
    TextureLoader& l = texture_loader;
    std::lock_guard lock(l.mutex);
    l.threads.clear();
    l.stop = false;
    l.load_queue.clear();
    l.load_state.clear();
    l.load_result.clear();
}
