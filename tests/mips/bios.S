# The console BIOS calls the test programs use: the stubs load the function
# number into t1 and jump to the vector, as the console's libraries do.
        .set    noreorder
        .text
        .globl  bios_printf
bios_printf:
        li      $t2, 0xA0
        jr      $t2
        li      $t1, 0x3F
