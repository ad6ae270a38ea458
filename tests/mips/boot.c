/* The boot executable of the start-up test disc: greets through the BIOS,
   waits for three vertical blanks by polling the interrupt status register,
   runs the workload and prints its checksum, then returns from the entry
   point, which ends the program. */

typedef unsigned int word;

int bios_printf(const char* format, ...);
word program_entry(word* out);

static word results[1024];

#define I_STAT (*(volatile word*)0x1F801070)

static void wait_vblank(void) {
    while (!(I_STAT & 1)) {
    }
    I_STAT = ~1u;  /* acknowledge */
}

int boot_main(void) {
    bios_printf("Corvanix boot test: hello from the disc\n");
    for (int i = 0; i < 3; i++) wait_vblank();
    bios_printf("three vertical blanks\n");
    bios_printf("workload checksum %08X\n", program_entry(results));
    return 0;
}
