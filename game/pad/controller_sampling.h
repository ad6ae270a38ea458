// Reading the controllers into the port records.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80070748, controller_process)
