// The game's routines that call the BIOS: one per BIOS function it uses, each
// loading the function number and jumping to its vector (0xA0, 0xB0, 0xC0),
// and the two critical-section routines that use SYSCALL.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80085e0c, bios_card_fs_init)        // A0h 70h
MIPS_FN(0x80085e1c, bios_warm_boot)           // A0h A0h
MIPS_FN(0x80085e2c, bios_event_open)          // B0h 08h
MIPS_FN(0x80085e3c, bios_event_close)         // B0h 09h
MIPS_FN(0x80085e4c, bios_event_test)          // B0h 0Bh
MIPS_FN(0x80085e5c, bios_event_enable)        // B0h 0Ch
MIPS_FN(0x80085e6c, critical_enter)           // SYSCALL 1
MIPS_FN(0x80085e7c, critical_leave)           // SYSCALL 2
MIPS_FN(0x80085e8c, bios_file_open)           // B0h 32h
MIPS_FN(0x80085e9c, bios_file_read)           // B0h 34h
MIPS_FN(0x80085eac, bios_file_write)          // B0h 35h
MIPS_FN(0x80085ebc, bios_file_close)          // B0h 36h
MIPS_FN(0x80085ecc, bios_file_format)         // B0h 41h
MIPS_FN(0x80085edc, bios_file_next)           // B0h 43h
MIPS_FN(0x8008618c, bios_file_first)          // B0h 42h
MIPS_FN(0x8008631c, bios_heap_init)           // A0h 39h
MIPS_FN(0x8008653c, bios_pad_autoack_set)     // B0h 5Bh
MIPS_FN(0x8008654c, bios_rcnt_autoack_set)    // C0h 0Ah
MIPS_FN(0x80086c24, bios_cd_remove)           // A0h 72h
MIPS_FN(0x80086c3c, bios_exception_return)    // B0h 17h
MIPS_FN(0x80086c4c, bios_exit_default_set)    // B0h 18h
MIPS_FN(0x80086c5c, bios_exit_custom_set)     // B0h 19h
MIPS_FN(0x80087c9c, bios_cache_flush)         // A0h 44h
MIPS_FN(0x8008af8c, bios_gpu_command)         // A0h 49h
MIPS_FN(0x8008bf34, bios_puts)                // B0h 3Fh
MIPS_FN(0x8008bf4c, bios_setjmp)              // A0h 13h
MIPS_FN(0x8008bf5c, bios_strcmp)              // A0h 17h
MIPS_FN(0x8008bf6c, bios_strcpy)              // A0h 19h
MIPS_FN(0x8008bf7c, bios_memcpy)              // A0h 2Ah
MIPS_FN(0x8008bf8c, bios_rand)                // A0h 2Fh
MIPS_FN(0x8008bf9c, bios_printf)              // A0h 3Fh
MIPS_FN(0x8008c83c, bios_strlen)              // A0h 1Bh
MIPS_FN(0x8008c84c, bios_memchr)              // A0h 2Eh
MIPS_FN(0x8009525c, bios_event_deliver)       // B0h 07h
MIPS_FN(0x8009531c, bios_event_disable)       // B0h 0Dh
MIPS_FN(0x80096a7c, bios_event_wait)          // B0h 0Ah
MIPS_FN(0x8009a4ac, bios_strncmp)             // A0h 18h
MIPS_FN(0x8009d83c, bios_irq_handler_add)     // C0h 02h
MIPS_FN(0x8009d84c, bios_irq_handler_remove)  // C0h 03h
MIPS_FN(0x8009f04c, bios_bzero)               // A0h 28h
MIPS_FN(0x8009f9ec, bios_card_info)           // A0h ABh
MIPS_FN(0x8009f9fc, bios_card_load_dir)       // A0h ACh
MIPS_FN(0x8009fa4c, bios_card_sector_write)   // B0h 4Eh
MIPS_FN(0x8009fa5c, bios_card_new_allow)      // B0h 50h
MIPS_FN(0x8009fe3c, bios_pad_init)            // B0h 12h
MIPS_FN(0x8009fe4c, bios_pad_start)           // B0h 13h
MIPS_FN(0x8009fe5c, bios_pad_stop)            // B0h 14h
MIPS_FN(0x8009fe6c, bios_pad_init_start)      // B0h 15h
MIPS_FN(0x8009ff8c, bios_card_init)           // B0h 4Ah
MIPS_FN(0x8009ff9c, bios_card_start)          // B0h 4Bh
MIPS_FN(0x8009ffac, bios_card_stop)           // B0h 4Ch
