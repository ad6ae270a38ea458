// The controller library's configuration tasks, each a request builder and a
// reply handler kept in the channel: the probe (what the controller offers),
// the description (its mode, actuator and combination tables), the actuator
// map and the mode set. A reply handler returns how far the channel's
// configuration state moves on.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009d878, pad_probe_request)
MIPS_FN(0x8009d8fc, pad_probe_reply)
MIPS_FN(0x8009da48, pad_desc_size)
MIPS_FN(0x8009da80, pad_desc_setup)
MIPS_FN(0x8009db54, pad_desc_request)
MIPS_FN(0x8009dbfc, pad_desc_reply)
MIPS_FN(0x8009ded8, pad_req_act_map)
MIPS_FN(0x8009def4, pad_act_map_build)
MIPS_FN(0x8009e054, pad_req_mode_set)
MIPS_FN(0x8009e0a8, pad_mode_set_reply)
