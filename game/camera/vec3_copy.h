// A Vec3 record copied word by word, as the camera's code copies points.
#pragma once
#include "runtime/kit.h"

namespace camera_code {

inline void vec3_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 i = 0; i < 12; i += 4) kit::sw(ctx, to + i, kit::lw(ctx, from + i));
}

}  // namespace camera_code
