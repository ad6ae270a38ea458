// Acting on the entries of a level entry's list and on the actors spawned from
// an entry (found by the entry index they keep): class calls, signals, sleep
// and wake, world objects shown, hidden or hit, effects removed.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80064a68, objects_class_call_by_entry)
MIPS_FN(0x80064b24, entry_list_flag_models)
MIPS_FN(0x80064c1c, entry_list_apply)
MIPS_FN(0x80064e10, objects_signal_by_entry)
MIPS_FN(0x80064e50, entry_list_signal)
MIPS_FN(0x80064f08, objects_sleep_by_entry)
MIPS_FN(0x80064f70, objects_wake_by_entry)
MIPS_FN(0x80064fc8, entry_list_sleep_wake)

namespace entry_list {

constexpr u32 hit_source = 0x800a71cc;  // the record class entry 6 is handed
constexpr u32 sleep_mode = 5;

}  // namespace entry_list
