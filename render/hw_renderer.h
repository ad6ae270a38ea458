// The hardware renderer as the GPU sees it: whether one runs, its scale and
// the multisampling asked for.
#pragma once
#include "runtime/types.h"

bool hw_renderer_active();
s32 hwr_scale();
s32 hwr_msaa_request();
// Stores n clamped to 1..8.
void hwr_set_msaa_request(s32 n);
