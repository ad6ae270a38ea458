// Blocks of the game heap for objects, menus and buffers: taken cleared from
// pool 0, and given back.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002fed8, heap_alloc_zeroed)
MIPS_FN(0x8002ff34, game_free)
