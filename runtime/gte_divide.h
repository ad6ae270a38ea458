// The perspective division of the GTE: H / SZ3 by the unit's unsigned
// Newton-Raphson reciprocal, 0x1FFFF with the divide-overflow flag when the
// quotient would not fit.
#pragma once
#include "runtime/types.h"

// Returns the 1.16 quotient; sets *overflow when H >= 2 * SZ3.
u32 gte_divide(u16 h, u16 sz3, bool* overflow);
