// Finding a file of the disc's ISO 9660 volume by its path: the volume's
// path table and one directory's first sector kept in RAM until the drive's
// shell is opened.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80099b3c, cd_file_search)
MIPS_FN(0x80099e14, cd_name_match)
MIPS_FN(0x80099e34, cd_volume_load)
MIPS_FN(0x8009a0f8, cd_dir_find)
MIPS_FN(0x8009a19c, cd_dir_load)
MIPS_FN(0x8009a438, cd_search_read)

namespace cdlib {

// The file record the search fills (24 bytes): position, size, name.
constexpr u32 file_size = 4;
constexpr u32 file_name = 8;
constexpr u32 file_record_bytes = 24;
constexpr u32 file_name_room = 16;
constexpr u32 dir_entries = 64;
// A directory of the path table (44 bytes): index, parent, first sector, name.
constexpr u32 path_parent = 4;
constexpr u32 path_sector = 8;
constexpr u32 path_name = 12;
constexpr u32 path_record_bytes = 44;
constexpr u32 path_name_room = 32;
constexpr u32 path_entries = 128;

}  // namespace cdlib
