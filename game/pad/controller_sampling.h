// Reading the controllers into the port records once per game update: the
// samples of the receive buffers, the button words, the button entries with
// their counters, the analog axes and the demo input.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800702e0, button_entry_update)
MIPS_FN(0x80070354, button_entry_record)
MIPS_FN(0x80070410, button_entry_replay)
MIPS_FN(0x8007047c, pad_samples_update)
MIPS_FN(0x800705f8, pad_sample_copy)
MIPS_FN(0x800706b0, axis_convert)
MIPS_FN(0x80070748, controller_process)
