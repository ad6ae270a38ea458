// What the emulated machine asks of the PC around it: a window for its
// pictures and the pacing of its frames, events, controllers, a sound device
// and message boxes. The front end implements these operations and app/ puts
// them in the table at start-up; the machine calls only through it. Until then
// every operation is inert: no picture, no pacing, no quit, no controller,
// silence, no box, frame 0.
#pragma once
#include "runtime/display_info.h"

struct HostInterface {
    // A picture for the window, with the frame's work around it (statistics,
    // movie frames, state loads).
    void (*end_frame)(const GpuDisplayInfo& picture);
    // Waits until the next emulated frame is due.
    void (*pace_frame)();
    // Handles the window's and the controllers' events.
    void (*poll_events)();
    // At every scanline: presents an interpolated picture when one is due.
    void (*present_pending)();
    // True once the user asked to quit; the machine then unwinds to main.
    bool (*quit_requested)();
    // The pad word of a controller port: bits 0-15 the active-low buttons,
    // bit 16 a controller is present, bits 24-55 the four stick bytes.
    u64 (*pad_word)(int port, bool analog);
    // Drives the controller's motors from the emulated pad's.
    void (*rumble)(int port, u8 small, u8 large);
    // A frame's worth of interleaved 16-bit stereo samples at 44,100 Hz.
    void (*audio_out)(const s16* frames, u32 count);
    // A modal message box; returns once it is closed.
    void (*error_box)(const char* title, const char* text);
    // Emulated frames presented so far; any thread.
    u64 (*emulated_frame_count)();
};

extern HostInterface host;

// Every operation inert, as before start-up.
HostInterface host_inert();
