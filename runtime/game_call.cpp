#include "runtime/game_call.h"

#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/game_memory.h"
#include "runtime/log.h"

namespace {

constexpr u32 a0 = 4, sp = 29, ra = 31, v0 = 2;

void place_arguments(CpuContext* ctx, std::initializer_list<u32> args) {
    if (args.size() > game_call_max_args) {
        fatal_error("a host call of a game routine with %zu arguments (at most %u)", args.size(), game_call_max_args);
    }
    ctx->r[sp] -= game_call_frame;
    u32 i = 0;
    for (u32 value : args) {
        if (i < 4) ctx->r[a0 + i] = value;
        else game_write32(ctx, ctx->r[sp] + 16 + 4 * (i - 4), value);
        i++;
    }
}

}  // namespace

u32 game_call(CpuContext* ctx, u32 addr, std::initializer_list<u32> args) {
    u32 regs[32];
    std::memcpy(regs, ctx->r, sizeof regs);
    const u32 hi = ctx->hi, lo = ctx->lo;
    place_arguments(ctx, args);
    call_mips(ctx, addr);
    const u32 result = ctx->r[v0];
    std::memcpy(ctx->r, regs, sizeof regs);
    ctx->hi = hi;
    ctx->lo = lo;
    return result;
}

u32 game_call_traceless(CpuContext* ctx, u32 addr, std::initializer_list<u32> args) {
    const CpuContext saved = *ctx;
    place_arguments(ctx, args);
    call_mips(ctx, addr);
    const u32 result = ctx->r[v0];
    const u64 cycles = ctx->cycles, deadline = ctx->deadline;
    *ctx = saved;
    ctx->cycles = cycles;
    ctx->deadline = deadline;
    return result;
}

bool game_rerun(CpuContext* ctx, u8& guard, u32 addr) {
    if (guard) return false;
    struct Clear {
        u8& guard;
        ~Clear() { guard = 0; }
    } clear{guard};
    guard = 1;
    const u32 saved_ra = ctx->r[ra], saved_sp = ctx->r[sp];
    call_mips(ctx, addr);
    ctx->r[ra] = saved_ra;
    ctx->r[sp] = saved_sp;
    return true;
}
