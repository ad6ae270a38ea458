// The check a newly spawned actor gets against the player's distance.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80029cc4, spawn_distance_check)
