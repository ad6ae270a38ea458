// Shared set-up of the GTE tests: a fresh machine with no widescreen
// narrowing, and the translation register written as a vector.
#pragma once
#include "runtime/gte.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

inline CpuContext* gte_machine() {
    CpuContext* ctx = test_machine_reset();
    settings_applied.aspect_factor = 1.0f;
    return ctx;
}

inline void set_translation(CpuContext* ctx, s32 x, s32 y, s32 z) {
    gte_ctc2(ctx, gte_trx, u32(x));
    gte_ctc2(ctx, gte_try, u32(y));
    gte_ctc2(ctx, gte_trz, u32(z));
}
