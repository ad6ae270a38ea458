// The high-level BIOS: the three call vectors, per-frame work and the interrupt entry.
#pragma once
#include "runtime/cpu_context.h"

void bios_init(CpuContext* ctx);
void bios_a0_call(CpuContext* ctx);
void bios_b0_call(CpuContext* ctx);
void bios_c0_call(CpuContext* ctx);
// Vertical-blank work: pad buffers and queued memory-card events.
void bios_vblank(CpuContext* ctx);
// Refreshes the game's pad buffers from the emulated controllers.
void bios_pad_buffers_update(CpuContext* ctx);
// Entered by the event check when an interrupt is deliverable.
void irq_enter(CpuContext* ctx);
