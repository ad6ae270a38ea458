// Requests the game queues on a controller slot: the actuator mapping, the
// mode, and the buffer of actuator bytes sent with every read. Each public
// entry finds the slot by its port code and hands it to its inner routine.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009cb8c, pad_act_align_request)
MIPS_FN(0x8009cbc4, pad_mode_request)
MIPS_FN(0x8009cc0c, pad_act_buffer_set)
MIPS_FN(0x8009d85c, pad_act_buffer_store)
MIPS_FN(0x8009de70, pad_act_align_queue)
MIPS_FN(0x8009dfbc, pad_mode_queue)
