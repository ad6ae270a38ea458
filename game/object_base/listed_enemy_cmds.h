// The listed enemy's own class entries 9 and 10: property codes 0x2123 to
// 0x2137 through its own table (vectors, rotation, model item) and value code
// 0x2200, every other code handed unchanged to the defaults; and the setter
// of its first parameter.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003cf3c, listed_enemy_prop_cmd_run)
MIPS_BODY(listed_enemy_prop_cmd_run)
#define listed_enemy_prop_cmd_run_LABELS(X, Y) \
    X(listed_enemy_prop_cmd_run, 0x8003cf84)   \
    X(listed_enemy_prop_cmd_run, 0x8003cfa0)   \
    X(listed_enemy_prop_cmd_run, 0x8003cfbc)   \
    X(listed_enemy_prop_cmd_run, 0x8003cff4)   \
    X(listed_enemy_prop_cmd_run, 0x8003d040)   \
    X(listed_enemy_prop_cmd_run, 0x8003d06c)   \
    X(listed_enemy_prop_cmd_run, 0x8003d098)   \
    X(listed_enemy_prop_cmd_run, 0x8003d0cc)
MIPS_FN(0x8003d0f0, listed_enemy_value_get)
MIPS_FN(0x8003d12c, listed_enemy_param0_set)

namespace listed_enemy {

constexpr u32 first_code = 0x2123;
constexpr u32 code_count = 21;
constexpr u32 table = 0x800a1e48;  // one label word per code
constexpr u32 jump_site = 0x8003cf7c;
constexpr u32 value_code = 0x2200;
constexpr u32 velocity = 104;          // Vec3
constexpr u32 spin = 132;              // ShortVec3
constexpr u32 spin_change = 138;       // ShortVec3
constexpr u32 since_stood_on = 516;    // updates since the player stood on it

}  // namespace listed_enemy
