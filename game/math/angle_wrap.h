// The wrapped difference of two angles of 4,096 steps a turn: one correction
// by 4096 toward -2048..2048 (half a turn, -2048 or 2048, stays as it is).
#pragma once
#include "runtime/types.h"

namespace angle_wrap {

inline s32 once(s32 d) {
    if (d < -2048) return d + 4096;
    if (d > 2048) return d - 4096;
    return d;
}

// |a - b| of two sign-extended angles after the correction.
inline u32 error(u32 a, u32 b) {
    const s32 d = once(s32(a - b));
    return u32(d < 0 ? -d : d);
}

}  // namespace angle_wrap
