// What the per-frame services keep between game frames and share with the
// death tracking: the checkpoint waiting to be taken, the boss fight followed
// and the frames of the game's last drawn level, progress record and print.
#pragma once
#include "runtime/types.h"

// Set when the game records progress; cleared when the checkpoint is taken,
// by loads and at a game over and its reload.
extern u8 checkpoint_pending;
// The emulated frames of the game's last progress record and printed line.
extern u64 last_progress_frame;
extern u64 last_print_frame;
// Set when the game prints a demo file's name; cleared by a level file's name
// and after every state loaded from a file.
extern u8 demo_loading;
// The boss object followed (0 for none), its health when tracking started and
// at the last frame, and whether its fight's checkpoint (slot 98) was written.
extern u32 tracked_boss;
extern s32 boss_start_health;
extern s32 boss_prev_health;
extern u8 boss_checkpoint_taken;
// The emulated frame from which a failed boss checkpoint is tried again, and
// whether the fight's checkpoint line was logged.
extern u64 boss_retry_frame;
extern u8 boss_checkpoint_logged;
// Set once the memory card has been set up in this run.
extern u8 card_setup_done;
// Set while a checkpoint's auto-save waits for the card to be idle.
extern u8 autosave_waiting;
// The emulated frame whose services have run (none at start): later calls
// in the same frame only serve requested loads and saves.
extern u64 services_frame;
// The emulated frame at which the game's frame drawer last started; 0 until
// the first one.
extern u64 last_draw_frame;
