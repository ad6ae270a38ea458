// The frame the drawing benchmarks share: about what the game draws in one
// frame, with the textures it samples, and a counting stand-in for the
// hardware renderer's back end.
#pragma once
#include <vector>

#include "runtime/types.h"

// A clear, 1,500 Gouraud-textured triangles from a 4-bit page, 60
// semi-transparent quads among them, two texture-window changes, 300 8-bit
// sprites and one page drawn and then sampled; drawn inside 320 x 240.
std::vector<u32> typical_frame();

// Nowhere-transparent textures: pages from 512,0 to 1023,255 and palettes
// on lines 480 and 481.
void typical_frame_textures();

// GP0 words of the frame after a new list has started.
void typical_frame_play(const std::vector<u32>& words);

// Counts of what the batcher handed the counting back end.
struct BackendCounts {
    u64 flushes = 0, resolves = 0, vertices = 0;
};
extern BackendCounts backend_counts;

// Makes the hardware renderer run on a back end that only counts batches
// and resolves (scale 1); false stops it and gives the software GPU back.
void counting_backend(bool on);
