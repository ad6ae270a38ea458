#include "runtime/interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/interpreter_execute.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"

u32 null_call_skips = 0;
u64 interpret_budget = ~u64(0);

namespace {

constexpr const char* seed_file = "tools/recomp/extra_seeds.txt";
constexpr u32 null_call_log_limit = 10;

std::unordered_set<u32> noted_addresses;

bool is_bios_vector(u32 addr) {
    u32 low = addr & 0x1FFFFFFF;
    return low == 0xA0 || low == 0xB0 || low == 0xC0;
}

// Appends to the seed file only when it already exists: the program never creates it.
void append_seed(u32 addr) {
    int fd = ::open(seed_file, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    char line[16];
    int n = std::snprintf(line, sizeof line, "%08X\n", addr);
    ssize_t written = ::write(fd, line, size_t(n));
    (void)written;
    ::close(fd);
}

}  // namespace

bool execute_one(CpuContext* ctx, u32 pc, u32 word) { return interp::execute(ctx, pc, word); }

void note_interpreted_entry(u32 addr, bool is_call) {
    if (!noted_addresses.insert(addr).second) return;
    log_line(log_core, "interpreting unrecompiled code at %08X%s", addr, is_call ? "" : " (intra-function jump)");
    if (is_call && (addr & 0x1FFF0000) != 0) append_seed(addr);
}

void call_miss(CpuContext* ctx, u32 addr) {
    if ((addr & 0x1FFFF000) == 0) {
        if (null_call_skips < null_call_log_limit)
            log_line(log_core, "skipped a call to %08X (a null function pointer) from ra=%08X a0=%08X", addr,
                     ctx->r[31], ctx->r[4]);
        if (null_call_skips != ~u32(0)) null_call_skips++;
        return;
    }
    note_interpreted_entry(addr, true);
    // Interpreted calls nest on the host stack as native ones do, under the same guard.
    CallDepthGuard guard;
    interpret_until(ctx, addr, ctx->r[31]);
}

void interpret_jump(CpuContext* ctx, u32 addr, u32 stop) {
    note_interpreted_entry(addr, false);
    interpret_until(ctx, addr, stop);
}

void interpret_until(CpuContext* ctx, u32 start, u32 stop) {
    u32* r = ctx->r;
    u32 pc = start;
    // Instructions run since the cycle counter and the budget were last
    // brought up to date. Charging n instructions at once adds exactly what n
    // single charges add, so they are charged when control leaves a straight
    // run (at a branch or jump) and before anything outside runs; loads and
    // stores inside the run see the cycles of its start, as in translated code.
    u64 run = 0;
    u64 limit = interpret_budget;
    auto settle = [&] {
        charge_instructions(ctx, u32(run));
        interpret_budget -= std::min(run, interpret_budget);
        run = 0;
    };
    while (true) {
        if (CVX_UNLIKELY(run >= limit)) {
            settle();
            return;
        }
        u32 w = interp::fetch(ctx, pc);
        if (CVX_LIKELY(interp::execute(ctx, pc, w))) {
            run++;
            pc += 4;
            continue;
        }

        // A branch or jump: decide it on the registers as they are before the
        // delay slot runs.
        const u32 rs = (w >> 21) & 31;
        const u32 rt = (w >> 16) & 31;
        const u32 delay = pc + 4;
        u32 target = delay + (u32(s32(s16(w & 0xFFFF))) << 2);
        bool taken = false;
        bool links = false;
        u32 link_reg = 0;
        bool is_jump = false;  // J and JR: may hand over to native code
        bool is_register_jump = false;
        switch (w >> 26) {
            case 0x00:
                target = r[rs];
                taken = true;
                if ((w & 63) == 0x08) {
                    is_jump = true;
                    is_register_jump = true;
                } else {
                    links = true;
                    link_reg = (w >> 11) & 31;
                }
                break;
            case 0x01:
                taken = (rt & 1) ? s32(r[rs]) >= 0 : s32(r[rs]) < 0;
                if (rt == 16 || rt == 17) {
                    links = true;
                    link_reg = 31;
                }
                break;
            case 0x02:
            case 0x03:
                target = (delay & 0xF0000000u) | ((w & 0x3FFFFFF) << 2);
                taken = true;
                if (w >> 26 == 0x03) {
                    links = true;
                    link_reg = 31;
                } else {
                    is_jump = true;
                }
                break;
            case 0x04: taken = r[rs] == r[rt]; break;
            case 0x05: taken = r[rs] != r[rt]; break;
            case 0x06: taken = s32(r[rs]) <= 0; break;
            case 0x07: taken = s32(r[rs]) > 0; break;
        }

        if (!execute_one(ctx, delay, interp::fetch(ctx, delay)))
            fatal_error("interpreter: branch in delay slot at %08X", delay);
        run += 2;
        settle();

        if (links) {
            if (link_reg != 0) r[link_reg] = pc + 8;
            if (taken && !service_hooks.call_left_out(pc)) call_mips(ctx, target);
            pc += 8;
        } else if (!taken) {
            pc += 8;
        } else {
            if (is_register_jump && target == stop) return;
            if (is_jump && (function_map_lookup(target) || is_bios_vector(target))) {
                call_mips(ctx, target);
                return;
            }
            if (target <= pc && ctx->cycles >= ctx->deadline) check_events(ctx);
            pc = target;
        }
        limit = interpret_budget;
    }
}
