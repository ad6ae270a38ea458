// The movie player.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e814, movie_play)
