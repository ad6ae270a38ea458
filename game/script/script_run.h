// The script interpreter.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006541c, script_run)
