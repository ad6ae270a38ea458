// What a solid object does to the player standing on it: the stood-on mark,
// and its contact amount (damage when positive, healing when negative).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003bb60, object_contact_apply)
MIPS_FN(0x8003c79c, object_mark_stood_on)

namespace solid {
constexpr u32 contact_amount = 508;  // s16
constexpr u32 stood_on = 512;        // u32 mark
constexpr u32 stood_count = 516;     // u32
constexpr u32 flag_solid = 0x100;    // in the hit thing's flags halfword
constexpr u32 hit_source = 0x800a71cc;  // the address hit handlers are given as the source
constexpr u32 entry_hit = 6;
}  // namespace solid
