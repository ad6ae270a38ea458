// A pluck of the wobbly cable: one random point of its current part slot
// thrown off by a random offset, and the cable set swinging.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800197dc, wobbly_cable_pluck)
