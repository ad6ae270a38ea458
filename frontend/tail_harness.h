// Runs the frame tail without a game: the machine core's work of each vertical
// blank (the sound handed to the audio feed, then end of frame, pacing, the
// event pump and the quit check) over a synthetic display of colour bars, at
// 59.94 frames a second. For trying the front end without a disc, and for tests.
#pragma once
#include <functional>

#include "devices/gpu.h"

struct TailHarnessOptions {
    u64 frames = 0;            // frames to run; 0 runs until quit is asked for
    bool colour24 = false;     // show the 24-bit bars instead of the 15-bit ones
    double tone_hz = 1000.0;   // the sine fed to the audio feed
    s16 amplitude = 8000;
    // Called after each frame's tail with the number of frames run so far.
    std::function<void(u64)> after_frame;
};

// The synthetic display: 320 x 240 bars in 15-bit colour at line 0 and the
// same bars in 24-bit colour at line 256 of its own video memory.
GpuDisplayInfo tail_harness_display(bool colour24);

// Runs the tail; returns the number of frames run.
u64 tail_harness_run(const TailHarnessOptions& options);
