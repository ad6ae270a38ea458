// Envelopes, volume sweeps and the noise generator: the shared stepping rule
// and its phases through the registers.
#include "devices/spu_envelope.h"
#include "tests/devices/spu_fixture.h"

namespace {

using SpuEnvelope = SpuTest;

TEST(SpuSteppingRule, ThresholdsAndChanges) {
    struct Case {
        s32 level;
        u32 shift;
        s32 d;
        bool slow_top;
        bool proportional;
        u32 samples;  // until the level changes
        s32 after;
    };
    const Case cases[] = {
        {0, 0, 7, false, false, 1, 14336},            // attack step 0 at shift 0: 7 x 2048
        {0, 10, 4, false, false, 1, 8},
        {0, 11, 7, false, false, 1, 7},
        {0, 31, 7, false, false, 1u << 20, 7},        // the slowest attack below 0x6001
        {0x6000, 31, 7, true, false, 1u << 20, 0x6007},
        {0x6001, 31, 7, true, false, 1u << 22, 0x6008},  // four times slower near the top
        {0x7FFF, 11, -8, false, true, 1, 0x7FF7},
        {1, 0, -8, false, true, 1, 0},                // proportional decrease rounds down
        {100, 20, -8, false, true, 512, 99},
        {0x7FF0, 0, 7, false, false, 1, 0x7FFF},      // clamped at the top
        {100, 0, -5, false, false, 1, 0},             // and at the bottom
    };
    for (const Case& c : cases) {
        s32 level = c.level, counter = 0;
        u32 n = 0;
        while (level == c.level && n < (1u << 23)) {
            level_step(level, counter, c.shift, c.d, c.slow_top, c.proportional);
            n++;
        }
        EXPECT_EQ(n, c.samples) << c.level << " shift " << c.shift;
        EXPECT_EQ(level, c.after) << c.level << " shift " << c.shift;
        EXPECT_EQ(counter, 0);
    }
}

TEST_F(SpuEnvelope, ExponentialReleaseAlwaysEndsTheVoice) {
    upload(0x1000, adpcm_constant(0, 0x07, 0));
    for (u16 hi : {0x0020, 0x002B}) {  // exponential release, shifts 0 and 11
        // Attack in three samples to 0x7FFF, sustain level 15 at once, held there.
        voice_setup(0, 0x1000, 0x1000, 0x3FFF, 0x00FF, hi);
        key_on(1);
        run_samples(4);
        ASSERT_EQ(read(voice_reg(0, 0xC)), 0x7FFF);
        key_off(1);
        int steps = 0;
        while (spu.voices.env_state[0] != env_off && steps < 100000) {
            s32 before = read(voice_reg(0, 0xC));
            run_samples(1);
            ASSERT_LT(read(voice_reg(0, 0xC)), before);
            steps++;
        }
        EXPECT_EQ(spu.voices.env_state[0], env_off);
        EXPECT_EQ(spu.voices.env_level[0], 0);
    }
}

TEST_F(SpuEnvelope, PhasesThroughTheRegisters) {
    upload(0x1000, adpcm_constant(0, 0x02, 0));
    // Attack shift 0 step 0; decay shift 0 (halves a sample); sustain level 7
    // (0x4000); sustain slow increase; release linear, shift 5 (-512 a sample).
    voice_setup(0, 0x1000, 0x1000, 0x3FFF, 0x0007, 0x1F05);
    key_on(1);
    const s32 expected[] = {14336, 28672, 0x7FFF, 0x3FFF};
    for (s32 level : expected) {
        run_samples(1);
        EXPECT_EQ(read(voice_reg(0, 0xC)), level);
    }
    EXPECT_EQ(spu.voices.env_state[0], env_sustain);
    run_samples(100);
    EXPECT_EQ(read(voice_reg(0, 0xC)), 0x3FFF);
    key_off(1);
    EXPECT_EQ(spu.voices.env_state[0], env_release);
    run_samples(31);
    EXPECT_EQ(read(voice_reg(0, 0xC)), 0x3FFF - 31 * 512);
    run_samples(1);
    EXPECT_EQ(spu.voices.env_state[0], env_off);
    EXPECT_EQ(read(voice_reg(0, 0xC)), 0);

    // Sustain level 15 leaves the decay at its first step.
    voice_setup(1, 0x1000, 0x1000, 0x3FFF, 0x00FF, 0x1F05);  // decay shift 15
    key_on(2);
    run_samples(4);
    EXPECT_EQ(spu.voices.env_state[1], env_sustain);
    EXPECT_EQ(read(voice_reg(1, 0xC)), 0x7FFF);
}

TEST_F(SpuEnvelope, SweepsSetLevelsAndPolarity) {
    // A voice of constant positive samples, its envelope at full level.
    upload(0x1000, adpcm_constant(4, 0x06, 4));  // 4 << 12 >> 4 = 1024
    voice_setup(0, 0x1000, 0x1000);
    write(voice_reg(0, 0x0), 0x3FFF);
    write(voice_reg(0, 0x2), 0x9000);  // sweep: linear increase, shift 0, step 0, phase inverted
    write(spu_base + reg_main_volume_l, 0x3FFF);
    write(spu_base + reg_main_volume_r, 0x3FFF);
    write(spu_base + reg_control, ctrl_on);
    key_on(1);
    run_samples(8);
    EXPECT_EQ(read(spu_base + 0x202), 0x7FFF);  // read-back level stays positive
    std::vector<s16> out = take_output();
    s16 l = out[out.size() - 2], r = out[out.size() - 1];
    EXPECT_GT(l, 0);
    EXPECT_LT(r, 0);
    EXPECT_NEAR(l, -r, 2);

    // An exponential decrease sweep of the main volume falls towards 0; the
    // current main volume register reads the level.
    write(spu_base + reg_main_volume_l, 0xE000 | (20 << 2));  // exponential decrease, shift 20
    s32 before = read(spu_base + reg_current_main_l);
    run_samples(2000);
    s32 after = read(spu_base + reg_current_main_l);
    EXPECT_EQ(before, 32766);
    EXPECT_LT(after, before);
    EXPECT_GT(after, 0);
}

TEST_F(SpuEnvelope, SweepTakingOverFromTheLoudestFixedVolume) {
    // A fixed volume of 0x4000 (-32768) leaves the level at 32768; a sweep that
    // takes over starts from it: a slow increase plays at +32768 until its
    // first step, an exponential decrease halves it at once. The voice's samples
    // after the envelope are 1023; a main volume of -32768 negates the sums.
    const bool wide_possible = spu_wide_lanes;
    for (bool wide : {false, true}) {
        if (wide && !wide_possible) continue;
        SetUp();
        spu_wide_lanes = wide;
        upload(0x1000, adpcm_constant(4, 0x07, 4));  // 1024, looped
        voice_setup(0, 0x1000, 0x1000, 0x4000);
        write(spu_base + reg_main_volume_l, 0x4000);
        write(spu_base + reg_main_volume_r, 0x4000);
        write(spu_base + reg_control, ctrl_on);
        key_on(1);
        run_samples(8);
        std::vector<s16> out = take_output();
        EXPECT_EQ(out[out.size() - 2], 1023) << wide;
        EXPECT_EQ(read(spu_base + reg_voice_levels), 32768) << wide;

        write(voice_reg(0, 0x0), 0x807F);  // linear increase, shift 31: no step for 2^20 samples
        write(voice_reg(0, 0x2), 0xE000);  // exponential decrease, shift 0: a step at every sample
        run_samples(1);
        out = take_output();
        EXPECT_EQ(out[0], -1023) << wide;
        EXPECT_EQ(out[1], -511) << wide;
        EXPECT_EQ(read(spu_base + reg_voice_levels), 32768) << wide;
        EXPECT_EQ(read(spu_base + reg_voice_levels + 2), 16384) << wide;
    }
    spu_wide_lanes = wide_possible;
}

TEST(SpuNoise, GeneratorRate) {
    struct Case {
        u16 control;
        u32 min_interval;
        u32 max_interval;
    };
    const Case cases[] = {
        {0x3C00, 1, 1},          // shift 15, step bits 0
        {0x3F00, 1, 1},          // shift 15, step bits 3
        {0x0300, 18724, 18725},  // shift 0, step bits 3: falls 7 a sample, gains 0x20000
        {0x0000, 32768, 32768},  // shift 0, step bits 0
    };
    for (const Case& c : cases) {
        spu.noise = 1;
        spu.noise_timer = 0;
        u32 last_change = 0, changes = 0;
        for (u32 n = 1; n <= 200000 && changes < 6; n++) {
            u16 before = spu.noise;
            noise_step(c.control);
            if (spu.noise == before) continue;
            if (changes > 0) {
                EXPECT_GE(n - last_change, c.min_interval) << std::hex << c.control;
                EXPECT_LE(n - last_change, c.max_interval) << std::hex << c.control;
            }
            last_change = n;
            changes++;
        }
        EXPECT_EQ(changes, 6u) << std::hex << c.control;
    }
}

TEST_F(SpuEnvelope, NoiseReplacesTheVoiceSample) {
    upload(0x1000, adpcm_constant(0, 0x06, 0));  // silence, looped
    voice_setup(0, 0x1000, 0x1000);
    voice_setup(1, 0x1000, 0x1000);
    write(spu_base + reg_main_volume_l, 0x3FFF);
    write(spu_base + reg_main_volume_r, 0x3FFF);
    write(spu_base + reg_control, ctrl_on | 0x3C00);  // noise at every sample
    key_on(1);
    run_samples(500);
    for (s16 s : take_output()) ASSERT_EQ(s, 0);  // silence without noise

    write(spu_base + reg_noise_on, 1);
    run_samples(500);
    std::vector<s16> out = take_output();
    s32 lo = 0, hi = 0, changes = 0;
    for (size_t i = 20; i < out.size(); i += 2) {
        lo = std::min<s32>(lo, out[i]);
        hi = std::max<s32>(hi, out[i]);
        changes += out[i] != out[i - 2];
    }
    EXPECT_LT(lo, -10000);
    EXPECT_GT(hi, 10000);
    EXPECT_GT(changes, 400);
}

}  // namespace
