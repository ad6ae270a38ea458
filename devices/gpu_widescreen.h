// The widescreen squeeze: 2-D primitives are narrowed by the widescreen factor
// about a centre chosen so that HUD pieces keep their place at the left,
// middle or right of the screen.
#pragma once
#include "runtime/types.h"

// The factor to apply to the primitive spanning min_x..max_x (1.0 = leave it
// alone) and, when it is not 1.0, the centre about which x is narrowed.
float gpu_widescreen_centre(float min_x, float max_x, float& centre);
// Whether the packet at that RAM offset was made by the light-object pass.
bool gpu_light_pass_packet(u32 packet);
// Narrows a light-pass primitive in place: vertices that share a raw position
// word within one display list keep sharing their squeezed x. Precise vertices
// keep their x.
void gpu_squeeze_cache_apply(float* x, const float* y, const u32* raw, const u8* precise, int count);
void gpu_squeeze_cache_clear();
size_t gpu_squeeze_cache_size();
