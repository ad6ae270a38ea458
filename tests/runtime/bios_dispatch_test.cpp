#include <gtest/gtest.h>

#include "runtime/log.h"
#include "tests/runtime/bios_test_machine.h"

namespace {

bool recent_events_contain(const std::string& needle) {
    char entry[256];
    for (int i = 0; i < 128; i++)
        if (recent_event_at(i, entry, sizeof entry) && std::string(entry).find(needle) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(BiosDispatch, StartUpPutsReturnsAtTheVectorsAndSetsStatus) {
    CpuContext* ctx = bios_test_reset();
    for (u32 vector : {0x800000A0u, 0x800000B0u, 0x800000C0u}) {
        EXPECT_EQ(ram_read32(vector), 0x03E00008u) << std::hex << vector;
        EXPECT_EQ(ram_read32(vector + 4), 0u);
    }
    EXPECT_EQ(ctx->cop0[12], 0x40000401u);
    EXPECT_EQ(ctx->cop0[15], 2u);
}

TEST(BiosDispatch, StartUpFreesEventsButKeepsOtherState) {
    CpuContext* ctx = bios_test_reset();
    bios_call(ctx, 0xB0, 0x08, 1, 2, 3, 4);
    bios_call(ctx, 0xB0, 0x19, 0x80001000);
    bios.queue_heads[2] = 0x80002000;
    bios_call(ctx, 0xA0, 0x30, 77);
    bios_init(ctx);
    EXPECT_EQ(bios.events[0].in_use, 0);
    EXPECT_EQ(bios.exit_hook, 0u);
    EXPECT_EQ(bios.queue_heads[2], 0u);
    EXPECT_EQ(bios.random_seed, 77u);
}

TEST(BiosDispatch, UnlistedNumbersEndTheRunWithTheirVectorAndNumber) {
    struct Case {
        u32 vector, function;
        const char* message;
    };
    const Case cases[] = {
        {0xA0, 0x14, "BIOS A0:14 not implemented \\(ra=80012345 a0=00000011 a1=00000022\\)"},
        {0xA0, 0xA0, "BIOS A0:A0 not implemented"},
        {0xB0, 0x03, "BIOS B0:03 not implemented"},
        {0xC0, 0x05, "BIOS C0:05 not implemented"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                CpuContext* ctx = bios_test_reset();
                ctx->r[31] = 0x80012345;
                bios_call(ctx, c.vector, c.function, 0x11, 0x22);
            },
            c.message);
    }
}

TEST(BiosDispatch, EventTestIsNeverRecordedOtherCallsAre) {
    CpuContext* ctx = bios_test_reset();
    recent_events_clear();
    for (int i = 0; i < 200; i++) bios_call(ctx, 0xB0, 0x0B, 0xF1000000);
    char entry[256];
    for (int i = 0; i < 128; i++) EXPECT_FALSE(recent_event_at(i, entry, sizeof entry)) << entry;
    bios_call(ctx, 0xB0, 0x0C, 0xF1000003);
    bios_call(ctx, 0xC0, 0x0A, 1, 0);
    bios_call(ctx, 0xA0, 0x2F);
    EXPECT_TRUE(recent_events_contain("B0:0C a0=F1000003"));
    EXPECT_TRUE(recent_events_contain("C0:0A a0=00000001"));
    EXPECT_TRUE(recent_events_contain("A0:2F"));
}

TEST(BiosDispatch, FixedAnswersAndCallsWithoutEffect) {
    CpuContext* ctx = bios_test_reset();
    struct Case {
        u32 vector, function, v0;
    };
    const Case cases[] = {
        {0xB0, 0x56, 0x674}, {0xB0, 0x57, 0x874}, {0xB0, 0x5B, 0},          {0xB0, 0x4A, 1},
        {0xB0, 0x4B, 1},     {0xB0, 0x4C, 1},     {0xB0, 0x50, 0xDEADBEEF}, {0xA0, 0x44, 0xDEADBEEF},
        {0xA0, 0x70, 0xDEADBEEF}, {0xA0, 0x72, 0xDEADBEEF}, {0xA0, 0x39, 0xDEADBEEF},
    };
    for (const Case& c : cases) {
        ctx->r[2] = 0xDEADBEEF;
        EXPECT_EQ(bios_call(ctx, c.vector, c.function, 0x80100000, 0x1000), c.v0)
            << std::hex << c.vector << ":" << c.function;
    }
    EXPECT_EQ(bios.heap_base, 0x80100000u);
    EXPECT_EQ(bios.heap_size, 0x1000u);
}

TEST(BiosDispatch, VectorsAreReachedInEverySegment) {
    CpuContext* ctx = bios_test_reset();
    for (u32 vector : {0xB0u, 0x800000B0u, 0xA00000B0u}) {
        ctx->r[2] = 0;
        EXPECT_EQ(bios_call(ctx, vector, 0x57), 0x874u) << std::hex << vector;
    }
}
