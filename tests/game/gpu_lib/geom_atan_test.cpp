// The table arctangent: the octant rules and the table index, the angle
// against double maths, and the inputs of -2^31 whose divisions would trap.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "game/gpu_lib/geom_atan.h"
#include "runtime/log.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/startup/startup_machine.h"

using namespace geom_test;

namespace {

s32 atan2_run(CpuContext* ctx, s32 y, s32 x) { return s32(run(ctx, geom_atan2_addr, u32(y), u32(x))); }

// A table whose entry q is q + 3000: the angle shows which entry was read.
void marker_table() {
    for (u32 q = 0; q <= 1024; q++) ram_write16(geom::atan_table + 2 * q, u16(q + 3000));
}

}  // namespace

TEST(GeomAtan2, OctantsAndTheEntryRead) {
    CpuContext* ctx = startup_reset();
    marker_table();
    struct Case {
        s32 y, x, angle;
    };
    const Case cases[] = {
        {0, 5, 3000},                      // entry 0
        {5, 5, 1024 - 4024},               // 1024 - entry 1024
        {0, -5, 2048 - 3000},              // 2048 - entry 0
        {-5, 0, -(1024 - 3000)},           // -(1024 - entry 0)
        {-5, -5, -(2048 - (1024 - 4024))}, // both signs
        {0x00300000, 0x00400000, 3768},    // divisor x >> 10 = 0x1000: q = 768
        {0x00400000, 0x00300000, 1024 - 3768},
        {1, 1024, 3001},
        {0x7fffffff, 0x7ffffffe, 1024 - 4024},
        {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(atan2_run(ctx, c.y, c.x), c.angle) << c.y << " " << c.x;
}

TEST(GeomAtan2, AnglesAgainstDoubleMaths) {
    CpuContext* ctx = startup_reset();
    geom_tables_lay_out();
    std::mt19937 rng(7140);
    for (int i = 0; i < 20000; i++) {
        u32 shift = rng() % 31;
        s32 y = s32(rng()) >> shift;
        shift = rng() % 31;
        s32 x = s32(rng()) >> shift;
        if (x == 0 && y == 0) continue;
        if (x == INT32_MIN || y == INT32_MIN) continue;
        double expected = std::atan2(double(y), double(x)) * 4096 / (2 * std::numbers::pi);
        double d = atan2_run(ctx, y, x) - expected;
        d -= 4096 * std::round(d / 4096);  // -2048 and 2048 are one direction
        ASSERT_LE(std::abs(d), 2.0) << y << " " << x;
    }
}

TEST(GeomAtan2, MinusTwoTo31DividesByZeroWithoutTrapping) {
    CpuContext* ctx = startup_reset();
    marker_table();
    ram_write16(geom::atan_table - 2, 0x0123);  // the entry a quotient of -1 selects
    struct Case {
        s32 y, x, angle;
        const char* logged;
    };
    const Case cases[] = {
        {INT32_MIN, 0, -0x0123, "break 7168 at 80087AC8"},
        {0, INT32_MIN, 2048 - (1024 - 0x0123), "break 7168 at 80087B54"},
        {INT32_MIN, INT32_MIN, -(2048 - (1024 - 3000)), nullptr},
        {INT32_MIN, 7, -3000, nullptr},
    };
    u32 mask_before = log_mask;
    for (const Case& c : cases) {
        log_mask = 1u << log_core;
        testing::internal::CaptureStderr();
        s32 angle = atan2_run(ctx, c.y, c.x);
        std::string log = testing::internal::GetCapturedStderr();
        log_mask = mask_before;
        EXPECT_EQ(angle, c.angle) << c.y << " " << c.x;
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("break"), std::string::npos) << log;
        }
    }
}
