// The controller library's vertical-blank handler: the check the BIOS chain
// runs first, the handler that exchanges with every polled port, the start of
// a port and the step dispatcher; and the handler-ran flag.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009c7ac, pad_handler_ran)
MIPS_FN(0x8009cda0, pad_vblank_check)
MIPS_FN(0x8009ce08, pad_vblank_handler)
MIPS_FN(0x8009cf74, pad_handler_ran_inner)
MIPS_FN(0x8009d098, pad_port_exchange_begin)
MIPS_FN(0x8009d2ac, pad_port_exchange_step)
