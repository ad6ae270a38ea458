// The camera shake, a step of the camera update: three small turns of the
// current orientation, each a sine of the game update counter at its own
// frequency scaled by an amplitude that loses its decay every update until
// it would change sign.
#pragma once
#include "runtime/kit.h"

namespace camera_code {

// Where the shake's six calls return.
struct ShakeSites {
    u32 angle_y, angle_x, angle_z, mul_y, mul_x, mul_z;
};

// Records of the shake in the caller's frame: the turns about y, x and z,
// the two partial products and the turned orientation, 16 bytes each.
constexpr u32 shake_records = 16;
constexpr u32 shake_records_size = 96;

// The step on the camera in s0, with s1 and s2 holding the x and z angles
// across the calls.
void shake_step(CpuContext* ctx, const ShakeSites& sites);

}  // namespace camera_code
