// Damage that falls off with the distance from a point: the table of up to
// three area-damage records that blasts post during one game update (enemies
// read it when their signal bit is set), and damage dealt directly along a
// chain of actors through each one's hit entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80067250, area_damage_chain)
MIPS_FN(0x80067338, objects_signal_area_damage)
MIPS_FN(0x8006737c, area_damage_clear)
MIPS_FN(0x80067388, area_damage_post)
