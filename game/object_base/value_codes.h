// Value codes: the default class entry 10, which answers the value codes of
// an actor's command stream (its own fields, the player's position, distance
// and line of sight, random numbers, class counters, level-entry values).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004d2b4, value_by_index)
MIPS_BODY(value_by_index)
#define value_by_index_LABELS(X, Y) \
    X(value_by_index, 0x8004d2f0)   \
    X(value_by_index, 0x8004d300)   \
    X(value_by_index, 0x8004d340)   \
    X(value_by_index, 0x8004d394)   \
    X(value_by_index, 0x8004d3a0)   \
    X(value_by_index, 0x8004d3ac)   \
    X(value_by_index, 0x8004d3b8)   \
    X(value_by_index, 0x8004d3c4)   \
    X(value_by_index, 0x8004d3d0)   \
    X(value_by_index, 0x8004d3dc)   \
    X(value_by_index, 0x8004d3fc)   \
    X(value_by_index, 0x8004d41c)   \
    X(value_by_index, 0x8004d43c)   \
    X(value_by_index, 0x8004d448)   \
    X(value_by_index, 0x8004d468)   \
    X(value_by_index, 0x8004d494)   \
    X(value_by_index, 0x8004d4a0)   \
    X(value_by_index, 0x8004d508)

namespace value_codes {

constexpr u32 first = 0x2100;
constexpr u32 count = 83;
constexpr u32 table = 0x800a2cb8;  // one label word per code
constexpr u32 jump_site = 0x8004d2e8;
constexpr u32 movie_frame = 0x800ff274;
constexpr u32 distance_cap = 0x1fff;
// Level-entry value codes whose operand is itself evaluated may nest; past
// this depth the operand is taken as it stands.
constexpr u32 nesting_limit = 32;

}  // namespace value_codes
