// The graphics library's video-memory entries: the rectangle check, fill,
// upload, download and move through the command queue, and the texture and
// palette uploads that return the word primitives address them by.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80088360, vram_rect_check)
MIPS_FN(0x8008847c, vram_fill_rect)
MIPS_FN(0x8008850c, vram_fill_rect_display)
MIPS_FN(0x800885a4, vram_upload)
MIPS_FN(0x80088604, vram_download)
MIPS_FN(0x80088664, vram_move)
MIPS_FN(0x80087cac, vram_upload_texture)
MIPS_FN(0x80087d94, vram_upload_clut256)
MIPS_FN(0x80087df8, vram_upload_clut16)
