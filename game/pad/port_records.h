// The two controller port records and the controller library's set-up.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006fdfc, port_record_set)
MIPS_FN(0x8006fe14, port_record_set_b)
MIPS_FN(0x8006fe4c, controller_init)
MIPS_FN(0x8007001c, port_records_reset)
