// The subtitle and one-liner service as the GPU's text hook and the per-frame
// services see it.
#pragma once
#include "runtime/cpu_context.h"

// The angle in radians at which the string at this MIPS address is drawn
// while the service animates it; 0 for every other string.
float voice_clip_state(u32 text_address);
// Once per game frame: shows the subtitle of a clip that started playing.
void subtitles_on_clip(CpuContext* ctx);
