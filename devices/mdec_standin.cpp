// Stand-in MDEC until the real one lands: idle, produces nothing.
#include "devices/mdec.h"

void mdec_reset() {}
u32 mdec_read(u32) { return 0; }
void mdec_write(u32, u32) {}
void mdec_dma_write(u32) {}
u32 mdec_read_output() { return 0; }
bool mdec_output_ready() { return false; }
