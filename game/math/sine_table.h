// Reading the game's sine table: entry a (angle AND 0xfff) holds the sine at
// +0 and the cosine at +2 as signed halfwords, 4096 = 1.0.
#pragma once
#include "game/math/math_words.h"
#include "runtime/kit.h"

namespace sines {

inline u32 entry(u32 angle) { return mathw::sine_table + 4 * (angle & 0xfff); }
inline u32 sine(CpuContext* ctx, u32 angle) { return kit::lh(ctx, entry(angle)); }
inline u32 cosine(CpuContext* ctx, u32 angle) { return kit::lh(ctx, entry(angle) + 2); }

}  // namespace sines
