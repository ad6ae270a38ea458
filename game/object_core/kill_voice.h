// The kill routine of the enemies' hit handlers: the kill counted for the
// level, and every few kills a kill line by the level's banks at the
// player's position, never one of the last five.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005c8c4, kill_count_voice)

namespace kill_voice {

constexpr u32 since_line = 0x800ff5ac;   // kills since the last kill line
constexpr u32 level_kills = 0x800ff30c;  // kills in the current level
constexpr u32 level = 0x800ff378;        // current level number, signed
constexpr u32 frame_counter = 0x800ff64c;
constexpr u32 last_clip_frame = 0x800ff2cc;  // the frame the last voice clip started
constexpr u32 bank = 0x800ff5b8;         // the kill line being chosen
constexpr u32 clip = 0x800ff5bc;
constexpr u32 history = 0x800a71b8;      // five keys bank x 8 + clip, oldest first
constexpr u32 history_length = 5;
constexpr u32 gap = 900;                 // frame-counter ticks after any voice clip

}  // namespace kill_voice
