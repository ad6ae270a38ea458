// Stand-ins until text drawing lands: nothing is prepared or moved.
#include "game/draw2d/text_state.h"

void text_glow_image_init(CpuContext*) {}
void text_wave_init(CpuContext*) {}
void text_wave_update(CpuContext*) {}
