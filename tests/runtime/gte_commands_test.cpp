#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/gte.h"
#include "runtime/gte_stats.h"
#include "runtime/log.h"
#include "runtime/settings.h"
#include "tests/runtime/gte_test_machine.h"

namespace {

constexpr u32 rtps_sf = 0x00080001;
constexpr u32 rtpt = 0x00000030;
constexpr u32 nclip = 0x00000006;
constexpr u32 avsz3 = 0x0000002D;

}  // namespace

TEST(GteCommands, ProjectionDivisionAndSaturation) {
    struct Case {
        const char* what;
        s32 trx, trz;
        u32 h;
        u32 sxy2, mac0, flag;
        u32 errors, overflows;
    };
    const Case cases[] = {
        // SZ3 = 0: the quotient saturates at 0x1FFFF with the divide flag.
        {"depth 0", 0, 0, 0x100, 0x00000000, 0x1FFFF, 0x80020000, 1, 1},
        // H = SZ3 = 0x100: the quotient is exactly 1.0 (0x10000), so SX = IR1.
        {"H equals SZ3", 100, 0x100, 0x100, 100, 0x10000, 0x00000000, 0, 0},
        {"H equals SZ3, left", -100, 0x100, 0x100, u32(u16(-100)), 0x10000, 0x00000000, 0, 0},
        // Far to the right: SX saturates at 0x3FF with flag 14 and the summary bit.
        {"far right", 0x7000, 0x100, 0x100, 0x3FF, 0x10000, 0x80004000, 1, 0},
        {"far left", -0x7000, 0x100, 0x100, u32(u16(-0x400)), 0x10000, 0x80004000, 1, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = gte_machine();
        set_translation(ctx, c.trx, 0, c.trz);
        gte_ctc2(ctx, gte_h, c.h);
        gte_ctc2(ctx, gte_dqa, 1);  // MAC0 = DQB + DQA * quotient shows the quotient
        gte_execute(ctx, rtps_sf);
        EXPECT_EQ(gte_mfc2(ctx, gte_sxy2), c.sxy2) << c.what;
        EXPECT_EQ(gte_mfc2(ctx, gte_mac0), c.mac0) << c.what;
        EXPECT_EQ(gte_cfc2(ctx, gte_flag), c.flag) << c.what;
        EXPECT_EQ(gte_stats.projection_errors, c.errors) << c.what;
        EXPECT_EQ(gte_stats.divide_overflows, c.overflows) << c.what;
    }
}

TEST(GteCommands, HorizontalScaleNarrowsScreenX) {
    CpuContext* ctx = gte_machine();
    set_translation(ctx, 100, 40, 0x100);
    gte_ctc2(ctx, gte_h, 0x100);
    settings_applied.aspect_factor = 0.75f;
    gte_execute(ctx, rtps_sf);
    settings_applied.aspect_factor = 1.0f;
    EXPECT_EQ(gte_mfc2(ctx, gte_sxy2), (40u << 16) | 75u);
}

TEST(GteCommands, MvmvaFarColourDropsTheFirstColumnButFlagsIt) {
    CpuContext* ctx = gte_machine();
    gte_ctc2(ctx, 0, 0x00021000);  // RT11 = 0x1000, RT12 = 2
    gte_ctc2(ctx, 1, 0x00000003);  // RT13 = 3
    gte_ctc2(ctx, gte_rfc, 0x01000000);
    gte_mtc2(ctx, gte_vxy0, (5u << 16) | 1u);
    gte_mtc2(ctx, gte_vz0, 7);
    gte_execute(ctx, 0x00004012);  // MVMVA sf=0 mx=0 v=0 cv=2
    EXPECT_EQ(gte_mfc2(ctx, gte_mac1), 2u * 5 + 3 * 7);
    EXPECT_EQ(gte_mfc2(ctx, gte_ir1), 31u);
    EXPECT_EQ(gte_cfc2(ctx, gte_flag), 0x81000000u);
}

TEST(GteCommands, AverageZ) {
    struct Case {
        u32 zsf3, mac0, otz, flag;
    };
    const Case cases[] = {
        {0x155, 0xBFD000, 0xBFD, 0},
        {0xFFFF, u32(-0x9000), 0, 0x80040000},  // negative product: OTZ 0 with flag 18
        {0x7FFF, 0x47FF7000, 0xFFFF, 0x80040000},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = gte_machine();
        gte_ctc2(ctx, gte_zsf3, c.zsf3);
        gte_mtc2(ctx, gte_sz0, 0xFFFF);  // not part of AVSZ3
        for (u32 r = gte_sz1; r <= gte_sz3; r++) gte_mtc2(ctx, r, 0x3000);
        gte_execute(ctx, avsz3);
        EXPECT_EQ(gte_mfc2(ctx, gte_mac0), c.mac0) << std::hex << c.zsf3;
        EXPECT_EQ(gte_mfc2(ctx, gte_otz), c.otz) << std::hex << c.zsf3;
        EXPECT_EQ(gte_cfc2(ctx, gte_flag), c.flag) << std::hex << c.zsf3;
    }
}

TEST(GteCommands, UnknownCommandOnlyClearsFlag) {
    CpuContext* ctx = gte_machine();
    std::mt19937 rng(7);
    for (u32& v : ctx->gte_data) v = rng();
    for (u32& v : ctx->gte_ctrl) v = rng();
    ctx->gte_ctrl[gte_flag] = 0x81234000;
    CpuContext before = *ctx;
    u32 mask = log_mask;
    log_mask = 1u << log_core;
    testing::internal::CaptureStderr();
    gte_execute(ctx, 0x0188004B);  // sf, mx bits: still no command
    std::string err = testing::internal::GetCapturedStderr();
    log_mask = mask;
    EXPECT_NE(err.find("[core] unknown GTE command 188004B\n"), std::string::npos) << err;
    for (u32 i = 0; i < 32; i++) EXPECT_EQ(ctx->gte_data[i], before.gte_data[i]) << i;
    for (u32 i = 0; i < 31; i++) EXPECT_EQ(ctx->gte_ctrl[i], before.gte_ctrl[i]) << i;
    EXPECT_EQ(ctx->gte_ctrl[gte_flag], 0u);
    EXPECT_EQ(gte_stats.command[0x0B], 1u);
}

TEST(GteCommands, StatisticsLineListsCommandsInOrderThenClears) {
    CpuContext* ctx = gte_machine();
    for (int i = 0; i < 10; i++) gte_execute(ctx, rtpt);  // all zero: every vertex overflows
    gte_mtc2(ctx, gte_sxy0, 0);
    gte_mtc2(ctx, gte_sxy1, 1);
    gte_mtc2(ctx, gte_sxy2, 1u << 16);
    gte_execute(ctx, nclip);  // area +1
    gte_execute(ctx, nclip);
    gte_mtc2(ctx, gte_sxy2, 0);
    gte_execute(ctx, nclip);  // area 0
    gte_execute(ctx, 0x00000000);
    testing::internal::CaptureStderr();
    gte_stats_print();
    gte_stats_print();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[gpu] gte: ?=1 NCLIP=3 RTPT=10 | nclip +2 -0 0:1 | rtp err=10 divov=10\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("[gpu] gte: (none)| nclip +0 -0 0:0 | rtp err=0 divov=0\n"), std::string::npos) << err;
}
