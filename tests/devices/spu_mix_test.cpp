// Mixing and pacing: samples per cycle, catch-up before register accesses,
// the hand-over at the vertical blank, mute and CD enable, the inputs and the
// replacement movie's sound in the mix.
#include "tests/devices/spu_fixture.h"

namespace {

class SpuMix : public SpuTest {
protected:
    // A CD volume of 0x8000 and a fixed main volume of 0x4000 are both -32768:
    // together they pass a sample through unchanged, so the mix of the inputs can
    // be read off the output.
    void pass_through_volumes(u16 control) {
        for (u32 r : {reg_cd_volume_l, reg_cd_volume_r}) write(spu_base + r, 0x8000);
        for (u32 r : {reg_main_volume_l, reg_main_volume_r}) write(spu_base + r, 0x4000);
        write(spu_base + reg_control, control);
    }
};

std::vector<s16> constant_frames(s16 l, s16 r, int n) {
    std::vector<s16> f;
    for (int i = 0; i < n; i++) {
        f.push_back(l);
        f.push_back(r);
    }
    return f;
}

TEST_F(SpuMix, SamplesPerFrameAndTheHandOver) {
    ctx->cycles += 768 * 735;
    spu_tick(ctx);
    EXPECT_EQ(audio_feed_standin.calls, 1u);
    EXPECT_EQ(audio_feed_standin.samples.size(), 2u * 735);
    EXPECT_TRUE(spu_output.empty());

    // Frames of 564,398 cycles: 734 or 735 samples each, by the carried remainder.
    u64 total = 0;
    for (int f = 0; f < 50; f++) {
        size_t before = audio_feed_standin.samples.size();
        ctx->cycles += frame_cycles;
        spu_tick(ctx);
        size_t made = (audio_feed_standin.samples.size() - before) / 2;
        EXPECT_TRUE(made == 734 || made == 735) << made;
        total += made;
    }
    EXPECT_EQ(total, (50 * frame_cycles) / 768);
    EXPECT_EQ(spu.cycle_remainder, (50 * frame_cycles) % 768);
}

TEST_F(SpuMix, TheEventLoopCatchesUpEveryLineAndHandsOverEachFrame) {
    ctx->r[29] = 0x801FFF00;
    schedule_event(ctx, slot_scanline, scanline_cycles);
    for (int line = 1; line <= 2 * 263; line++) {
        ctx->cycles = ctx->deadline;
        check_events(ctx);
        ASSERT_EQ(spu.last_cycles, ctx->cycles) << line;
    }
    // Hand-overs at the vertical blanks of lines 240 and 503.
    EXPECT_EQ(audio_feed_standin.calls, 2u);
    EXPECT_EQ(audio_feed_standin.samples.size() / 2, 503 * scanline_cycles / 768);
}

TEST_F(SpuMix, RegisterAccessMakesTheDueSamplesFirst) {
    upload(0x1000, adpcm_constant(0, 0x07, 3));
    voice_setup(0, 0x1000, 0x1000);
    spu_output.clear();
    ctx->cycles += 768 * 10 + 500;
    key_on(1);
    EXPECT_EQ(spu_output.size(), 2u * 10);  // made before the key-on, without the voice
    EXPECT_EQ(spu.voices[0].env_level, 0);
    ctx->cycles += 268;
    EXPECT_EQ(read(voice_reg(0, 0xC)), 14336);  // the very next sample has the voice

    // A counter that goes back makes nothing and loses nothing.
    size_t made = spu_output.size();
    ctx->cycles -= 5000;
    spu_catch_up();
    EXPECT_EQ(spu_output.size(), made);
    ctx->cycles += 5000 + 768;
    spu_catch_up();
    EXPECT_EQ(spu_output.size(), made + 2);

    // Without a published context nothing is made.
    CpuContext* published = current_context();
    cpu_published.store(nullptr);
    ctx->cycles += 768 * 5;
    spu_catch_up();
    EXPECT_EQ(spu_output.size(), made + 2);
    cpu_published.store(published);
    spu_catch_up();
    EXPECT_EQ(spu_output.size(), made + 12);
}

TEST_F(SpuMix, MuteSilencesTheOutputWhileEverythingRuns) {
    upload(0x1000, adpcm_constant(0, 0x07, 5));
    voice_setup(0, 0x1000, 0x1000);
    write(spu_base + reg_main_volume_l, 0x3FFF);
    write(spu_base + reg_main_volume_r, 0x3FFF);
    spu_cd_input_push(constant_frames(1000, 1000, 300).data(), 300, 44100);
    write(spu_base + reg_cd_volume_l, 0x3FFF);
    write(spu_base + reg_control, 0x8000 | ctrl_cd_audio);  // enabled, muted
    key_on(1);
    spu_output.clear();
    run_samples(100);
    for (s16 s : take_output()) ASSERT_EQ(s, 0);
    EXPECT_EQ(spu.voices[0].env_level, 0x7FFF);
    EXPECT_EQ(spu.voices[0].pitch_counter, (100u * 0x1000) % 0x1C000);
    EXPECT_EQ(spu_cd_input_frames(), 200u);
    write(spu_base + reg_control, ctrl_on | ctrl_cd_audio);
    run_samples(10);
    std::vector<s16> out = take_output();
    EXPECT_GT(out[out.size() - 2], 10000);
}

TEST_F(SpuMix, InputsAddWithSaturationAndNeedCdEnable) {
    pass_through_volumes(ctrl_on);  // CD audio disabled
    spu_cd_input_push(constant_frames(10000, -10000, 100).data(), 100, 44100);
    spu_voice_input_push(constant_frames(30000, 30000, 100).data(), 100, 44100);
    run_samples(20);
    for (s16 s : take_output()) ASSERT_EQ(s, 0);
    EXPECT_EQ(spu_cd_input_frames(), 80u);  // still taken at the normal rate
    EXPECT_EQ(spu_voice_input_frames(), 80u);

    write(spu_base + reg_control, ctrl_on | ctrl_cd_audio);
    run_samples(20);
    std::vector<s16> out = take_output();
    EXPECT_EQ(out[out.size() - 2], 32767);
    EXPECT_EQ(out[out.size() - 1], 20000);

    // An input that runs dry gives silence for its part.
    run_samples(70);
    out = take_output();
    EXPECT_EQ(out[out.size() - 2], 0);
    EXPECT_EQ(out[out.size() - 1], 0);
}

TEST_F(SpuMix, ReplacementMovieSoundTakesThePlaceOfTheCdInput) {
    pass_through_volumes(ctrl_on | ctrl_cd_audio);
    spu_cd_input_push(constant_frames(5000, 5000, 200).data(), 200, 44100);
    fmv_standin.active = true;  // a movie without sound: the CD input is dropped
    run_samples(20);
    for (s16 s : take_output()) ASSERT_EQ(s, 0);
    EXPECT_EQ(spu_cd_input_frames(), 180u);

    fmv_standin.has_sound = true;
    fmv_standin.left = 1234;
    fmv_standin.right = -4321;
    spu_voice_input_push(constant_frames(100, 100, 200).data(), 200, 44100);
    run_samples(30);
    std::vector<s16> out = take_output();
    EXPECT_EQ(out[out.size() - 2], 1234 + 100);
    EXPECT_EQ(out[out.size() - 1], -4321 + 100);
    EXPECT_EQ(fmv_standin.samples_given, 30u);
    EXPECT_EQ(spu_cd_input_frames(), 150u);
}

TEST_F(SpuMix, AtMostOneSecondWaitsForTheHandOver) {
    pass_through_volumes(ctrl_on | ctrl_cd_audio);
    // Two seconds without a hand-over: a constant, then a ramp through the CD input.
    spu_cd_input_push(constant_frames(7777, 7777, 44100).data(), 44100, 44100);
    run_samples(44100);
    std::vector<s16> ramp;
    for (int i = 0; i < 44100; i++) {
        ramp.push_back(s16(i % 30000));
        ramp.push_back(0);
    }
    spu_cd_input_push(ramp.data(), 44100, 44100);
    run_samples(44100);
    EXPECT_EQ(spu_output.size(), 88200u);
    spu_tick(ctx);
    const std::vector<s16>& fed = audio_feed_standin.samples;
    ASSERT_EQ(fed.size(), 88200u);
    // Only the newest second is handed over: the constant's last 8 frames (the
    // resampler's delay), then the ramp.
    EXPECT_EQ(fed[0], 7777);
    EXPECT_EQ(fed[7 * 2], 7777);
    EXPECT_EQ(fed[8 * 2], 0);
    EXPECT_EQ(fed[9 * 2], 1);
    EXPECT_EQ(fed[fed.size() - 2], s16(44091 % 30000));
}

}  // namespace
