// The fallback interpreter on small pieces of code placed in RAM: calls and
// returns, hand-over to native code, null calls, left-out calls, the seed
// file, events at loop edges, and the instruction results the console defines
// where other MIPS processors differ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/gte.h"
#include "runtime/interpreter.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "services/sim60.h"
#include "tests/support/machine.h"

namespace {

namespace fs = std::filesystem;

// Instruction encodings.
u32 r_type(u32 rs, u32 rt, u32 rd, u32 sa, u32 fn) { return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn; }
u32 i_type(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }
u32 addiu(u32 rt, u32 rs, s32 imm) { return i_type(0x09, rs, rt, u32(imm)); }
u32 jr(u32 rs) { return r_type(rs, 0, 0, 0, 0x08); }
u32 jalr(u32 rd, u32 rs) { return r_type(rs, 0, rd, 0, 0x09); }
u32 jal(u32 target) { return 0x03u << 26 | ((target >> 2) & 0x3FFFFFF); }
u32 j(u32 target) { return 0x02u << 26 | ((target >> 2) & 0x3FFFFFF); }
u32 bne(u32 rs, u32 rt, s32 words) { return i_type(0x05, rs, rt, u32(words)); }
u32 beq(u32 rs, u32 rt, s32 words) { return i_type(0x04, rs, rt, u32(words)); }
u32 bgezal(u32 rs, s32 words) { return i_type(0x01, rs, 17, u32(words)); }
constexpr u32 nop = 0;
constexpr u32 v0 = 2, a0 = 4, t0 = 8, t6 = 14, ra = 31;

// Where the native caller waits: no code lives there.
constexpr u32 caller_return = 0x80001F00;

void put_code(u32 addr, std::initializer_list<u32> words) {
    for (u32 w : words) {
        ram_write32(addr, w);
        addr += 4;
    }
}

// Calls `addr` the way translated code does: ra set, then call_mips.
void call_from_native(CpuContext* ctx, u32 addr) {
    ctx->r[ra] = caller_return;
    call_mips(ctx, addr);
}

u32 native_calls;
void native_add_100(CpuContext* ctx) {
    native_calls++;
    ctx->r[v0] += 100;
}

void run_one(CpuContext* ctx, u32 word) { EXPECT_TRUE(execute_one(ctx, 0x80010000, word)); }

}  // namespace

TEST(Interpreter, InterpretedFunctionReturnsToItsNativeCallerWithItsResults) {
    CpuContext* ctx = test_machine_reset();
    // v0 = a0 + 5; keep ra in t6; a call to a leaf that adds 1 through JAL; return.
    put_code(0x80020000, {addiu(v0, a0, 5), addiu(t6, ra, 0), jal(0x80020100), nop, jr(t6), nop});
    put_code(0x80020100, {jr(ra), addiu(v0, v0, 1)});
    ctx->r[a0] = 10;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(ctx->r[v0], 16u);
    EXPECT_EQ(ctx->r[ra], 0x80020010u);  // what the function left there: its JAL's link
    // Two ADDIUs, the JAL pair, the leaf's return pair and the return pair: 8 instructions at 2 cycles.
    EXPECT_EQ(ctx->cycles, 16u);
}

TEST(Interpreter, JumpHandsOverToNativeCodeButABranchToItDoesNot) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x80030000, 0, native_add_100}});
    put_code(0x80030000, {jr(ra), addiu(v0, v0, 1)});  // MIPS code behind the native: adds 1
    // J to the native's address: hands over, the native's return ends the call.
    put_code(0x80020000, {j(0x80030000), addiu(v0, v0, 1000)});
    // BEQ to the same address: stays in the interpreter and runs the MIPS code.
    put_code(0x80020100, {beq(0, 0, (0x80030000 - 0x80020104) / 4), nop});
    native_calls = 0;
    ctx->r[v0] = 0;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(ctx->r[v0], 1100u);
    EXPECT_EQ(native_calls, 1u);
    ctx->r[v0] = 0;
    call_from_native(ctx, 0x80020100);
    EXPECT_EQ(ctx->r[v0], 1u);
    EXPECT_EQ(native_calls, 1u);
    EXPECT_EQ(ctx->r[ra], caller_return);
}

TEST(Interpreter, JalrLinksItsOwnRegisterAndCallsThroughTheMap) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x80030000, 0, native_add_100}});
    put_code(0x80020000, {jalr(t6, t0), nop, jr(ra), nop});
    ctx->r[t0] = 0x80030000;
    ctx->r[v0] = 0;
    native_calls = 0;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(native_calls, 1u);
    EXPECT_EQ(ctx->r[t6], 0x80020008u);
    EXPECT_EQ(ctx->r[ra], caller_return);
}

