/* The boot executable of the start-up test disc: greets through the BIOS,
   runs the workload and prints its checksum, then returns from the entry
   point, which ends the program. */

typedef unsigned int word;

int bios_printf(const char* format, ...);
word program_entry(word* out);

static word results[1024];

int boot_main(void) {
    bios_printf("Corvanix boot test: hello from the disc\n");
    bios_printf("workload checksum %08X\n", program_entry(results));
    return 0;
}
