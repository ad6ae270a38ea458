// The BIOS call stubs and the critical-section pair.
#include <gtest/gtest.h>

#include "runtime/cop0.h"
#include "tests/game/startup/startup_machine.h"

namespace {

struct Stub {
    u32 address;
    char vector;
    u32 function;
};

// Every stub whose BIOS function can run here with harmless arguments.
const Stub stubs[] = {
    {0x80085e0c, 'A', 0x70}, {0x80085e2c, 'B', 0x08}, {0x80085e3c, 'B', 0x09}, {0x80085e5c, 'B', 0x0C},
    {0x80085ebc, 'B', 0x36}, {0x80085edc, 'B', 0x43}, {0x8008618c, 'B', 0x42}, {0x8008631c, 'A', 0x39},
    {0x8008653c, 'B', 0x5B}, {0x8008654c, 'C', 0x0A}, {0x80086c24, 'A', 0x72}, {0x80086c4c, 'B', 0x18},
    {0x80086c5c, 'B', 0x19}, {0x80087c9c, 'A', 0x44}, {0x8008af8c, 'A', 0x49}, {0x8008bf34, 'B', 0x3F},
    {0x8008bf4c, 'A', 0x13}, {0x8008bf5c, 'A', 0x17}, {0x8008bf6c, 'A', 0x19}, {0x8008bf7c, 'A', 0x2A},
    {0x8008bf8c, 'A', 0x2F}, {0x8008bf9c, 'A', 0x3F}, {0x8008c83c, 'A', 0x1B}, {0x8008c84c, 'A', 0x2E},
    {0x8009525c, 'B', 0x07}, {0x8009531c, 'B', 0x0D}, {0x80096a7c, 'B', 0x0A}, {0x8009a4ac, 'A', 0x18},
    {0x8009d83c, 'C', 0x02}, {0x8009d84c, 'C', 0x03}, {0x8009f04c, 'A', 0x28}, {0x8009f9ec, 'A', 0xAB},
    {0x8009f9fc, 'A', 0xAC}, {0x8009fa4c, 'B', 0x4E}, {0x8009fa5c, 'B', 0x50}, {0x8009fe3c, 'B', 0x12},
    {0x8009fe4c, 'B', 0x13}, {0x8009fe5c, 'B', 0x14}, {0x8009fe6c, 'B', 0x15}, {0x8009ff8c, 'B', 0x4A},
    {0x8009ff9c, 'B', 0x4B}, {0x8009ffac, 'B', 0x4C}, {0x80085e8c, 'B', 0x32}, {0x80085e9c, 'B', 0x34},
    {0x80085eac, 'B', 0x35}, {0x80085ecc, 'B', 0x41},
};

}  // namespace

TEST(BiosStubs, EachCallsItsFunctionWithTheCallersArgumentsAndRa) {
    for (const Stub& stub : stubs) {
        CpuContext* ctx = startup_reset();
        // Arguments that every function here takes without harm: a0 points at
        // an empty string, a1 is small (an address or a length), no copies.
        u32 args[4] = {0x80100000, 16, 0, 0};
        ctx->r[2] = 0x5a5a5a5a;
        for (u32 i = 0; i < 4; i++) ctx->r[4 + i] = args[i];
        ctx->r[31] = 0x80012344;
        u64 cycles = ctx->cycles;
        call_mips(ctx, stub.address);
        SCOPED_TRACE(testing::Message() << std::hex << stub.address);
        for (u32 i = 0; i < 4; i++) EXPECT_EQ(ctx->r[4 + i], args[i]);
        EXPECT_EQ(ctx->r[31], 0x80012344u);
        EXPECT_EQ(ctx->r[9], stub.function);                       // t1
        EXPECT_EQ(ctx->r[10], u32(0xA0 + 0x10 * (stub.vector - 'A')));  // t2
        EXPECT_EQ(ctx->cycles - cycles, 6u);                      // three instructions
        auto calls = bios_calls_seen();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (BiosCallSeen{stub.vector, stub.function, args[0], args[1], 0x80012344}));
    }
}

TEST(BiosStubs, ResultComesBackInV0) {
    CpuContext* ctx = startup_reset();
    put_text(0x80100000, "bu00:");
    EXPECT_EQ(run(ctx, 0x8008c83c, 0x80100000), 5u);  // strlen
    // B0h 08h: an event handle.
    EXPECT_EQ(run(ctx, 0x80085e2c, 0xf4000001, 4, 0x2000, 0), 0xf1000000u);
}

TEST(BiosStubs, WarmBootIsNotProvided) {
    EXPECT_DEATH(
        {
            CpuContext* ctx = startup_reset();
            run(ctx, 0x80085e1c);
        },
        "BIOS A0:A0 not implemented");
}

TEST(CriticalSection, EnterReportsWhetherInterruptsWereOnAndLeaveTurnsThemOn) {
    CpuContext* ctx = startup_reset();
    ctx->cop0[cop0_sr] = 0x40000401;
    EXPECT_EQ(run(ctx, 0x80085e6c), 1u);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0u);
    EXPECT_EQ(ctx->r[4], 1u);
    EXPECT_EQ(run(ctx, 0x80085e6c), 0u);  // already off
    run(ctx, 0x80085e7c);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);
    EXPECT_EQ(ctx->r[4], 2u);
}

TEST(CriticalSection, EachStubIsFourInstructionsWhateverTheInterruptState) {
    struct Case {
        u32 stub;
        u32 sr;
    };
    for (Case c : {Case{0x80085e6c, 0x401}, Case{0x80085e6c, 0}, Case{0x80085e7c, 0x401}, Case{0x80085e7c, 0}}) {
        CpuContext* ctx = startup_reset();
        ctx->cop0[cop0_sr] = c.sr;
        u64 before = ctx->cycles;
        run(ctx, c.stub);
        EXPECT_EQ(ctx->cycles - before, 8u) << std::hex << c.stub << " sr " << c.sr;
    }
}

TEST(CriticalSection, LeaveWithAnInterruptPendingTakesItAtTheNextCheck) {
    CpuContext* ctx = startup_reset();
    run(ctx, 0x80085e6c);
    i_mask = irq_cdrom;
    raise_irq(ctx, irq_cdrom);
    u64 before = ctx->cycles;
    ctx->deadline = ~u64(0);
    run(ctx, 0x80085e7c);
    EXPECT_EQ(ctx->cycles - before, 8u);  // four instructions
    EXPECT_EQ(ctx->deadline, 0u);
}
