// Action commands: the default class entry 8, which executes one action
// command of an actor's command stream (labels and jumps, conditional
// blocks, arithmetic on a property, model and animation, waits, sounds and
// effects), and the skip of a conditional block whose condition fails.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004be30, object_cmd_skip_block)
MIPS_FN(0x8004bf3c, object_cmd_run)

namespace action_cmd {

constexpr u32 labels = 404;         // 8 label slots, stream addresses
constexpr u32 label_count = 8;
constexpr u32 ground_interval = 386;  // u8
constexpr u32 ground_count = 387;     // u8
constexpr u32 signals_copy = 388;     // u16, the signals as the update took them
constexpr u32 cmd_flags = 396;        // u32, bit 1 ground following
constexpr u32 velocity = 104;         // Vec3

constexpr u32 block_end = 0x4120;
constexpr u32 define_label = 0x4104;

// Halfwords the property arithmetic passes on: the value code's operands and
// the new value.
constexpr u32 arith_buffer_halves = 8;

constexpr u32 live_lights = 0x800ff3a8;    // s32, light objects alive
constexpr u32 pool_selector = 0x800ff3ac;  // the light objects' pool: 0 while particles are taken
constexpr u32 live_lights_limit = 200;     // no particle burst from this many on
constexpr u32 particle_size = 88;
constexpr u32 puff_size = 156;
constexpr u32 camera_list = 0x800ff904;
constexpr u32 hit_record = 0x800a71cc;     // handed to each new ground object
// level_entry_data's results below this are no addresses: the entry has no
// list.
constexpr u32 first_data_address = 0x1000;

constexpr u32 surface_level_word = 0x800ff37c;
constexpr u32 surface_damage_word = 0x800ff380;

}  // namespace action_cmd
