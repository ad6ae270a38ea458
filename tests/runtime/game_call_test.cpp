// Host code running game routines: arguments in registers and on the stack,
// the registers put back with only the time spent kept, the whole context put
// back for a hook that leaves no trace, and a hook that runs its own routine
// once under its re-entry guard.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/game_call.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "runtime/service_hooks.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 v0 = 2, t0 = 8, t1 = 9, a0 = 4, a3 = 7, sp = 29, ra = 31;
constexpr u32 routine = 0x80020000;
constexpr u32 stack = 0x801FFE00;

// A context with a distinct value in every register.
CpuContext* machine_with_registers() {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 1; i < 32; i++) ctx->r[i] = 0x01010101u * i;
    ctx->r[sp] = stack;
    ctx->r[ra] = 0x80001F00;  // where the host's caller waits: no code there
    ctx->hi = 0x4849;
    ctx->lo = 0x4C4F;
    ctx->cycles = 1'000'000;
    ctx->deadline = 2'000'000;
    return ctx;
}

struct Seen {
    u32 a[4];
    u32 stack_args[2];
    u32 sp;
};
Seen seen;

// Reads its arguments, then leaves every register, HI, LO, a COP0 and a GTE
// register changed and 700 cycles spent; v0 = the sum of its arguments.
void clobbering_routine(CpuContext* ctx) {
    std::memcpy(seen.a, &ctx->r[a0], sizeof seen.a);
    seen.sp = ctx->r[sp];
    seen.stack_args[0] = ram_read32(ctx->r[sp] + 16);
    seen.stack_args[1] = ram_read32(ctx->r[sp] + 20);
    u32 sum = seen.stack_args[0] + seen.stack_args[1];
    for (u32 v : seen.a) sum += v;
    for (u32 i = 1; i < 32; i++) ctx->r[i] = 0xDEAD0000u + i;
    ctx->hi = ctx->lo = 0xDEADDEAD;
    ctx->cop0[cop0_sr] = 0x401;
    ctx->gte_data[5] = 0x1234;
    ctx->cycles += 700;
    ctx->deadline = 1'500'000;
    ctx->r[v0] = sum;
}

TEST(GameCall, ArgumentsInRegistersAndOnTheStackAndOnlyTheTimeSpentKept) {
    CpuContext* ctx = machine_with_registers();
    test_functions({{routine, 0, clobbering_routine}});
    const CpuContext before = *ctx;

    EXPECT_EQ(game_call(ctx, routine, {1, 2, 3, 4, 50, 60}), 120u);
    EXPECT_EQ(seen.a[0], 1u);
    EXPECT_EQ(seen.a[3], 4u);
    EXPECT_EQ(seen.sp, stack - 64);
    EXPECT_EQ(seen.stack_args[0], 50u);
    EXPECT_EQ(seen.stack_args[1], 60u);

    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
    EXPECT_EQ(ctx->hi, before.hi);
    EXPECT_EQ(ctx->lo, before.lo);
    EXPECT_EQ(ctx->cycles, before.cycles + 700);
    EXPECT_EQ(ctx->deadline, 1'500'000u);
    EXPECT_EQ(ctx->cop0[cop0_sr], 0x401u);  // left as the routine left it
}

TEST(GameCall, TracelessCallPutsBackAllButTheCyclesAndTheDeadline) {
    CpuContext* ctx = machine_with_registers();
    test_functions({{routine, 0, clobbering_routine}});
    const CpuContext before = *ctx;

    EXPECT_EQ(game_call_traceless(ctx, routine, {1, 2, 0, 0, 0, 0}), 3u);
    CpuContext expected = before;
    expected.cycles = before.cycles + 700;
    expected.deadline = 1'500'000;
    EXPECT_EQ(std::memcmp(ctx, &expected, sizeof expected), 0);
}

// The routine need not be translated: the interpreter runs it until it returns.
TEST(GameCall, InterpretedRoutineReadsItsStackArguments) {
    CpuContext* ctx = machine_with_registers();
    auto i_type = [](u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); };
    auto addu = [](u32 rd, u32 rs, u32 rt) { return rs << 21 | rt << 16 | rd << 11 | 0x21; };
    const u32 code[] = {
        i_type(0x23, sp, v0, 16),  // lw v0, 16(sp)
        i_type(0x23, sp, t0, 20),  // lw t0, 20(sp)
        addu(v0, v0, t0),
        addu(v0, v0, a3),
        ra << 21 | 0x08,           // jr ra
        i_type(0x09, 0, t1, 7),    // addiu t1, zero, 7
    };
    for (u32 i = 0; i < 6; i++) ram_write32(0x80030000 + 4 * i, code[i]);
    const CpuContext before = *ctx;

    EXPECT_EQ(game_call(ctx, 0x80030000, {0, 0, 0, 100, 20, 3}), 123u);
    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
    EXPECT_GT(ctx->cycles, before.cycles);
}

TEST(GameCall, MoreArgumentsThanTheFrameHoldsIsFatal) {
    CpuContext* ctx = machine_with_registers();
    struct Fatal {};
    fatal_error_intercept = [](const char*) { throw Fatal{}; };
    EXPECT_THROW(game_call(ctx, routine, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), Fatal);
    fatal_error_intercept = nullptr;
}

// A replace-style hook that runs its own routine, as the menu hooks do: the
// routine's native calls the hook first; the hook runs the routine through
// its guard, and the nested call finds the guard set and lets the body run.
constexpr u32 navigate = 0x80015ba4;
u8 navigate_guard;
u32 hook_calls, bodies;
bool body_loads_a_state;

s32 rerunning_hook(CpuContext* ctx) {
    hook_calls++;
    return game_rerun(ctx, navigate_guard, navigate) ? 1 : 0;
}

void navigate_native(CpuContext* ctx) {
    if (service_hooks.ingame_hook_menu_navigate(ctx)) return;
    bodies++;
    if (body_loads_a_state) throw StateLoaded{};
    ctx->r[v0] = 0x77;
    ctx->r[ra] = 0x12345678;  // a routine that leaves ra and sp moved
    ctx->r[sp] -= 24;
}

TEST(GameCall, GuardedRerunRunsTheHookedRoutineOnce) {
    CpuContext* ctx = machine_with_registers();
    seam_replace(navigate, navigate_native);
    service_hooks.ingame_hook_menu_navigate = rerunning_hook;
    hook_calls = bodies = 0;
    body_loads_a_state = false;
    const CpuContext before = *ctx;

    call_mips(ctx, navigate);
    EXPECT_EQ(bodies, 1u);
    EXPECT_EQ(hook_calls, 2u);
    EXPECT_EQ(navigate_guard, 0);
    EXPECT_EQ(ctx->r[v0], 0x77u);  // the routine's results stay
    EXPECT_EQ(ctx->r[ra], before.r[ra]);
    EXPECT_EQ(ctx->r[sp], before.r[sp]);

    // A load that leaves through the routine does not strand the guard.
    body_loads_a_state = true;
    EXPECT_THROW(call_mips(ctx, navigate), StateLoaded);
    EXPECT_EQ(navigate_guard, 0);
    body_loads_a_state = false;
    call_mips(ctx, navigate);
    EXPECT_EQ(bodies, 3u);
    test_machine_reset();
}

}  // namespace
