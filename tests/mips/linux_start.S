# The same programs as Linux user-mode executables, for qemu-mipsel: calls
# program_entry with a 16 KB zeroed buffer, writes the buffer to standard output
# and exits with status 0.
        .set    noreorder
        .text
        .globl  __start
__start:
        la      $a0, output
        jal     program_entry
        nop
        li      $v0, 4004          # write(1, output, 16384)
        li      $a0, 1
        la      $a1, output
        li      $a2, 16384
        syscall
        li      $v0, 4001          # exit(0)
        move    $a0, $zero
        syscall
        .bss
        .align  4
output: .space  16384
