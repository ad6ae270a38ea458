// The interrupt library's operations (reached through its operation table),
// its dispatcher and the word clear that its modules share.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800866f0, intr_op_init)
MIPS_BODY(intr_op_init)
// The return of the initialiser's setjmp: the BIOS exit hook comes back here
// with v0 = 1 and the registers of the exit buffer.
MIPS_FN(0x80086758, intr_resume)
#define intr_op_init_LABELS(X, Y) Y(intr_op_init, 0x80086758)

MIPS_FN(0x800867c8, intr_dispatch)
MIPS_FN(0x80086998, intr_op_handler_set)
MIPS_FN(0x80086ae0, intr_op_stop)
MIPS_FN(0x80086b80, intr_op_restart)

// Three identical copies, one per module of the library.
MIPS_FN(0x80086bf8, words_clear)
MIPS_ALIAS(0x80086d5c, words_clear)
MIPS_ALIAS(0x80087004, words_clear)
