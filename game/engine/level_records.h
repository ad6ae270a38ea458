// The level table (24-byte records at 0x800a5254: title, name, music, sound
// bank, loading picture, level-end movie), looking a level up by name, and
// preparing a level run from a record of the progress record's layout.
#pragma once
#include "game/engine/level_table.h"
#include "runtime/kit.h"

MIPS_FN(0x80018948, level_record_find)
MIPS_FN(0x80018b70, player_state_restore)
MIPS_FN(0x80018c30, start_run)
