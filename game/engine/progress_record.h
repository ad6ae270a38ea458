// The progress record: where the player stands (level, checkpoint, weapons,
// health, smart bombs, lives and the options), 136 bytes = 34 little-endian
// words, kept at 0x800a53d4 and sealed by its checksum. The start record that
// a level run is prepared from follows it with the same layout. The game
// services read and rebuild records of this layout.
#pragma once
#include "runtime/types.h"

namespace progress {

constexpr u32 record = 0x800a53d4;        // the progress record
constexpr u32 start_record = 0x800a545c;  // the record a level run starts from
constexpr u32 size = 136;
constexpr u32 words = 34;

// Offsets in a record.
constexpr u32 checksum = 0;        // u32: the checksum of words 1..33; 0 = no progress
constexpr u32 level_name = 4;      // 9 bytes: NUL-terminated, at most 8 characters
constexpr u32 checkpoint = 13;     // 53 bytes: NUL-terminated, at most 52 characters; empty = level start
constexpr u32 weapon_bits = 66;    // u8: bit id set when weapon slot id is held
constexpr u32 current_weapon = 67; // u8
constexpr u32 ammo = 68;           // u32 x 8, by weapon id
constexpr u32 health = 100;        // s32
constexpr u32 bombs = 104;         // s32: smart bombs
constexpr u32 lives = 108;         // s32
constexpr u32 options = 112;       // 24 bytes: the options snapshot

constexpr u32 level_name_max = 8;   // characters, without the NUL
constexpr u32 checkpoint_max = 52;  // characters, without the NUL
constexpr u32 weapon_count = 8;

// The options snapshot, by offset in the snapshot.
constexpr u32 opt_difficulty = 0;   // u32
constexpr u32 opt_sfx_level = 4;    // s32
constexpr u32 opt_music_level = 8;  // s32
constexpr u32 opt_voice_level = 12; // s32
constexpr u32 opt_pad_bytes = 16;   // 8 bytes: the controller-configuration choices
constexpr u32 options_size = 24;

// The checksum rule: the XOR of words 1..33, with bit 0 set. `word(i)` reads
// word i of the record. A record is sealed when its word 0 equals this.
template <typename WordAt>
u32 checksum_of(WordAt word) {
    u32 x = 0;
    for (u32 i = 1; i < words; i++) x ^= word(i);
    return x | 1;
}

}  // namespace progress
