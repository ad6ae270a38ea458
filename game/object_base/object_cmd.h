// The command stream: the runner that hands an actor's action and property
// commands to its class entries 8 and 9, and the operand reader that hands
// value codes to entry 10.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004be90, object_cmd_step)
MIPS_FN(0x8004cf78, object_cmd_operand)

namespace object_cmd {

// Halfwords one call of the runner reads before it takes the stream for a
// runaway (no end code, no command that yields) and stops it.
constexpr u32 runaway_limit = 0x10000;

}  // namespace object_cmd
