// Rewind: while the player holds the rewind control, the game runs backwards
// through its last ten seconds or so. One full state of the newest point in
// time is kept (the base) and behind it a ring of deltas, each leading one
// capture further back. A capture is taken every second emulated frame; the
// ring keeps the last 600 frames and at most rewind_delta_bytes_most bytes of
// deltas, dropping the oldest entries first.
#pragma once
#include <deque>
#include <vector>

#include "runtime/cpu_context.h"

struct RewindEntry {
    std::vector<u8> delta;  // leads from the next newer state back to this one
    u64 frame = 0;          // the emulated frame of the capture that made it
};

constexpr u64 rewind_window_frames = 600;
constexpr u64 rewind_no_frame = ~u64(0);

extern std::deque<RewindEntry> rewind_ring;  // oldest at the front
extern std::vector<u8> rewind_base;          // the newest full state
extern std::vector<u8> rewind_scratch;       // the next capture; swaps roles with the base
extern std::vector<u8> rewind_spare;         // storage of the last entry dropped or applied
extern u8 rewind_stepping;                   // 1 while stepping back
extern u64 last_step_frame;                  // rewind_no_frame before the first
extern u64 last_capture_frame;               // rewind_no_frame before the first
// The storage the ring's deltas hold (their capacities), and its bound.
extern u64 rewind_delta_bytes;
extern u64 rewind_delta_bytes_most;

// The per-frame entry, from the entry of the console's vertical-blank wait:
// captures, or steps back while the control is held. A step back loads an
// older state and does not return (StateLoaded). `capture_allowed` false
// (a settings screen open, no game frame drawn lately) keeps everything.
void rewind_step(CpuContext* ctx, u32 resume_address, bool capture_allowed);

// True while stepping back in this frame (the audio feed stays silent).
bool rewind_active();
// True when there is somewhere to go back to and rewind is switched on.
bool rewind_possible();
// Forgets everything: after a state loaded from a file, or rewind switched off.
void rewind_reset();

// Writes the machine's state into `buffer` (its storage reused) the way
// rewind takes it: video memory as the software copy holds it.
void rewind_capture_state(std::vector<u8>& buffer, CpuContext* ctx, u32 resume_address);
// Loads the state in `buffer` (left unchanged) and goes on at its resume
// address (StateLoaded). A state that does not check whole is not loaded:
// that is logged, rewind is reset and the call returns.
void rewind_load_state(const std::vector<u8>& buffer, CpuContext* ctx);
