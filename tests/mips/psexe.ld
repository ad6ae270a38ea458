/* A console executable: the 2 KB "PS-X EXE" header, then a fixed 32 KB text at
   0x80010000 that holds code, read-only data, data and zeroed data, beginning
   with the entry point. */
OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(_start)

SECTIONS
{
  . = 0x8000F800;
  .header : {
    LONG(0x582D5350) LONG(0x45584520)   /* "PS-X EXE" */
    LONG(0) LONG(0)
    LONG(_start)                        /* initial pc */
    LONG(_gp)                           /* initial gp */
    LONG(0x80010000)                    /* text address */
    LONG(0x8000)                        /* text size */
    . = 0x800;
  }
  .text 0x80010000 : {
    *(.text.start)
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
    *(.sdata .sdata.*)
    *(.sbss .sbss.*)
    *(.bss .bss.*)
    *(COMMON)
    . = 0x8000;
  }
  _gp = 0x80018000;
  /DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.pdr) *(.comment) *(.gnu.attributes) *(.note*) *(.eh_frame) }
}
