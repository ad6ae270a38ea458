# The executable's entry point, first in the text: jumps to the program's
# entry function (program_entry unless the build names another) with the
# caller's registers untouched.
#ifndef ENTRY_FUNCTION
#define ENTRY_FUNCTION program_entry
#endif
        .set    noreorder
        .section .text.start, "ax"
        .globl  _start
_start:
        j       ENTRY_FUNCTION
        nop
