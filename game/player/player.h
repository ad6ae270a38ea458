// The player object: its creation and removal, the starting state it returns
// to, the destruction of its weapons, its weapon pickups and the call of its
// current weapon.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005c580, player_pose_save)
MIPS_FN(0x8005c5c0, player_create)
MIPS_FN(0x8005c7c0, player_remove)
MIPS_FN(0x8005c868, player_weapon_call_plain)
MIPS_FN(0x8005dd84, player_weapons_destroy)
MIPS_FN(0x8005e260, weapon_pickup)
MIPS_FN(0x8005e9e4, player_anim_reset)
