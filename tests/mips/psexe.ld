/* A console executable: the 2 KB "PS-X EXE" header, then a fixed 32 KB text at
   text_address (0x80010000 unless the build defines it) that holds code,
   read-only data, data and zeroed data, beginning with the entry point. */
OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(_start)

text_address = DEFINED(text_address) ? text_address : 0x80010000;

SECTIONS
{
  . = text_address - 0x800;
  .header : {
    LONG(0x582D5350) LONG(0x45584520)   /* "PS-X EXE" */
    LONG(0) LONG(0)
    LONG(_start)                        /* initial pc */
    LONG(_gp)                           /* initial gp */
    LONG(text_address)                  /* text address */
    LONG(0x8000)                        /* text size */
    . = 0x800;
  }
  .text text_address : {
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
  _gp = text_address + 0x8000;
  /DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.pdr) *(.comment) *(.gnu.attributes) *(.note*) *(.eh_frame) }
}
