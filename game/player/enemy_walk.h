// The walk of the enemy list that runs entry 2 of the enemies a table of the
// game's data selects by their selector halfword.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005c338, enemy_list_entry2_walk)
MIPS_BODY(enemy_list_entry2_walk)
#define enemy_list_entry2_walk_LABELS(X, Y) \
    X(enemy_list_entry2_walk, 0x8005c388)   \
    Y(enemy_list_entry2_walk, 0x8005c3a4)
