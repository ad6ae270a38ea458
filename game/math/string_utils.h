// Byte strings and halfword arrays: equality ignoring the case of A to Z, a
// copy up to and including the 0 byte (source first), and a shuffle that
// swaps each element with one drawn from the whole array.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80067724, string_compare_nocase)
MIPS_FN(0x80067808, string_copy)
MIPS_FN(0x80067e18, shuffle_u16)
