// The drivers that run the sequencer tick from an interrupt: root counter 2
// at the tick rate or at twice it, the vertical-blank interrupt chained, or
// the vertical-blank callback; installed by the tick mode and removed again.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008df6c, seq_tick_remove)
MIPS_FN(0x8008e9fc, seq_tick_install)
MIPS_FN(0x8008ec2c, seq_tick_install_irq)
MIPS_FN(0x8008ec6c, seq_tick_vblank_handler)
MIPS_FN(0x8008ecb8, seq_tick_half_rate_handler)
