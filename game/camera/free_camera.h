// The free camera, a step of the camera update: SELECT of port 1 raises the
// select event; L3 and R3 pressed on port 2 while L3 and R3 are held on port
// 1 switch the free camera, which holds the world and lets port 2 move the
// camera parameters and the heading and port 1 the projection distance.
#pragma once
#include "runtime/kit.h"

namespace camera_code {

// The step on the camera `c`; no calls.
void free_camera_step(CpuContext* ctx, u32 c);

}  // namespace camera_code
