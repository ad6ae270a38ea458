#include <gtest/gtest.h>

#include "runtime/gte.h"
#include "tests/support/machine.h"

TEST(GteRegisters, DataMovesExtendSaturateAndPush) {
    struct Case {
        const char* what;
        u32 reg, value, read_reg, expected;
    };
    const Case cases[] = {
        {"VZ0 sign-extends", 1, 0x12348000, 1, 0xFFFF8000},
        {"IR3 sign-extends", 11, 0x0001FFFF, 11, 0xFFFFFFFF},
        {"OTZ zero-extends", 7, 0xFFFF8000, 7, 0x00008000},
        {"SZ2 zero-extends", 18, 0xABCDEF01, 18, 0x0000EF01},
        {"RGBC keeps the word", 6, 0x89ABCDEF, 6, 0x89ABCDEF},
        {"IRGB 0x7FFF reads back through ORGB", 28, 0xFFFF7FFF, 29, 0x7FFF},
        {"IRGB sets IR1", 28, 0x7FFF, 9, 0xF80},
        {"IRGB sets IR2", 28, 0x03E0, 10, 0xF80},
        {"IRGB sets IR3", 28, 0x7C00, 11, 0xF80},
        {"IRGB reads as ORGB", 28, 0x1234, 28, 0x1234},
        {"LZCS 0 gives 32", 30, 0, 31, 32},
        {"LZCS all ones gives 32", 30, 0xFFFFFFFF, 31, 32},
        {"LZCS 1 gives 31", 30, 1, 31, 31},
        {"LZCS bit 31 gives 1", 30, 0x80000000, 31, 1},
        {"LZCS counts leading ones", 30, 0xFFF0FFFF, 31, 12},
        {"LZCS reads back whole", 30, 0xFFF0FFFF, 30, 0xFFF0FFFF},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        gte_mtc2(ctx, c.reg, c.value);
        EXPECT_EQ(gte_mfc2(ctx, c.read_reg), c.expected) << c.what;
    }
}

TEST(GteRegisters, OrgbClampsEachIrToFiveBits) {
    CpuContext* ctx = test_machine_reset();
    gte_mtc2(ctx, 9, 0xFFFF8000);   // negative: 0
    gte_mtc2(ctx, 10, 0x0000007F);  // 0x7F >> 7 = 0
    gte_mtc2(ctx, 11, 0x00007FFF);  // above 31 << 7: 31
    EXPECT_EQ(gte_mfc2(ctx, 29), 31u << 10);
    gte_mtc2(ctx, 10, 0x00000280);  // 5
    EXPECT_EQ(gte_mfc2(ctx, 28), (31u << 10) | (5u << 5));
}

TEST(GteRegisters, WritesToOrgbAndLzcrAreIgnored) {
    CpuContext* ctx = test_machine_reset();
    gte_mtc2(ctx, 30, 0x00FFFFFF);
    gte_mtc2(ctx, 31, 5);
    gte_mtc2(ctx, 29, 0x7FFF);
    EXPECT_EQ(gte_mfc2(ctx, 31), 8u);
    EXPECT_EQ(gte_mfc2(ctx, 29), 0u);
}

TEST(GteRegisters, ScreenFifoPushPort) {
    CpuContext* ctx = test_machine_reset();
    gte_mtc2(ctx, 15, 0xA);
    gte_mtc2(ctx, 15, 0xB);
    gte_mtc2(ctx, 15, 0xC);
    EXPECT_EQ(gte_mfc2(ctx, 12), 0xAu);
    EXPECT_EQ(gte_mfc2(ctx, 13), 0xBu);
    EXPECT_EQ(gte_mfc2(ctx, 14), 0xCu);
    EXPECT_EQ(gte_mfc2(ctx, 15), 0xCu);
    gte_mtc2(ctx, 14, 0xD);  // a direct write does not push
    EXPECT_EQ(gte_mfc2(ctx, 13), 0xBu);
    EXPECT_EQ(gte_mfc2(ctx, 15), 0xDu);
}

TEST(GteRegisters, ControlMovesExtendAndFlagSummary) {
    struct Case {
        u32 reg, value, expected;
    };
    const Case cases[] = {
        {26, 0x0000F000, 0xFFFFF000},  // H reads sign-extended
        {4, 0x12348001, 0xFFFF8001},   // RT33
        {12, 0x00007FFF, 0x00007FFF},  // L33
        {20, 0xFFFF0001, 0x00000001},  // LB3
        {27, 0x0000FFFF, 0xFFFFFFFF},  // DQA
        {29, 0x00018000, 0xFFFF8000},  // ZSF3
        {30, 0x00000010, 0x00000010},  // ZSF4
        {24, 0x80001234, 0x80001234},  // OFX keeps the word
        {28, 0x80001234, 0x80001234},  // DQB
        {31, 0x00001000, 0x00001000},  // bit 12 alone leaves bit 31 clear
        {31, 0x00002000, 0x80002000},
        {31, 0x00080FFF, 0x00080000},  // colour B saturation: no summary, low bits dropped
        {31, 0x40000000, 0xC0000000},
        {31, 0x80000000, 0x00000000},  // bit 31 cannot be written directly
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        gte_ctc2(ctx, c.reg, c.value);
        EXPECT_EQ(gte_cfc2(ctx, c.reg), c.expected) << "control " << c.reg << " = " << std::hex << c.value;
    }
}
