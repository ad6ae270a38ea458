// GP0 drawing commands: the words of a polygon, line, polyline or rectangle
// decoded into the rasteriser's calls.
#pragma once
#include <cstddef>

#include "runtime/types.h"

void gpu_draw_polygon(const u32* words);
// Polylines hold `count` words, the last being the terminator.
void gpu_draw_lines(const u32* words, size_t count);
void gpu_draw_rectangle(const u32* words);
