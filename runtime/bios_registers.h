// A copy of the general registers, HI/LO and the registers' vertex shadows,
// taken before the BIOS runs game code in the middle of other game code and
// put back afterwards.
#pragma once
#include <cstring>

#include "runtime/cpu_context.h"
#include "runtime/memory.h"

struct SavedRegisters {
    u32 r[32];
    u32 hi, lo;
    VertexShadow shadow[32];
};

inline SavedRegisters registers_save(const CpuContext* ctx) {
    SavedRegisters s;
    std::memcpy(s.r, ctx->r, sizeof s.r);
    s.hi = ctx->hi;
    s.lo = ctx->lo;
    std::memcpy(s.shadow, reg_shadow, sizeof s.shadow);
    return s;
}

inline void registers_restore(CpuContext* ctx, const SavedRegisters& s) {
    std::memcpy(ctx->r, s.r, sizeof s.r);
    ctx->hi = s.hi;
    ctx->lo = s.lo;
    std::memcpy(reg_shadow, s.shadow, sizeof s.shadow);
}
