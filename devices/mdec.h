// The MDEC as the rest of the machine sees it.
#pragma once
#include "runtime/types.h"

void mdec_reset();
u32 mdec_read(u32 sel);
void mdec_write(u32 sel, u32 value);
void mdec_dma_write(u32 word);
u32 mdec_read_output();
bool mdec_output_ready();
