// The controller library's byte exchange over the serial port: the time-out on
// root counter 2, the waits, the transfer of a start, header or payload byte.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009d374, pad_xfer_byte)
MIPS_FN(0x8009d54c, pad_xfer_header_byte)
MIPS_FN(0x8009d780, pad_ack_wait_release)
MIPS_FN(0x8009d810, pad_wait_rx)
MIPS_FN(0x8009f92c, pad_timeout_start)
MIPS_FN(0x8009f94c, pad_timeout_expired)

// The result code of a port whose controller or serial port stopped answering.
inline constexpr u32 pad_code_timeout = 0xfffffffdu;  // -3
