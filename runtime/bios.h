// The high-level BIOS: the three call vectors, per-frame work, the interrupt
// entry and what the rest of the program asks of it.
#pragma once
#include <string>

#include "runtime/cpu_context.h"

// Clears the event table, the exit hook and the handler queues, sets SR and
// PRId, and puts "jr ra; nop" at the three vectors.
void bios_init(CpuContext* ctx);
// The vectors 0xA0, 0xB0, 0xC0: the function number is t1, arguments a0-a3
// and the stack; a result goes to v0.
void bios_a0_call(CpuContext* ctx);
void bios_b0_call(CpuContext* ctx);
void bios_c0_call(CpuContext* ctx);
// The fatal report for a function number no table lists.
[[noreturn]] void bios_unimplemented(char vector, u32 function, CpuContext* ctx);

// Vertical-blank work: pad buffers, then the memory-card events queued so far.
void bios_vblank(CpuContext* ctx);
// Refreshes the game's pad buffers from the emulated controllers.
void bios_pad_buffers_update(CpuContext* ctx);
// Entered by the event check when an interrupt is deliverable: runs the
// handler queues and the exit hook, then resumes the interrupted code.
void irq_enter(CpuContext* ctx);
// Queues a memory-card event (spec 0x0004 done, 0x0100 no card, 0x8000 failed)
// for delivery at the next vertical blank.
void card_event_push(u32 spec);

// True while the game's interrupt handlers run.
bool in_irq_handler();
// True while card events wait or a card file is open.
bool bios_card_busy();

// Everything the game prints: standard output, level detection and the log.
void game_says(const std::string& text);
