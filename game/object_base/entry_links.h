// The level entries an actor's own spawn entry lists, woken once in its life,
// and an actor's removal that wakes them first.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004b8c8, object_remove_with_links)
MIPS_FN(0x8004b948, object_entry_links_activate)

namespace entry_links {
constexpr u32 links_done = 385;               // u8, not 0 once the links were woken
constexpr u32 entry_table = 0x800ff624;       // word: the array of level-entry addresses
constexpr u32 list_in_entry = 6;              // the counted list of entry indices
}  // namespace entry_links
