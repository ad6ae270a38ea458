// The BIOS functions behind the three vectors, by vector and number. Each
// takes its arguments from the context and writes v0 only where it returns a
// result.
#pragma once
#include "runtime/cpu_context.h"

// Strings, memory, random numbers, the heap and the GPU word (bios_strings.cpp).
void a0_setjmp(CpuContext* ctx);       // 13h
void a0_strcmp(CpuContext* ctx);       // 17h
void a0_strncmp(CpuContext* ctx);      // 18h
void a0_strcpy(CpuContext* ctx);       // 19h
void a0_strlen(CpuContext* ctx);       // 1Bh
void a0_bzero(CpuContext* ctx);        // 28h
void a0_memcpy(CpuContext* ctx);       // 2Ah
void a0_memset(CpuContext* ctx);       // 2Bh
void a0_memchr(CpuContext* ctx);       // 2Eh
void a0_rand(CpuContext* ctx);         // 2Fh
void a0_srand(CpuContext* ctx);        // 30h
void a0_heap_init(CpuContext* ctx);    // 39h
void a0_gpu_command(CpuContext* ctx);  // 49h

// Printing (bios_printf.cpp).
void a0_printf(CpuContext* ctx);  // A0h 3Fh
void b0_puts(CpuContext* ctx);    // B0h 3Fh

// Events, handler queues and the auto-acknowledge words (bios_events.cpp).
void b0_event_deliver(CpuContext* ctx);  // 07h
void b0_event_open(CpuContext* ctx);     // 08h
void b0_event_close(CpuContext* ctx);    // 09h
void b0_event_wait(CpuContext* ctx);     // 0Ah
void b0_event_test(CpuContext* ctx);     // 0Bh
void b0_event_enable(CpuContext* ctx);   // 0Ch
void b0_event_disable(CpuContext* ctx);  // 0Dh
void c0_queue_insert(CpuContext* ctx);   // 02h
void c0_queue_remove(CpuContext* ctx);   // 03h
void c0_autoack_swap(CpuContext* ctx);   // 0Ah

// Pad buffers (bios_pad.cpp).
void b0_pad_buffers_set(CpuContext* ctx);  // 12h
void b0_pad_on(CpuContext* ctx);           // 13h
void b0_pad_off(CpuContext* ctx);          // 14h
void b0_pad_word_set(CpuContext* ctx);     // 15h

// The interrupt's return and the exit hook (bios_interrupt.cpp).
[[noreturn]] void b0_exception_return(CpuContext* ctx);  // 17h
void b0_exit_hook_clear(CpuContext* ctx);                // 18h
void b0_exit_hook_set(CpuContext* ctx);                  // 19h

// Files and cards (bios_files.cpp).
void b0_file_open(CpuContext* ctx);     // 32h
void b0_file_seek(CpuContext* ctx);     // 33h
void b0_file_read(CpuContext* ctx);     // 34h
void b0_file_write(CpuContext* ctx);    // 35h
void b0_file_close(CpuContext* ctx);    // 36h
void b0_card_format(CpuContext* ctx);   // 41h
void b0_file_first(CpuContext* ctx);    // 42h
void b0_file_next(CpuContext* ctx);     // 43h
void b0_file_delete(CpuContext* ctx);   // 45h
void b0_frame_write(CpuContext* ctx);   // 4Eh
void b0_frame_read(CpuContext* ctx);    // 4Fh
void a0_card_status(CpuContext* ctx);   // A0h ABh and ACh
