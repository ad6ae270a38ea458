// Frame pacing: the emulated console's 59.94 frames a second held by a precise
// sleep (unless vertical sync paces or fast-forward runs), and the time
// arithmetic of pacing and of interpolated presents as pure functions of the
// clock values they are given. Times are signed nanoseconds of the front
// end's clock.
#pragma once
#include <vector>

#include "runtime/types.h"

constexpr s64 frame_period_ns = 16683333;     // one emulated frame at 59.94 Hz
constexpr s64 pacing_reset_ns = 66733333;     // four periods late: stop catching up

// What the pacing of one frame does once its target moved on by a period.
struct PaceWait {
    s64 target;    // the frame's due time, possibly restarted at `now`
    s64 sleep_ns;  // how long to sleep now; 0 when late
};
// On time: sleep until the target. Late by less than four periods: no sleep,
// the target stays, so the next frames run without sleeping until on time.
// Four periods late or more: the target restarts at `now`.
PaceWait pace_wait(s64 target, s64 now);

// The refresh period of a display, never below 1 ns (a rate of 0 or less counts as 1 Hz).
s64 refresh_period_ns(float refresh_hz);

// A recorded frame waiting to be shown between emulated frames.
struct QueuedFrame {
    s32 slot;    // the hardware renderer's recorded-frame slot 0..3
    s64 due_ns;  // clock time at which it is shown whole
    s32 lines;   // display height, 1..512
};

// The rate of interpolated images a second that a frame asks for; 0 = off.
s32 interp_rate_for(s32 fps_setting, bool fast_forward, bool vsync_pacing, bool hw_renderer, bool sim60,
                    bool replay_available, float refresh_hz);

// When a queued frame is due: a period after the frame's start, or sooner when
// the worst lateness of the recent frames leaves room, but never before now.
s64 queued_frame_due(s64 pacing_target, s64 worst_late, s64 now);

// The queue entry to show at `target`: the first due at or after it, else the last.
size_t interp_entry(const std::vector<QueuedFrame>& queue, s64 target);
// How far (0..1.5) entry i is blended at `target`, measured over the interval
// from the entry before it (a period for the first). A zero or negative
// interval gives 1: the entry is shown as recorded.
float interp_t(const std::vector<QueuedFrame>& queue, size_t i, s64 target);

// The first refresh slot not before `now`, from slot `slot` on.
s64 interp_slot_catch_up(s64 slot, s64 now, s64 period);

// The slot clock after an interpolated present.
struct InterpTiming {
    s64 lead_ns;   // how early a present starts before its slot
    s64 clock_ns;  // clock of interpolated images
    s64 slot_ns;   // the next refresh slot
};
// `slot` is the slot just presented, `now` the time after the present.
InterpTiming interp_after_present(InterpTiming timing, s64 slot, s64 now, s32 rate, s64 period);

// Called right after the end of every frame: sleeps the rest of the frame's
// period, presenting the interpolated images that fall due meanwhile.
void frontend_pace_frame();
