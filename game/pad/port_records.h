// The two controller port records: the button assignment, the set-up of the
// records and of the controller library, and the resets of entries and
// actuators.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006fdfc, port_record_set)
MIPS_FN(0x8006fe14, port_record_set_b)
MIPS_FN(0x8006fe4c, controller_init)
MIPS_FN(0x8007001c, port_records_reset)
MIPS_FN(0x80070074, port_face_flags_clear)
MIPS_FN(0x800700b0, port_record_clear)
MIPS_FN(0x80070100, pad_table_clear)
