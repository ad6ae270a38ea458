// Common attributes on the real SPU: the mask, the main volumes through the
// mode tables, the input volumes and the control bits; every case label
// entered on its own; a table word that is no label.
#include <gtest/gtest.h>

#include "tests/game/spu_lib2/attr_machine.h"

using namespace spu_test;

namespace {

struct Common {
    u32 mask = 0;
    u16 main_l = 0x20, main_r = 0x30;
    s16 mode_l = 7, mode_r = 7;
    u16 cd_l = 0x1111, cd_r = 0x2222;
    u32 cd_reverb = 1, cd_enable = 1;
    u16 ext_l = 0x3333, ext_r = 0x4444;
    u32 ext_reverb = 1, ext_enable = 1;
};

void common_lay_out(const Common& c) {
    u32 r = attr_record;
    ram_write32(r + common_attr::mask, c.mask);
    ram_write16(r + common_attr::main_volume_l, c.main_l);
    ram_write16(r + common_attr::main_volume_r, c.main_r);
    ram_write16(r + common_attr::main_volume_mode_l, u16(c.mode_l));
    ram_write16(r + common_attr::main_volume_mode_r, u16(c.mode_r));
    ram_write16(r + common_attr::cd_volume_l, c.cd_l);
    ram_write16(r + common_attr::cd_volume_r, c.cd_r);
    ram_write32(r + common_attr::cd_reverb, c.cd_reverb);
    ram_write32(r + common_attr::cd_enable, c.cd_enable);
    ram_write16(r + common_attr::ext_volume_l, c.ext_l);
    ram_write16(r + common_attr::ext_volume_r, c.ext_r);
    ram_write32(r + common_attr::ext_reverb, c.ext_reverb);
    ram_write32(r + common_attr::ext_enable, c.ext_enable);
}

std::vector<SpuWrite> common_set(const Common& c, u16 control_before = 0xC000) {
    CpuContext* ctx = attr_machine();
    spu_write(ctx, spu_io + reg::control, control_before);
    common_lay_out(c);
    spu_writes_record();
    run(ctx, spu_common_attr_set_addr, attr_record);
    return spu_writes;
}

}  // namespace

TEST(SpuCommonAttrSet, MaskZeroAppliesEveryAttributeInOrder) {
    Common c;
    c.mode_l = 2;  // the third left label: linear decrease
    c.main_l = 300;
    c.mode_r = 7;  // fixed
    c.main_r = 0xC000;
    c.ext_reverb = 0;
    EXPECT_EQ(common_set(c, 0xC00A),
              (std::vector<SpuWrite>{{reg::main_volume_l, 0xA07F},
                                     {reg::main_volume_r, 0x4000},
                                     {reg::cd_volume_l, 0x1111},
                                     {reg::cd_volume_r, 0x2222},
                                     {reg::ext_volume_l, 0x3333},
                                     {reg::ext_volume_r, 0x4444},
                                     {reg::control, 0xC00E},
                                     {reg::control, 0xC00F},
                                     {reg::control, 0xC007},
                                     {reg::control, 0xC007}}));
}

TEST(SpuCommonAttrSet, MainVolumesTakeTheirModeOnlyUnderTheModeBit) {
    struct Case {
        u32 mask;
        s16 mode;
        u16 volume;
        std::vector<SpuWrite> writes;
    };
    const Case cases[] = {
        {0x0001, 2, 300, {{reg::main_volume_l, 300}}},  // no mode bit: fixed, mode not read
        {0x0004, 2, 300, {}},
        {0x0005, 8, 300, {{reg::main_volume_l, 300}}},
        {0x0005, -1, 0xFFFF, {{reg::main_volume_l, 0x7FFF}}},
        {0x0005, 2, 300, {{reg::main_volume_l, 0xA07F}}},
        {0x0005, 2, u16(-5), {{reg::main_volume_l, 0xA000}}},
        {0x0005, 7, 0xC000, {{reg::main_volume_l, 0x4000}}},
        {0x0005, 0, 100, {{reg::main_volume_l, 0x8064}}},
        {0x0005, 6, 127, {{reg::main_volume_l, 0xE07F}}},
        {0x000A, 1, 128, {{reg::main_volume_r, 0x907F}}},
        {0x0002, 1, 128, {{reg::main_volume_r, 128}}},
        {0x0010, 1, 1, {}},
    };
    for (const Case& c : cases) {
        Common r;
        r.mask = c.mask;
        r.mode_l = r.mode_r = c.mode;
        r.main_l = r.main_r = c.volume;
        EXPECT_EQ(common_set(r), c.writes) << std::hex << c.mask << " " << c.mode;
    }
}

