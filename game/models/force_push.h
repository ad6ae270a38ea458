// Applying force fields: each field walks its actor lists and adds a push to
// the velocity of every actor inside its region (a beam along its direction,
// the half-space in front of it, or a sphere round its origin).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003a288, force_field_push_beam)
MIPS_FN(0x8003a5cc, force_field_push_front)
MIPS_FN(0x8003a76c, force_field_push_sphere)
MIPS_FN(0x8003a8b0, force_field_apply)
MIPS_FN(0x8003a9ac, force_fields_run)

namespace force_field {
constexpr u32 player_list = 0x800ff5a0;
constexpr u32 player_last_field = 528;  // the player's word: the last field that pushed it
}  // namespace force_field
