// Stand-ins until the video-memory areas land: none are made.
#include "game/draw2d/vram_areas.h"

void vram_areas_init(CpuContext*) {}
void clut_areas_init(CpuContext*) {}
void vram_areas_reset(CpuContext*) {}
