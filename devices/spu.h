// The SPU as the rest of the machine sees it.
#pragma once
#include "runtime/cpu_context.h"

void spu_reset();
u16 spu_read(u32 addr);
void spu_write(CpuContext* ctx, u32 addr, u32 value);
u32 spu_dma_read();
void spu_dma_write(u32 word);
// Produces output up to the current cycle; called at every scanline.
void spu_catch_up();
// Per-frame work at the vertical blank: hands the frame's samples to the audio feed.
void spu_tick(CpuContext* ctx);