TEST(SpuCommonAttrSet, InputsWriteWholeVolumesAndSwitchTheirControlBits) {
    struct Case {
        u32 mask;
        u32 flag;
        u16 control_before;
        std::vector<SpuWrite> writes;
    };
    const Case cases[] = {
        {0x0040 | 0x0800, 1, 0, {{reg::cd_volume_l, 0xFFFF}, {reg::ext_volume_r, 0xFFFF}}},
        {0x0100, 0x00010000, 0, {{reg::control, 0x0004}}},  // any bit of the word counts
        {0x0100, 0, 0xFFFF, {{reg::control, 0xFFFB}}},
        {0x0200, 0, 0xFFFF, {{reg::control, 0xFFFE}}},
        {0x1000, 0, 0xFFFF, {{reg::control, 0xFFF7}}},
        {0x2000, 0, 0xFFFF, {{reg::control, 0xFFFD}}},
        {0x2200, 5, 0x8000, {{reg::control, 0x8001}, {reg::control, 0x8003}}},
    };
    for (const Case& c : cases) {
        Common r;
        r.mask = c.mask;
        r.cd_l = r.cd_r = r.ext_l = r.ext_r = 0xFFFF;
        r.cd_reverb = r.cd_enable = r.ext_reverb = r.ext_enable = c.flag;
        EXPECT_EQ(common_set(r, c.control_before), c.writes) << std::hex << c.mask;
    }
    // The CD input heard at its volume: what the CD pushes reaches the output.
    CpuContext* ctx = attr_machine();
    Common r;
    r.mask = 0x0040 | 0x0080 | 0x0200;
    r.cd_l = r.cd_r = 0x7FFE;
    common_lay_out(r);
    run(ctx, spu_common_attr_set_addr, attr_record);
    spu_write(ctx, spu_io + reg::main_volume_l, 0x3FFF);
    spu_write(ctx, spu_io + reg::main_volume_r, 0x3FFF);
    std::vector<s16> frames(2 * 4410, 8000);
    spu_output.clear();
    spu_cd_input_push(frames.data(), 4410, 44100);
    ctx->cycles += 768 * 4000;
    spu_catch_up();
    ASSERT_GE(spu_output.size(), 2000u);
    EXPECT_GT(spu_output[2000], 2000);
}

TEST(SpuCommonAttrSetEntryCopies, EachLabelEndsAsTheRoutineThroughItsTableWord) {
    Common c;
    c.main_l = 0xFFF0;  // -16 for a sweep, 0x7FF0 fixed
    c.main_r = 90;
    c.mode_l = 3;
    c.mode_r = 5;
    for (u32 m = 0; m < 8; m++) {
        entry_copy_check(spu_common_attr_set_addr, main_volume_modes_left + 4 * 3, common_left_labels[m], 0x80096e7c,
                         [&] { common_lay_out(c); });
        entry_copy_check(spu_common_attr_set_addr, main_volume_modes_right + 4 * 5, common_right_labels[m],
                         0x80096f3c, [&] { common_lay_out(c); });
    }
}

TEST(SpuCommonAttrSetDeathTest, ATableWordThatIsNoLabelIsFatal) {
    for (bool right : {false, true}) {
        EXPECT_EXIT(
            {
                attr_machine();
                Common c;
                c.mode_l = 4;
                c.mode_r = 4;
                common_lay_out(c);
                // A right label in the left table is no label of the left side.
                ram_write32((right ? main_volume_modes_right : main_volume_modes_left) + 16,
                            right ? common_left_labels[4] : common_right_labels[4]);
                run(&cpu, spu_common_attr_set_addr, attr_record);
            },
            testing::KilledBySignal(SIGABRT),
            right ? "jump table at 80096F3C: target 80096EA4 not in table"
                  : "jump table at 80096E7C: target 80096F64 not in table");
    }
}
