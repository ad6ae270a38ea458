// Stand-in until the fallback interpreter lands: null-pointer calls are skipped
// as the interpreter would; any other code without a native function is fatal.
#include "runtime/interpreter.h"

#include "runtime/log.h"

namespace {
u32 null_call_skips = 0;
}

void call_miss(CpuContext* ctx, u32 addr) {
    if ((addr & 0x1FFFF000) == 0) {
        if (null_call_skips++ < 10)
            log_line(log_core, "skipped a call to %08X (a null function pointer) from ra=%08X a0=%08X", addr,
                     ctx->r[31], ctx->r[4]);
        return;
    }
    fatal_error("no native function at %08X and no interpreter (ra=%08X)", addr, ctx->r[31]);
}

void interpret_jump(CpuContext* ctx, u32 addr, u32 stop) {
    fatal_error("no native function at %08X and no interpreter (stop=%08X ra=%08X)", addr, stop, ctx->r[31]);
}
