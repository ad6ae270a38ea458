// The colour-node pool whose nodes fade an actor's tint.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001bb14, fade_slot_release)
