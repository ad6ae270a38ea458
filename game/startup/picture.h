// Full-screen pictures from disc files, raw or packed with a 16-bit run-length
// code, shown in both display buffers of video memory.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80010028, picture_rle_load)
MIPS_FN(0x80010074, picture_rle_unpack)
MIPS_FN(0x80010138, picture_raw_load)
MIPS_FN(0x80010184, picture_buffers_free)
MIPS_FN(0x800101cc, picture_show)
MIPS_FN(0x8001024c, resident_files_load)
