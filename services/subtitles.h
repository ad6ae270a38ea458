// The subtitle and one-liner service as the GPU's text hook sees it.
#pragma once
#include "runtime/types.h"

// The angle in radians at which the string at this MIPS address is drawn
// while the service animates it; 0 for every other string.
float voice_clip_state(u32 text_address);
