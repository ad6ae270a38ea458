// Stand-in until the DMA controller lands: no transfers, nothing completes.
#include "runtime/dma.h"

void dma_reset() {}
void dma_complete(CpuContext*, int) {}
