// The game's progress record as the services read and write it: the 136-byte
// record from which the game starts a level at a checkpoint. The auto-save and
// the record a game over goes back to have its layout.
#pragma once
#include <array>
#include <string>

#include "runtime/cpu_context.h"

constexpr u32 progress_record_address = 0x800A53D4;
constexpr u32 progress_record_size = 136;
// Offsets in the record.
constexpr u32 progress_level_at = 4;         // zero-terminated, at most 9 bytes
constexpr u32 progress_level_size = 9;
constexpr u32 progress_checkpoint_at = 13;   // zero-terminated, at most 24 bytes
constexpr u32 progress_checkpoint_size = 24;
constexpr u32 progress_lives_at = 108;

using ProgressRecord = std::array<u8, progress_record_size>;

// The XOR of the 33 words at +4 to +132 with bit 0 set.
u32 progress_checksum(const ProgressRecord& record);
// Stores progress_checksum in the first word.
void progress_seal(ProgressRecord& record);
// The first word is the checksum and the level name is not empty.
bool progress_record_valid(const ProgressRecord& record);

u32 progress_word(const ProgressRecord& record, u32 offset);
void progress_put_word(ProgressRecord& record, u32 offset, u32 value);
// The string in the field at `offset` of `size` bytes, up to its first zero.
std::string progress_text(const ProgressRecord& record, u32 offset, u32 size);
// Writes the text into the field, zero-padded (cut to the field's size).
void progress_put_text(ProgressRecord& record, u32 offset, u32 size, const std::string& text);

// The live record in game memory.
ProgressRecord progress_read(CpuContext* ctx);
void progress_write(CpuContext* ctx, const ProgressRecord& record);

// The live record's level and checkpoint names.
struct ProgressNames {
    std::string level;
    std::string checkpoint;
};
ProgressNames progress_names(CpuContext* ctx);
