// The vertex motion cache of the hardware renderer, as the GTE feeds it: for
// every vertex projected with a precise position, the transform in use and the
// vertex, so that frame interpolation knows where it stood a frame before.
#pragma once
#include "runtime/render_hooks.h"

// The transform that the following vertices are projected with: rotation
// RT11..RT33, translation TRX-TRZ and the projecting routine's return address.
void vertex_cache_store_entry(const s16 rotation[9], const s32 translation[3], u32 site);

// One projected vertex: its model coordinates, its precise screen position and
// depth, the transform and the projection distance H.
void vertex_cache_store(s16 vx, s16 vy, s16 vz, float x, float y, float w, const s16 rotation[9],
                        const s32 translation[3], float h);

// Where the vertex now at this precise screen position and depth stood in the
// previous game frame; false when the cache does not know it.
bool vertex_cache_lookup(float x, float y, float w, float* prev_x, float* prev_y, float* prev_w);

// A new game frame: what was stored in this one becomes the previous frame's.
void vertex_cache_new_frame();
