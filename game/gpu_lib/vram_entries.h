// The graphics library's video-memory transfer entries.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008847c, vram_fill_rect)
MIPS_FN(0x800885a4, vram_upload)
MIPS_FN(0x80088664, vram_move)
