// The reverb on a known impulse, its master switch, its output volume, a
// tiny work area, and the order of its reflection steps.
#include <cstring>
#include <random>

#include "tests/devices/spu_fixture.h"

namespace {

class SpuReverb : public SpuTest {
protected:
    // Registers 0x1F801DC0-0x1F801DFE in order.
    struct Preset {
        u16 apf_offset_1, apf_offset_2, iir, comb_volume[4], wall, apf_volume_1, apf_volume_2;
        u16 same_write[2], comb_1[2], comb_2[2], same_read[2], cross_write[2], comb_3[2], comb_4[2],
            cross_read[2], apf_1[2], apf_2[2], input_volume[2];
    };

    void load(const Preset& p, u16 work_area_start) {
        static_assert(sizeof(Preset) == 64);
        u16 regs[32];
        std::memcpy(regs, &p, sizeof regs);
        for (u32 i = 0; i < 32; i++) write(spu_base + 0x1C0 + 2 * i, regs[i]);
        write(spu_base + reg_reverb_start, work_area_start);
    }

    // The reverb fed from the CD input: an impulse of 16,384 on the left at
    // CD frame 2, which reaches the mix at output sample 10 (the resampler's
    // delay of 8), an even sample. CD volume 0x7FFF; main volume -32768.
    void feed_impulse(u16 control, u16 out_volume) {
        write(spu_base + reg_cd_volume_l, 0x7FFF);
        write(spu_base + reg_cd_volume_r, 0x7FFF);
        write(spu_base + reg_main_volume_l, 0x4000);
        write(spu_base + reg_main_volume_r, 0x4000);
        write(spu_base + reg_reverb_out_l, out_volume);
        write(spu_base + reg_reverb_out_r, out_volume);
        write(spu_base + reg_control, control);
        std::vector<s16> frames(2 * 1000, 0);
        frames[2 * 2] = 16384;
        spu_cd_input_push(frames.data(), 1000, 44100);
    }

    // A sample written at buffer position P is read at position Q < P after
    // 4 x (P - Q) steps, as the current address moves on.
    Preset delay_chain() {
        Preset p{};
        p.iir = 0x7FFF;
        p.comb_volume[0] = 0x7FFF;  // comb 1 only; all-pass volumes 0 make them plain delays
        p.apf_offset_1 = 0x10;
        p.apf_offset_2 = 0x20;
        p.same_write[0] = 0x20;
        p.comb_1[0] = 0x1C;  // reads the reflection 16 steps later
        p.cross_write[0] = 0x08;
        p.apf_1[0] = 0x100;
        p.apf_2[0] = 0x200;
        // The right side's positions lie far above the left's, out of its reach.
        p.same_write[1] = 0x420;
        p.comb_1[1] = 0x41C;
        p.cross_write[1] = 0x408;
        p.apf_1[1] = 0x500;
        p.apf_2[1] = 0x600;
        p.input_volume[0] = p.input_volume[1] = 0x7FFF;
        return p;
    }
};

constexpr u16 ctrl_cd_into_reverb = ctrl_on | ctrl_cd_audio | ctrl_cd_reverb;

TEST_F(SpuReverb, AnImpulseThroughReflectionCombAndAllPassDelays) {
    load(delay_chain(), 0xE000);
    feed_impulse(ctrl_cd_into_reverb | ctrl_reverb_master, 0x7FFF);
    run_samples(600);
    std::vector<s16> out = take_output();
    // Dry: 16,384 x 0x7FFF >> 15 = 16,383, inverted by the main volume.
    // Wet: reflection 16,381 at step 5; comb 16,380 at step 21; through the two
    // all-pass delays (64 and 128 steps) to step 213, output 16,379 x 0x7FFF >> 15
    // = 16,379 entering the history at sample 426; the midpoint estimate then
    // spreads it over samples 426-432.
    std::vector<s32> expected(600, 0);
    expected[10] = -16383;
    const s32 wet[7] = {-1024, 0, 9213, 16379, 9213, 0, -1024};
    for (int i = 0; i < 7; i++) expected[426 + i] = -wet[i];
    for (int n = 0; n < 600; n++) {
        ASSERT_EQ(out[2 * n], expected[n]) << "sample " << n;
        ASSERT_EQ(out[2 * n + 1], 0) << "sample " << n;
    }
    // The work area took the reflection and the delays; nothing outside it changed.
    for (u32 a = 0; a < 0x70000; a++) ASSERT_EQ(spu.ram[a], 0) << a;
}

TEST_F(SpuReverb, MasterOffWritesAndAddsNothing) {
    std::mt19937 rng(5);
    for (u32 a = 0x70000; a < 0x80000; a++) spu.ram[a] = u8(rng());
    std::vector<u8> before(spu.ram, spu.ram + spu_ram_size);
    load(delay_chain(), 0xE000);
    write(spu_base + reg_reverb_on, 0xFFFF);
    feed_impulse(ctrl_cd_into_reverb, 0x7FFF);  // no reverb master
    run_samples(2000);
    std::vector<s16> out = take_output();
    for (int n = 0; n < 2000; n++) ASSERT_EQ(out[2 * n], n == 10 ? -16383 : 0) << n;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), spu.ram));
    // It still walked its buffer.
    EXPECT_EQ(spu.reverb_address, 0x70000u + 2 * 1000);
}

