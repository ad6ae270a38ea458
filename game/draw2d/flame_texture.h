// The flame texture effect.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e2b8, flame_texture_release)
