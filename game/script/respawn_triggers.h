// Respawn triggers, and handing a far actor over to one.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006fb04, triggers_clear)
MIPS_FN(0x8006fb60, triggers_destroy_all)
MIPS_FN(0x8006fc84, object_park_far)
MIPS_FN(0x8006fd18, triggers_respawn_near)
