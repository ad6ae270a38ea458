// A destination point for an actor: at a random distance from a centre, in
// the direction from the centre toward the actor turned by a random angle,
// optionally dropped onto the ground and with its path tested at two heights.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004ba64, actor_move_probe)
