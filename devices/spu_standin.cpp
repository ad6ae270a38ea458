// Stand-in SPU until the real one lands: silent, registers read as 0.
#include "devices/spu.h"

void spu_reset() {}
u16 spu_read(u32) { return 0; }
void spu_write(CpuContext*, u32, u32) {}
u32 spu_dma_read() { return 0; }
void spu_dma_write(u32) {}
void spu_catch_up() {}
void spu_tick(CpuContext*) {}
