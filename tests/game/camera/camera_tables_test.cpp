// The camera's fixed tables and the accessors of single camera fields.
#include <gtest/gtest.h>

#include "game/camera/camera_tables.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

TEST(CameraTablesReset, WritesTheTablesAndLeavesTheOtherBytes) {
    CpuContext* ctx = camera_machine();
    for (u32 a = camw::vector_table; a < camw::vector_table + 16 * 15; a += 4) ram_write32(a, 0xa5a5a5a5);
    for (u32 a = camw::shake_frequencies; a < camw::shake_frequencies + 40; a += 4) ram_write32(a, 0xa5a5a5a5);
    run(ctx, camera_tables_reset_addr);

    const s32 units_yz[15][2] = {{-110, 0},   {-100, 0},     {100, -28000}, {-390, 800}, {-225, 800},
                                 {-100, -300}, {-2250, 400},  {-100, -800},  {-1100, 1300}, {-100, 0},
                                 {-150, 650}, {-100, 0},     {-160, -950},  {-100, 0},   {-400, 0}};
    for (u32 i = 0; i < 15; i++) {
        const u32 record = camw::vector_table + 16 * i;
        EXPECT_EQ(vec3_at(record), (V3{0, units(units_yz[i][0]), units(units_yz[i][1])})) << i;
        EXPECT_EQ(ram_read32(record + 12), 0xa5a5a5a5u) << i;
    }
    EXPECT_EQ(word_at(0x801028dc), -450560);
    EXPECT_EQ(word_at(0x80102900), -114688000);

    EXPECT_EQ(svec3_at(camw::shake_frequencies), (S3{600, 0, 600}));
    EXPECT_EQ(ram_read8(camw::shake_decays), 3);
    EXPECT_EQ(ram_read8(camw::shake_decays + 1), 0);
    EXPECT_EQ(ram_read8(camw::shake_decays + 2), 3);
    EXPECT_EQ(svec3_at(camw::shake_amplitudes2), (S3{0, 0, 25}));
    EXPECT_EQ(svec3_at(camw::shake_amplitudes1), (S3{0, 0, 30}));
    EXPECT_EQ(svec3_at(camw::shake_amplitudes0), (S3{25, 0, 50}));
    EXPECT_EQ(ram_read8(0x800ffce3), 0xa5);
    for (u32 h : {0x800ffcdeu, 0x800ffce4u, 0x800ffce6u, 0x800ffceeu, 0x800ffcf6u, 0x800ffcfeu})
        EXPECT_EQ(ram_read16(h), 0xa5a5) << std::hex << h;

    EXPECT_EQ(vec3_at(camw::view_offset), (V3{0, -368640, 0}));
}

TEST(CameraAccessors, ReadAndWriteTheirFields) {
    CpuContext* ctx = camera_machine();
    camera_lay_out(followed, {0, 0, 0});
    put_word(camera + cam::update_count, 1234);
    put_word(camera + cam::rail_on, 1);
    EXPECT_EQ(run(ctx, camera_frame_count_get_addr, camera), 1234u);
    EXPECT_EQ(run(ctx, camera_mode_get_addr, camera), 7u);
    EXPECT_EQ(run(ctx, camera_rail_active_addr, camera), 1u);

    run(ctx, camera_frame_count_clear_addr, camera);
    run(ctx, camera_mode_set_addr, camera, 0x12345678);
    run(ctx, camera_turn_limit_set_addr, camera, 0xfffffff0);
    run(ctx, camera_follow_gain_set_addr, camera, 0x12345);
    run(ctx, camera_tilt_follow_set_addr, camera, 0xfffe8001);
    EXPECT_EQ(word_at(camera + cam::update_count), 0);
    EXPECT_EQ(ram_read32(camera + cam::mode), 0x12345678u);
    EXPECT_EQ(word_at(camera + cam::turn_limit), -16);
    EXPECT_EQ(ram_read16(camera + cam::follow_gain), 0x2345);
    EXPECT_EQ(ram_read16(camera + cam::tilt_follow_gain), 0x8001);
    EXPECT_EQ(run(ctx, camera_mode_get_addr, camera), 0x12345678u);
    EXPECT_EQ(run(ctx, camera_frame_count_get_addr, camera), 0u);
}
