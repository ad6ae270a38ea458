// Copying a level or checkpoint name into a field of the progress record: at
// most `max` characters and the NUL, so an unterminated or over-long source
// (a record restored from a memory card) cannot run on into the fields after.
#pragma once
#include "runtime/kit.h"

namespace name_copy {

// The characters of the string at `src` before its NUL, counting at most
// max + 1: a result above `max` means the string does not fit the field.
u32 length_up_to(CpuContext* ctx, u32 src, u32 max);

// Copies the string at `src` to `dst` byte by byte with its NUL (six
// instructions a byte); a longer string is cut to `max` characters, a NUL is
// stored after them and the cut is logged under `what`.
void bounded(CpuContext* ctx, u32 src, u32 dst, u32 max, const char* what);

}  // namespace name_copy
