// Stopping a vibration actuator of a controller port.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80070288, pad_port_clear)