TEST(Interpreter, NullCallsAreSkippedAndOnlyTheFirstTenLogged) {
    CpuContext* ctx = test_machine_reset();
    u32 before = null_call_skips;
    testing::internal::CaptureStderr();
    ctx->r[v0] = 7;
    for (int i = 0; i < 12; i++) call_from_native(ctx, 0);
    call_from_native(ctx, 0x80000400);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ctx->r[v0], 7u);
    EXPECT_EQ(null_call_skips, before + 13);
    size_t lines = 0;
    for (size_t p = 0; (p = log.find("(a null function pointer)", p)) != std::string::npos; p++) lines++;
    EXPECT_EQ(lines, before >= 10 ? 0u : 10u - before);
    if (before == 0) {
        EXPECT_NE(log.find("skipped a call to 80000000 (a null function pointer) from ra=80001F00"), std::string::npos);
    }

    // Just past the first 4 KB is code again.
    put_code(0x80001000, {jr(ra), addiu(v0, 0, 3)});
    call_from_native(ctx, 0x80001000);
    EXPECT_EQ(ctx->r[v0], 3u);
}

TEST(Interpreter, LeftOutCallsLinkButDoNotCall) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x800664E4, 0, native_add_100}, {0x8002FF90, 0, native_add_100}});
    native_calls = 0;
    // The code returns through t6, since the linking branch overwrites ra.
    put_code(0x80030BBC, {jal(0x800664E4), nop, jr(t6), nop});
    ctx->r[t6] = caller_return;
    sim60_active = 1;
    call_from_native(ctx, 0x80030BBC);
    EXPECT_EQ(native_calls, 0u);
    EXPECT_EQ(ctx->r[ra], 0x80030BC4u);
    sim60_active = 0;
    call_from_native(ctx, 0x80030BBC);
    EXPECT_EQ(native_calls, 1u);

    // The frame wait at the front end's site follows the frame-rate setting;
    // a linking branch that is not taken never calls.
    put_code(0x800145BC, {jal(0x800664E4), nop, jr(t6), nop});
    settings_applied.frontend_60fps = 1;
    call_from_native(ctx, 0x800145BC);
    settings_applied.frontend_60fps = 0;
    EXPECT_EQ(native_calls, 1u);
    put_code(0x80020000, {bgezal(t0, 16), nop, jr(t6), nop});
    ctx->r[t0] = 0xFFFFFFFF;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(native_calls, 1u);
    EXPECT_EQ(ctx->r[ra], 0x80020008u);
}

// Each call the translated code leaves out while a frame-rate switch is on,
// by the switch that decides it.
TEST(Interpreter, LeftOutCallsFollowTheirSwitches) {
    struct Site {
        u32 site;
        void (*set)(u32 on);
    };
    const Site sites[] = {
        {0x80012F10, [](u32 on) { frontend_extra_pass = on; }},
        {0x80012F18, [](u32 on) { frontend_extra_pass = on; }},
        {0x800145BC, [](u32 on) { settings_applied.frontend_60fps = s32(on); }},
        {0x80030B80, [](u32 on) { sim60_active = on; }},
        {0x80030BBC, [](u32 on) { sim60_active = on; }},
    };
    for (const Site& s : sites) {
        CpuContext* ctx = test_machine_reset();
        test_functions({{0x80040000, 0, native_add_100}});
        native_calls = 0;
        put_code(s.site, {jal(0x80040000), nop, jr(t6), nop});
        ctx->r[t6] = caller_return;
        s.set(1);
        call_from_native(ctx, s.site);
        EXPECT_EQ(native_calls, 0u) << std::hex << s.site;
        s.set(0);
        call_from_native(ctx, s.site);
        EXPECT_EQ(native_calls, 1u) << std::hex << s.site;
    }
}

TEST(Interpreter, SeedFileCollectsCallsIntoTheGameOnce) {
    CpuContext* ctx = test_machine_reset();
    fs::path old = fs::current_path();
    std::string dir = test_temp_dir("seeds");
    fs::current_path(dir);
    fs::create_directories("tools/recomp");
    std::ofstream("tools/recomp/extra_seeds.txt").close();

    put_code(0x800A1234, {jr(ra), nop});
    put_code(0x800A2000, {jr(ra), nop});
    put_code(0x80008000, {jr(ra), nop});
    testing::internal::CaptureStderr();
    call_from_native(ctx, 0x800A1234);
    call_from_native(ctx, 0x800A1234);
    jump_mips(ctx, 0x800A2000, caller_return);  // a jump, not a call
    call_from_native(ctx, 0x80008000);          // below the game's code
    std::string log = testing::internal::GetCapturedStderr();
    std::stringstream seeds;
    seeds << std::ifstream("tools/recomp/extra_seeds.txt").rdbuf();
    fs::current_path(old);

    EXPECT_EQ(seeds.str(), "800A1234\n");
    EXPECT_NE(log.find("interpreting unrecompiled code at 800A1234\n"), std::string::npos);
    EXPECT_NE(log.find("interpreting unrecompiled code at 800A2000 (intra-function jump)"), std::string::npos);
    EXPECT_NE(log.find("interpreting unrecompiled code at 80008000"), std::string::npos);
    EXPECT_EQ(log.find("800A1234", log.find("800A1234") + 1), std::string::npos);  // logged once
}

