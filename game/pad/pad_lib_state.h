// The controller library's start and stop, the polled ports, the interrupt
// handler record and the multitap question.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009c7cc, pad_lib_start)
MIPS_FN(0x8009c7ec, pad_lib_stop)
MIPS_FN(0x8009c80c, pad_port_is_multitap)
MIPS_FN(0x8009cc5c, pad_ports_enable)
MIPS_FN(0x8009cd74, pad_handler_record_init)
MIPS_FN(0x8009cf88, pad_lib_start_inner)
MIPS_FN(0x8009d054, pad_lib_stop_inner)
