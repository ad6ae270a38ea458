// The hardware renderer as the GPU and the front end see it: whether one runs,
// its scale, the multisampling asked for and running, and texture filtering.
#pragma once
#include "runtime/types.h"

bool hw_renderer_active();
s32 hwr_scale();
s32 hwr_msaa_request();
// Stores n clamped to 1..8.
void hwr_set_msaa_request(s32 n);
// MSAA samples of the running hardware renderer; 0 when none runs.
s32 hwr_msaa_samples();
// Texture filtering of hardware drawing.
void hwr_set_filter(bool on);
