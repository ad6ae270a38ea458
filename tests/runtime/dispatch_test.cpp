// Calls and jumps by MIPS address: key normalisation, the BIOS vectors, the
// fallback path, the depth guard and non-local returns.
#include <gtest/gtest.h>

#include "runtime/dispatch.h"
#include "runtime/kit.h"
#include "runtime/nonlocal.h"
#include "tests/support/machine.h"

namespace {

u32 ran;
void native_a(CpuContext*) { ran++; }

}  // namespace

TEST(FunctionKey, RamFoldsToKseg0AndEverythingElseStays) {
    const std::pair<u32, u32> cases[] = {
        {0x00010000, 0x80010000}, {0x80010000, 0x80010000}, {0xA0010000, 0x80010000},
        {0x80210000, 0x80010000}, {0x00600004, 0x80000004}, {0x1F800000, 0x1F800000},
        {0x9F800000, 0x9F800000}, {0x1F801814, 0x1F801814}, {0xBFC00000, 0xBFC00000},
        {0x00000000, 0x80000000},
    };
    for (auto [addr, key] : cases) EXPECT_EQ(function_key(addr), key) << std::hex << addr;
}

TEST(CallMips, FindsTheNativeInEveryMirrorAndSkipsNullCalls) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x80010000, 0, native_a}});
    ran = 0;
    for (u32 addr : {0x80010000u, 0xA0010000u, 0x00010000u, 0x80210000u}) call_mips(ctx, addr);
    EXPECT_EQ(ran, 4u);
    EXPECT_EQ(function_map_lookup(0x80010004), nullptr);
    ctx->r[2] = 0x1234;
    call_mips(ctx, 0);           // a null function pointer: skipped
    call_mips(ctx, 0x80000400);  // still in the first 4 KB: skipped
    EXPECT_EQ(ctx->r[2], 0x1234u);
}

TEST(CallMips, JumpToTheReturnAddressRunsNothing) {
    CpuContext* ctx = test_machine_reset();
    test_functions({{0x80010000, 0, native_a}});
    ran = 0;
    jump_mips(ctx, 0x80010000, 0x80010000);
    EXPECT_EQ(ran, 0u);
    jump_mips(ctx, 0x80010000, 0x80020000);
    EXPECT_EQ(ran, 1u);
}

// The BIOS vectors go to their handlers in every segment; an unlisted function
// number there ends the run with the BIOS message, which shows the routing.
TEST(CallMipsDeathTest, BiosVectorsReachTheirHandlers) {
    struct Case {
        u32 addr;
        bool jump;
        const char* message;
    };
    const Case cases[] = {
        {0x000000A0, false, "BIOS A0:FF not implemented"}, {0x800000A0, false, "BIOS A0:FF not implemented"},
        {0xA00000A0, false, "BIOS A0:FF not implemented"}, {0x200000B0, false, "BIOS B0:FF not implemented"},
        {0x000000C0, false, "BIOS C0:FF not implemented"}, {0x400000C0, true, "BIOS C0:FF not implemented"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                CpuContext* ctx = test_machine_reset();
                ctx->r[9] = 0xFF;
                if (c.jump) jump_mips(ctx, c.addr, 0x80001234);
                else call_mips(ctx, c.addr);
            },
            testing::KilledBySignal(SIGABRT), c.message)
            << std::hex << c.addr;
    }
}

namespace {

void recurse_forever(CpuContext* ctx) { kit::call(ctx, 0x80020000, recurse_forever, 0x80020008); }

struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
};

void throws_state_loaded(CpuContext*) { throw StateLoaded{}; }


}  // namespace

TEST(CallDepthDeathTest, RunawayRecursionEndsInAFatalReport) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = test_machine_reset();
            recurse_forever(ctx);
        },
        testing::KilledBySignal(SIGABRT), "native calls nested deeper than 4096");
}

TEST(NonLocalReturn, UnwindsNativeFramesAndRestoresTheCallDepth) {
    CpuContext* ctx = test_machine_reset();
    bool destroyed = false;
    struct Frame {
        static void run(CpuContext* c, bool* d) {
            Witness w{d};
            kit::call(c, 0x80030000, throws_state_loaded, 0x80030010);
        }
    };
    EXPECT_THROW(Frame::run(ctx, &destroyed), StateLoaded);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(call_depth, 0u);
}