TEST(Interpreter, WithoutTheSeedFileNothingIsCreated) {
    CpuContext* ctx = test_machine_reset();
    fs::path old = fs::current_path();
    std::string dir = test_temp_dir("noseeds");
    fs::current_path(dir);
    put_code(0x800A3000, {jr(ra), nop});
    testing::internal::CaptureStderr();
    call_from_native(ctx, 0x800A3000);
    testing::internal::GetCapturedStderr();
    fs::current_path(old);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "tools"));
}

TEST(Interpreter, EventsAreCheckedAtBackwardBranchesOnly) {
    CpuContext* ctx = test_machine_reset();
    // A forward branch with the deadline passed: no check.
    put_code(0x80020000, {beq(0, 0, 1), nop, nop, jr(ra), nop});
    ctx->deadline = 0;
    u32 checks = sched.history_index;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(sched.history_index, checks);
    // A loop of three rounds: one check per round while the deadline stays passed.
    put_code(0x80020100, {addiu(t0, t0, -1), bne(t0, 0, -2), nop, jr(ra), nop});
    ctx->r[t0] = 3;
    ctx->deadline = 0;
    call_from_native(ctx, 0x80020100);
    EXPECT_EQ(sched.history_index, checks + 1);  // the check sets the deadline from the (empty) slots
}

TEST(Interpreter, BudgetEndsNestedRuns) {
    CpuContext* ctx = test_machine_reset();
    // The caller loops for ever around a call to a callee that loops for ever.
    put_code(0x80020000, {jal(0x80020100), nop, j(0x80020000), nop});
    put_code(0x80020100, {beq(0, 0, -1), nop});
    interpret_budget = 1000;
    call_from_native(ctx, 0x80020000);
    EXPECT_EQ(interpret_budget, 0u);
    interpret_budget = ~u64(0);
}

TEST(InterpreterSemantics, DivisionByZeroAndOverflowGiveTheConsolesResults) {
    CpuContext* ctx = test_machine_reset();
    struct Case {
        u32 fn, n, d, hi, lo;
    };
    const Case cases[] = {
        {0x1A, 7, 0, 7, 0xFFFFFFFF},
        {0x1A, u32(-7), 0, 0xFFFFFFF9, 1},
        {0x1B, 7, 0, 7, 0xFFFFFFFF},
        {0x1A, 0x80000000, 0xFFFFFFFF, 0, 0x80000000},
        {0x1A, u32(-7), 2, u32(-1), u32(-3)},
    };
    for (const Case& c : cases) {
        ctx->r[4] = c.n;
        ctx->r[5] = c.d;
        run_one(ctx, r_type(4, 5, 0, 0, c.fn));
        EXPECT_EQ(ctx->hi, c.hi) << c.n << " / " << c.d;
        EXPECT_EQ(ctx->lo, c.lo) << c.n << " / " << c.d;
    }
}

TEST(InterpreterSemantics, LwlAndLwrTogetherLoadTheWordAtAnyAddress) {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 0; i < 16; i++) ram_write8(0x80040000 + i, u8(0x10 + i * 0x11));
    for (u32 off = 0; off < 8; off++) {
        u32 a = 0x80040000 + off;
        u32 expected = ram_read32(a);
        for (bool left_first : {true, false}) {
            ctx->r[5] = a;
            ctx->r[8] = 0xDEADBEEF;
            u32 lwl = i_type(0x22, 5, 8, 3);
            u32 lwr = i_type(0x26, 5, 8, 0);
            run_one(ctx, left_first ? lwl : lwr);
            run_one(ctx, left_first ? lwr : lwl);
            EXPECT_EQ(ctx->r[8], expected) << "offset " << off;
        }
    }
}

