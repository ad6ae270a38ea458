// The level table (24-byte records at 0x800a5254: title, name, music, sound
// bank, loading picture, level-end movie), looking a level up by name, and
// preparing a level run from a record of the progress record's layout.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80018948, level_record_find)
MIPS_FN(0x80018b70, player_state_restore)
MIPS_FN(0x80018c30, start_run)

namespace level_table {
constexpr u32 start = 0x800a5254;
constexpr u32 record_size = 24;
constexpr u32 bound = start + 984;  // at most 41 records are compared
// Offsets in a record: addresses of texts.
constexpr u32 title = 0;
constexpr u32 name = 4;
constexpr u32 music = 8;
constexpr u32 sound_bank = 12;
constexpr u32 picture = 16;
constexpr u32 end_movie = 20;
}  // namespace level_table
