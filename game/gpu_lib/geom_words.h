// RAM words of the game's geometry library: the three tables it reads (game
// data, loaded with the executable) and the words in which two routines
// without a stack frame keep their return address.
#pragma once
#include "runtime/types.h"

namespace geom {

// Signed halfwords. The two root tables are indexed by a mantissa m - 64
// (m in 64..255), the arctangent table by q in 0..1024 (4096 steps a turn).
constexpr u32 sqrt_table = 0x800f831c;
constexpr u32 inv_sqrt_table = 0x800f84b0;
constexpr u32 atan_table = 0x800fc63c;

constexpr u32 init_ra = 0x800f830c;
constexpr u32 patch_ra = 0x801029f8;

// The six words the start-up looks for in the exception handler and the six
// it puts there instead: code of the executable, compared and copied as data.
constexpr u32 patch_expected = 0x80087c68;
constexpr u32 patch_replacement = 0x80087c80;
constexpr u32 patch_words = 6;
// The patch point's distance from the exception handler's start, which the
// BIOS's C0h table holds in its entry 6.
constexpr u32 handler_entry = 0x18;
constexpr u32 patch_offset = 0x28;

}  // namespace geom
