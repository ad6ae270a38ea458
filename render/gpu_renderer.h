// The GPU's drawing on a hardware renderer: while a back end runs, the GPU's
// sink (devices/gpu_sink.h) hands polygons, rectangles and lines to the
// batcher (through the GPU's hand-off, devices/gpu_hw_handoff.h), and keeps
// the back end's scaled video memory in step with the software one.
#pragma once
#include "devices/gpu_sink.h"

// The hardware renderer's table for the GPU's sink.
GpuSink gpu_sink_hardware();

// Chooses the software renderer (scale 0) or a hardware one at that scale;
// returns the scale in use, 0 for software. Video memory is kept either way.
s32 gpu_set_renderer(s32 scale, s32 samples);