TEST(InterpreterSemantics, MemoryAccessFollowsTheAddressRule) {
    CpuContext* ctx = test_machine_reset();
    // A word at the end of RAM wraps to its start instead of reading past it.
    ram_write8(0x801FFFFE, 0x11);
    ram_write8(0x801FFFFF, 0x22);
    ram_write8(0x80000000, 0x33);
    ram_write8(0x80000001, 0x44);
    ctx->r[5] = 0x801FFFFE;
    run_one(ctx, i_type(0x23, 5, 8, 0));
    EXPECT_EQ(ctx->r[8], 0x44332211u);
    // Mirrors of RAM and the last scratchpad word.
    ctx->r[9] = 0xCAFEF00D;
    ctx->r[5] = 0x00200004;
    run_one(ctx, i_type(0x2B, 5, 9, 0));
    EXPECT_EQ(ram_read32(0x80000004), 0xCAFEF00Du);
    ctx->r[5] = 0x1F8003FC;
    run_one(ctx, i_type(0x2B, 5, 9, 0));
    EXPECT_EQ(scratchpad[0x3FC], 0x0D);
    // While the cache is isolated every store goes to the bus, which drops it.
    slow_path_flags = slow_cache_isolated;
    ctx->r[5] = 0x80000100;
    run_one(ctx, i_type(0x2B, 5, 9, 0));
    slow_path_flags = 0;
    EXPECT_EQ(ram_read32(0x80000100), 0u);
    // r0 never changes.
    run_one(ctx, addiu(0, 0, 5));
    EXPECT_EQ(ctx->r[0], 0u);
}

// COP2 moves, LWC2/SWC2 and a command run the same as the GTE's own calls.
TEST(InterpreterSemantics, GteInstructionsReachTheGte) {
    CpuContext* ctx = test_machine_reset();
    const u32 vertex[2] = {0x00400020, 0x00000200};  // VXY0, VZ0
    ram_write32(0x80050000, vertex[0]);
    ram_write32(0x80050004, vertex[1]);
    ctx->r[5] = 0x80050000;
    ctx->r[8] = 0x1000;   // RT11
    ctx->r[9] = 0x100;    // H
    ctx->r[10] = 0x00A00000;  // OFX
    put_code(0x80020000, {
        0x48C80000 | (gte_rt << 11),     // CTC2 t0, RT11RT12
        0x48C80000 | (2 << 11),          // CTC2 t0, RT22RT23 (RT22 = 0x1000)
        0x48C80000 | (4 << 11),          // CTC2 t0, RT33
        0x48C90000 | (gte_h << 11),      // CTC2 t1, H
        0x48CA0000 | (gte_ofx << 11),    // CTC2 t2, OFX
        i_type(0x32, 5, gte_vxy0, 0),    // LWC2 VXY0, 0(a1)
        i_type(0x32, 5, gte_vz0, 4),     // LWC2 VZ0, 4(a1)
        0x4A180001,                      // RTPS
        i_type(0x3A, 5, gte_sxy2, 8),    // SWC2 SXY2, 8(a1)
        0x480B0000 | (gte_mac1 << 11),   // MFC2 t3, MAC1
        0x484C0000 | (gte_flag << 11),   // CFC2 t4, FLAG
        jr(ra), nop});
    call_from_native(ctx, 0x80020000);

    CpuContext expected{};
    for (u32 reg : {u32(gte_rt), 2u, 4u}) gte_ctc2(&expected, reg, 0x1000);
    gte_ctc2(&expected, gte_h, 0x100);
    gte_ctc2(&expected, gte_ofx, 0x00A00000);
    gte_mtc2(&expected, gte_vxy0, vertex[0]);
    gte_mtc2(&expected, gte_vz0, vertex[1]);
    gte_execute(&expected, 0x0180001);
    EXPECT_EQ(ram_read32(0x80050008), gte_mfc2(&expected, gte_sxy2));
    EXPECT_EQ(ctx->r[11], gte_mfc2(&expected, gte_mac1));
    EXPECT_EQ(ctx->r[12], gte_cfc2(&expected, gte_flag));
    EXPECT_NE(ram_read32(0x80050008), 0u);
    EXPECT_EQ(0, std::memcmp(ctx->gte_data, expected.gte_data, sizeof expected.gte_data));
}

TEST(InterpreterDeathTest, InvalidInstructionsAndBranchesInDelaySlotsAreFatal) {
    EXPECT_DEATH(
        {
            CpuContext* ctx = test_machine_reset();
            put_code(0x80020000, {0x44000000});
            call_from_native(ctx, 0x80020000);
        },
        "interpreter: invalid instruction 44000000 at 80020000");
    EXPECT_DEATH(
        {
            CpuContext* ctx = test_machine_reset();
            put_code(0x80020000, {0x0000003F});
            call_from_native(ctx, 0x80020000);
        },
        "interpreter: invalid instruction 0000003F at 80020000");
    EXPECT_DEATH(
        {
            CpuContext* ctx = test_machine_reset();
            put_code(0x80020000, {beq(0, 0, 4), bne(0, 0, 4)});
            call_from_native(ctx, 0x80020000);
        },
        "interpreter: branch in delay slot at 80020004");
    // Interpreted code that calls itself without end: a report, not a host stack overflow.
    EXPECT_DEATH(
        {
            CpuContext* ctx = test_machine_reset();
            put_code(0x80020000, {jal(0x80020000), nop});
            call_from_native(ctx, 0x80020000);
        },
        "native calls nested deeper than 4096");
}
