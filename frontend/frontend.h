// The front end as the machine core sees it: start and shut-down, the end of
// each emulated frame, pacing, the event pump and the quit request.
#pragma once
#include <atomic>

#include "devices/gpu.h"

// Starts SDL, the window, the renderer and the audio stream. False only when
// SDL itself cannot start.
bool frontend_start(const char* title, int scale);
void frontend_shutdown();
void frontend_end_frame(const GpuDisplayInfo& info);
void frontend_pace_frame();
void frontend_poll_events();
// Called at every scanline: presents an interpolated image when one is due.
void frontend_present_pending();
bool frontend_quit_requested();
// Fast-forward; may be called before frontend_start.
void frontend_set_turbo(bool on);

// Counters and the modal-screen flag, written by the main thread and read by
// the watchdog thread without a lock.
extern std::atomic<u64> emulated_frames;
extern std::atomic<u64> presented_images;
extern std::atomic<u8> modal_screen_open;
inline u64 emulated_frame_count() { return emulated_frames.load(std::memory_order_relaxed); }
inline u64 presented_image_count() { return presented_images.load(std::memory_order_relaxed); }
