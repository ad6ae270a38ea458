// The GPU's view of a frame record's ordering table, for tests of drawing
// routines: the chain walked from its last entry as the GPU's DMA walks it,
// each packet's words fed to the emulated GPU's own command decoder, and what
// the decoder made of them (triangles, rectangles and lines as its sink
// receives them, and the drawing registers after E1h-E6h).
#pragma once
#include <vector>

#include "devices/gpu_raster.h"
#include "devices/gpu_state.h"
#include "runtime/cpu_context.h"

// One primitive the GPU drew from a packet.
struct DecodedPrim {
    char kind;  // 'T' triangle, 'R' rectangle, 'L' line
    GpuVertex v[3];  // a triangle's vertices; a line's two ends; a rectangle's corner
    GpuPrimFlags flags;
    GpuTexture tex;
    s32 w, h;  // a rectangle's size
};

// One packet of the chain, with the ordering-table entry it was reached from.
struct DecodedPacket {
    u32 entry;                // ordering-table entry (0-4095) whose chain holds it
    u32 address;              // the packet's tag word
    u32 length;               // the tag's length (words after the tag)
    std::vector<u32> words;   // those words
    std::vector<DecodedPrim> prims;  // what the GPU drew from them
    GpuDrawState draw;        // the drawing registers after the packet
};

// The chain from entry `entries - 1` of the table at `ot` (entry k links to
// entry k - 1 when nothing is linked there; entry 0 ends in 0xffffff), fed to
// the GPU packet by packet. OT entries themselves (length 0) are not listed.
// Stops with a test failure after `max_packets`, a sign of a looped chain.
std::vector<DecodedPacket> ot_walk(CpuContext* ctx, u32 ot, u32 entries = 4096, u32 max_packets = 100000);

// Clears a table for ot_walk: entry k links to entry k - 1, entry 0 ends it.
void ot_clear(u32 ot, u32 entries = 4096);
