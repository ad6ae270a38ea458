// The DMA controller.
#pragma once
#include "runtime/cpu_context.h"

void dma_reset();
// Completion of a channel's transfer, run by its event slot.
void dma_complete(CpuContext* ctx, int channel);