TEST_F(SpuReverb, ZeroOutputVolumeIsSilentWhateverTheBufferHolds) {
    std::mt19937 rng(6);
    for (u32 a = 0x70000; a < 0x80000; a++) spu.ram[a] = u8(rng());
    Preset p = delay_chain();
    p.comb_volume[1] = p.comb_volume[2] = p.comb_volume[3] = 0x6000;
    p.apf_volume_1 = 0x5000;
    p.apf_volume_2 = 0xB000;
    p.wall = 0x4000;
    load(p, 0xE000);
    feed_impulse(ctrl_cd_into_reverb | ctrl_reverb_master, 0);
    run_samples(2000);
    std::vector<s16> out = take_output();
    for (int n = 0; n < 2000; n++) ASSERT_EQ(out[2 * n], n == 10 ? -16383 : 0) << n;
}

TEST_F(SpuReverb, AnEightByteWorkAreaKeepsEveryAccessInside) {
    std::mt19937 rng(7);
    for (u32 a = 0; a < spu_ram_size; a++) spu.ram[a] = u8(rng());
    std::vector<u8> before(spu.ram, spu.ram + spu_ram_size);
    Preset p = delay_chain();
    p.apf_1[0] = 0x0002;  // smaller than its offset: wraps in 16 bits, then folds
    p.apf_offset_1 = 0x0004;
    p.apf_volume_1 = 0x4000;
    p.wall = 0x7000;
    load(p, 0xFFFF);
    feed_impulse(ctrl_cd_into_reverb | ctrl_reverb_master, 0x7FFF);
    for (int i = 0; i < 200; i++) {
        run_samples(1);
        ASSERT_GE(spu.reverb_address, 0x7FFF8u);
        ASSERT_LE(spu.reverb_address, 0x7FFFEu);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 0x7FFF8, spu.ram));
    EXPECT_FALSE(std::equal(before.begin() + 0x7FFF8, before.end(), spu.ram + 0x7FFF8));
}

TEST_F(SpuReverb, LaterReflectionStepsReadWhatEarlierOnesWrote) {
    Preset p = delay_chain();
    p.wall = 0x7FFF;
    p.same_read[0] = p.same_read[1] = 0x40;  // empty: the same-side step sees only the input
    p.cross_read[1] = 0x20;                  // the cross step on the left reads the same-side write
    p.cross_write[0] = 0x30;
    load(p, 0xE000);
    feed_impulse(ctrl_cd_into_reverb | ctrl_reverb_master, 0x7FFF);
    run_samples(11);  // step 5 at sample 10, with the current address at base + 10
    u32 current = 0x70000 + 10;
    // Input 16,383 x 0x7FFF >> 15 = 16,382; same side: 16,382 x 0x7FFF >> 15 = 16,381.
    EXPECT_EQ(spu_ram_sample(current + 0x20 * 8), 16381);
    // Cross: ((16,381 x 0x7FFF >> 15) + 16,382) x 0x7FFF >> 15 = 32,761; read
    // before that write it would have been 16,381.
    EXPECT_EQ(spu_ram_sample(current + 0x30 * 8), 32761);
}

}  // namespace
