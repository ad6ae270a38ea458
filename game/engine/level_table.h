// The level table: 24-byte records at 0x800a5254 in the order of play, each
// with the addresses of the level's title, name, music, sound bank and loading
// picture and its level-end movie; a record with an empty name closes it.
#pragma once
#include "runtime/types.h"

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
