// The game's disc archive: the directory file CD.HED, read whole into RAM at
// start-up, and the data file CD.WAD with the archived files one after
// another. A file is found by name in the directory, then read by a small
// state machine, one step per call, while the game runs on.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006aed8, cd_setting_store)
MIPS_FN(0x8006aee4, cd_archive_open)
MIPS_FN(0x8006b04c, cd_file_find)
MIPS_FN(0x8006b234, cd_file_read)
MIPS_FN(0x8006b2a8, cd_sectors_read)
MIPS_FN(0x8006b44c, cd_file_wait)

namespace cd_archive {

constexpr u32 directory = 0x801007a8;       // CD.HED as read from the disc
constexpr u32 wad_sector = 0x800ffc38;      // first sector of CD.WAD (no lead-in)
constexpr u32 file_offset = 0x800ffc48;     // byte offset in CD.WAD of the file found last
constexpr u32 file_sectors = 0x800ffc44;    // its length in sectors
constexpr u32 file_rounded = 0x800ffc2c;    // its length in whole sectors' bytes
constexpr u32 found_flag = 0x800ff708;      // 1 after a lookup, 0 once its read completed
constexpr u32 bytes_done = 0x800ff6fc;      // 0 until the read completed, then the rounded length
constexpr u32 read_state = 0x800ff700;      // 0 idle, 1 set the location, 2 start the read, 3 reading
constexpr u32 read_failures = 0x800ff710;   // failed polls in a row
constexpr u32 setting = 0x800ff70c;         // written by cd_setting_store, read by nothing
constexpr u32 read_location = 0x800ffc3c;   // BCD minute, second, sector of the first sector
constexpr u32 read_buffer = 0x800ffc40;
constexpr u32 name_format = 0x800ff714;     // the format the lookup prints each name with
constexpr u32 error_rect = 0x800ff718;      // the CD error rectangle {x, y, w, h}
constexpr u32 text_no_library = 0x800a3a60;
constexpr u32 text_hed_name = 0x800a3a70;
constexpr u32 text_wad_name = 0x800a3a7c;

}  // namespace cd_archive

// The first address past the directory that cd_archive_open read in this run;
// 0 until then. The lookup never walks past it (nor past the end of RAM).
extern u32 archive_directory_end;
