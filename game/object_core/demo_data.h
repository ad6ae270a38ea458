// The recorded input's block given back after a run.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063a38, demo_data_free)
