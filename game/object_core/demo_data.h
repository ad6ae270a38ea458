// The recorded input of the three demos: loaded in turn from the disc into a
// heap block, with its level made the current one, and given back after a run.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063a38, demo_data_free)
MIPS_FN(0x80063a7c, demo_load_next)

namespace demo_data {

constexpr u32 mode = 0x800ff818;      // 0 off, 2 playing back
constexpr u32 block = 0x800ff81c;     // the recorded input, 0 = none
constexpr u32 position = 0x800ff820;  // where the playback reads
constexpr u32 level_name = 0x800ff83c;
constexpr u32 entry_word = 0x800ff610;  // the third word of the entry last loaded
constexpr u32 next_entry = 0x800ff614;  // 0, 1 or 2
constexpr u32 table = 0x800a71d8;       // three entries {level name, file name, word}
constexpr u32 entry_size = 12;
constexpr u32 entries = 3;
constexpr u32 kept_block = 0x80600000;  // never given back
constexpr u32 mode_playing = 2;

}  // namespace demo_data
