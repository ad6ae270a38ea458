// The colour half of a primitive word (command byte in bits 24-31, red,
// green, blue in bits 0-23) as the sprite and quad setters write it.
#pragma once
#include "runtime/types.h"

namespace prim_colour {

constexpr u32 grey(u32 word, u32 level) {
    const u32 l = level & 0xff;
    return (word & 0xff000000u) | l | (l << 8) | (l << 16);
}

constexpr u32 rgb(u32 word, u32 red, u32 green, u32 blue) {
    return (word & 0xff000000u) | (red & 0xff) | ((green << 8) & 0xff00) | ((blue & 0xff) << 16);
}

}  // namespace prim_colour
