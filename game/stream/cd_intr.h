// The CD-ROM library's interrupt side: one pass over the drive's interrupt
// state, the IRQ 2 handler that repeats it and calls the callbacks, the reset
// of the drive interface, and the CD-audio mix.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800983dc, cd_intr_handler)
MIPS_BODY(cd_intr_handler)
// The cases of causes 3, 2, 1, 4 and 5.
#define cd_intr_handler_LABELS(X, Y) \
    X(cd_intr_handler, 0x80098638)   \
    X(cd_intr_handler, 0x80098738)   \
    X(cd_intr_handler, 0x80098784)   \
    X(cd_intr_handler, 0x80098804)   \
    X(cd_intr_handler, 0x80098884)
void cd_intr_handler_at_0x80098638(CpuContext* ctx);
void cd_intr_handler_at_0x80098738(CpuContext* ctx);
void cd_intr_handler_at_0x80098784(CpuContext* ctx);
void cd_intr_handler_at_0x80098804(CpuContext* ctx);
void cd_intr_handler_at_0x80098884(CpuContext* ctx);

MIPS_FN(0x8009928c, cd_audio_mix_write)
MIPS_FN(0x80099314, cd_interface_reset)
MIPS_FN(0x80099a58, cd_test_param_count_set)
MIPS_FN(0x80099a64, cd_irq_service)
