// Loading a level's music by its base name.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80069bc4, music_load)
