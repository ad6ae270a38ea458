// What the per-frame services keep between game frames and share with the
// death tracking: the checkpoint waiting to be taken, the boss fight followed
// and the last frame the game drew a level in.
#pragma once
#include "runtime/types.h"

// Set when the game records progress; cleared when the checkpoint is taken,
// by loads and at a game over and its reload.
extern u8 checkpoint_pending;
// The boss object followed (0 for none) and whether its fight's checkpoint
// (slot 98) was written.
extern u32 tracked_boss;
extern u8 boss_checkpoint_taken;
// The emulated frame at which the game's frame drawer last started; 0 until
// the first one.
extern u64 last_draw_frame;
