// Words of the loaded level that its loader, the checkpoints and the entry
// readers share.
#pragma once
#include "runtime/types.h"

namespace level {

constexpr u32 block = 0x800ff61c;             // heap block holding the level file; 0 for none
constexpr u32 entries = 0x800ff624;           // address of the entry-address table
constexpr u32 entry_count = 0x800ff628;
constexpr u32 checkpoint_names = 0x800a71fc;  // addresses of checkpoint names
constexpr u32 checkpoint_name_max = 20;
constexpr u32 checkpoint_name_count = 0x800ff618;
constexpr u32 checkpoint_current = 0x800ff620;  // chosen checkpoint entry; 0xffff for none
constexpr u32 file_suffix = 0x800ff634;         // appended to the level's name
constexpr u32 world_object_script = 0x800ff640; // the script of world-object entries
constexpr u32 tally_a = 0x800ff308;
constexpr u32 tally_kills = 0x800ff30c;
constexpr u32 effect_alloc_side = 0x800ff3ac;   // 0 while a level effect is allocated
constexpr u32 player_list = 0x800ff5a0;

}  // namespace level
