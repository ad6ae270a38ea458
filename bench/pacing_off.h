// Presentation without the wait for the next frame's time, as in fast-forward,
// for benchmarks whose loop passes vertical blanks: their figures are then the
// work of a frame, not the real time it is paced to.
#pragma once
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"

struct PacingOff {
    PacingOff() {
        frontend_set_turbo(true);
        fast_forward = 1;
    }
    ~PacingOff() {
        frontend_set_turbo(false);
        fast_forward = 0;
    }
    PacingOff(const PacingOff&) = delete;
    PacingOff& operator=(const PacingOff&) = delete;
};
