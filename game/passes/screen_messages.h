// Timed on-screen messages: a list of nodes, each a text and the step record
// of its small animation program, stepped once per game update.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001b654, screen_message_alloc)
MIPS_FN(0x8001b694, screen_message_remove)
MIPS_FN(0x8001b708, screen_message_clear)
MIPS_FN(0x8001b750, screen_message_exists)
MIPS_FN(0x8001b788, screen_message_add)
MIPS_FN(0x8001b7c4, screen_message_step)

namespace screen_message {

constexpr u32 head = 0x800ff1ac;        // newest node, 0 = none
constexpr u32 timer = 0x800ff1c8;       // countdown, reloaded at random
constexpr u32 timer_flag = 0x800ff1cc;  // chooses the reload range; draw_string reads it

// A node: 20 bytes of the heap.
constexpr u32 text = 0;      // u32 address of the text
constexpr u32 counter = 4;   // u16 steps spent in the current record
constexpr u32 step = 8;      // u32 the current step record
constexpr u32 next = 12;     // u32 the next older node
constexpr u32 prev = 16;     // u32 the next newer node
constexpr u32 node_size = 20;

// A step record: 28 bytes the caller keeps.
constexpr u32 duration = 0;      // u16 D
constexpr u32 translucent = 2;   // u8
constexpr u32 mode = 3;          // u8 text mode
constexpr u32 scale_from = 4;    // u16, then the end value at +6
constexpr u32 colour_from = 8;   // u8 x 3, then the end values at +11
constexpr u32 effect_from = 14;  // u16, then +16
constexpr u32 x_from = 18;       // s16 x, y, then the end x, y at +22, +24
constexpr u32 blink = 26;        // u8 period, 0 = always shown
constexpr u32 link_to = 27;        // s8: 0 remove, 127 hold, else records away
constexpr u32 record_size = 28;
constexpr s32 hold = 127;

}  // namespace screen_message
