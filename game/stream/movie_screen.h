// The movie stream and its screen.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002f130, movie_stream_seek)
MIPS_FN(0x8002f284, movie_screen_step)
