// Frame-time and frame-rate statistics of the frame tail: a window of 60 frame
// ends (log line, window title with the measured rate) and a minute (the
// performance line of the report log).
#pragma once
#include <string>

#include "runtime/types.h"

struct FrameStats {
    s64 previous_end = 0;  // clock time of the previous frame end; 0 before the first
    u64 window_min = ~u64(0);
    u64 window_max = 0;
    u64 since_window_max = 0;  // largest frame time since the last window
    u32 since_window_over_50ms = 0;
    bool started = false;  // the window's and the minute's start times are taken
    s64 window_start = 0;
    u64 window_images = 0;
    u32 window_frames = 0;
    s64 minute_start = 0;
    u64 minute_images = 0;
    u64 minute_max = 0;
    u32 minute_over_50ms = 0;
};
extern FrameStats frame_stats;

// Images presented per second over the last 60-frame window.
extern double measured_fps;
// The last text given to the window's title.
extern std::string window_title_text;

// The statistics step of one frame end at clock time `now`: frame times, and
// at every 60th frame the measured rate, the window title and the log lines.
void frame_stats_step(s64 now);
