// Requests the game queues on a controller slot: the actuator mapping and the
// buffer of actuator bytes sent with every read.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009cb8c, pad_act_align_request)
MIPS_FN(0x8009cc0c, pad_act_buffer_set)
