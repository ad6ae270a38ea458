// The auto-save: a copy of the game's progress record, kept in the game's own
// save file on memory card 1 ("AUTO" at file offset 0x1000, the record at
// 0x1004) or, when the card cannot take it, in saves/autosave.sav (the 136
// bytes alone). Reads prefer the card.
#pragma once
#include <string>

#include "runtime/cpu_context.h"
#include "services/progress_record.h"

constexpr const char* game_save_file_name = "BAKZRT-41726QVN";
constexpr const char* autosave_file_path = "saves/autosave.sav";
constexpr u32 autosave_marker_at = 0x1000;
constexpr u32 autosave_record_at = 0x1004;
// The game's routine that prepares its save file's 512-byte header in RAM.
constexpr u32 save_header_routine = 0x800102C0;
constexpr u32 save_header_address = 0x800A493C;
constexpr u32 save_header_size = 512;

// The level and checkpoint names of the auto-save written or loaded last
// (and of every state loaded); empty at start.
extern std::string autosave_level;
extern std::string autosave_checkpoint;

// What became of a write to the card: done, refused (no card image, no free
// block, a broken file: the file is the place instead), or not tried because
// the card is busy (the game's own card routines may be in the middle of a
// write; try again later, and keep the file untouched so that it does not
// hold a newer record than the card).
enum class CardWrite { done, refused, busy };

// The record in the game's save file on card 1, when it is marked and valid.
bool autosave_read_card(ProgressRecord& out);
// saves/autosave.sav, when it holds exactly 136 bytes and they are valid.
bool autosave_read_file(ProgressRecord& out);
// The card first, then the file. `out` is filled only on success.
bool autosave_record_read(ProgressRecord& out);

// Writes the live progress record as the auto-save: into the card, else into
// the file. `refused` when there is no valid progress yet or the file could
// not be written.
CardWrite autosave_write(CpuContext* ctx);
// Writes the marker and the record into the game's save file on card 1,
// making the file first when it is missing.
CardWrite autosave_to_card(CpuContext* ctx, const ProgressRecord& record);
// Makes sure the game's save file is on card 1: made with one block and the
// header the game's own routine prepares.
CardWrite card_save_file_ensure(CpuContext* ctx);

// The title of the auto-save's level ("War Factory" for tube_t); empty when
// there is no auto-save or its level is not one of the game's.
std::string autosave_level_title();
