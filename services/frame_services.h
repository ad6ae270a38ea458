// The host's per-frame services, run from the game's vertical-blank wait:
// requested loads and saves, the game-over reload, the memory card's set-up,
// rewind, the auto-save, boss checkpoints, checkpoints with their chapters,
// and the per-frame steps of subtitles, one-liners and cheats. Two hooks in
// the game's routines feed them.
#pragma once
#include "runtime/cpu_context.h"

// vsync_wait's address: the resume address of every state taken here.
constexpr u32 frame_services_site = 0x8008632C;

// Called first thing in every call of the game's vsync_wait (site = its MIPS
// address), whatever the mode, so possibly thousands of times per emulated
// frame: the services run at the first call of each frame (and at any call
// while a load or a save is requested). Leaves the registers as it found
// them; does nothing while the game's interrupt handling or a speculative run
// is active. When it loads a save state it does not return.
void frame_services_hook(CpuContext* ctx, u32 site);

// The entry of the game's record_progress: a checkpoint is to be taken once
// the level has settled.
void hook_progress_recorded(CpuContext* ctx);
// The entry of the game's level run.
void hook_clear_voice_state();
