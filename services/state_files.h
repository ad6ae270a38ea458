// Save states in files: numbered slots (saves/slot<N>.state; slot 98 is the
// boss checkpoint) and chapters (services/chapters.h), saved and loaded on
// request at points where the machine is in a known state.
#pragma once
#include <string>

#include "runtime/cpu_context.h"

// The requests, each -1 (or 0) when there is none; a newer request of a kind
// replaces an older one.
extern s32 pending_load;         // the state index to load
extern s32 pending_save;         // the slot to save into
extern s32 pending_boss_lives;   // the lives a boss-checkpoint load puts back
extern u8 autosave_load_requested;
// The path of the chapter being written (state index 999).
extern std::string pending_chapter_path;
// Set when a load put back a boss checkpoint's lives.
extern u8 boss_checkpoint_restored;

// The largest file a load reads; a state is a little over 3.5 MB.
constexpr u64 state_file_most = 64ull << 20;

// Records a save into slot n for the next game frame.
void request_state_save(s32 n);
// Records a load for the next game frame: 0 the auto-save, 1..999 that slot,
// 1000 + i the i-th chapter (counted from 0).
void request_state_load(s32 n);

// The file of state index n: 0 the auto-save record, 1..998 a slot, 999 the
// chapter being written, 1000 + i the i-th chapter (or saves/chapters/none).
// Creates the folder "saves" first.
std::string state_path(s32 n);

// Writes the machine's state to state_path(n) through a temporary file that
// is renamed over the old one; a failure keeps the old file whole. True when
// the new file is in place.
bool save_state_to_file(s32 n, CpuContext* ctx, u32 resume_address);

// Carries out a pending load. The file is checked whole first: a file that
// is missing, foreign or damaged in any part is reported and changes nothing.
// A sound one replaces the machine, writes card 1 back, empties the audio
// stream, runs the reset after a load (runtime/reset_after_load.h) and goes on
// at the resume point (StateLoaded), so it does not return.
void state_load_file(CpuContext* ctx);

// Whether state index n has something to load (0: the auto-save's file).
bool state_slot_exists(s32 n);
// Whether the path names anything; a path whose status cannot be read counts
// as missing.
bool path_exists(const std::string& path);
// When state_path(n) was last written, "%Y-%m-%d %H:%M" in local time;
// "empty" when it does not exist.
std::string state_file_date_text(s32 n);
