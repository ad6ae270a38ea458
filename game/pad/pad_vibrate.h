// Making a controller vibrate: the actuator buffer handed to the controller
// library, the actuator mapping requested, then a value and its duration.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007011c, pad_vibrate)
