// The controller library's request builders: each leaves one command with its
// parameter bytes pending on a channel (a0), for the channel's next frame.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009d868, pad_request_set)
MIPS_FN(0x8009e108, pad_req_config)
MIPS_FN(0x8009e128, pad_req_info)
MIPS_FN(0x8009e13c, pad_req_mode_info)
MIPS_FN(0x8009e15c, pad_req_act_info)
MIPS_FN(0x8009e17c, pad_req_comb_info)
MIPS_FN(0x8009e19c, pad_req_4b)
