// Mixing and pacing: samples per cycle, catch-up before register accesses,
// the hand-over at the vertical blank, mute and CD enable, the inputs and the
// replacement movie's sound in the mix.
#include <algorithm>
#include <random>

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
    EXPECT_EQ(fed_audio.calls, 1u);
    EXPECT_EQ(fed_audio.samples.size(), 2u * 735);
    EXPECT_TRUE(spu_output.empty());

    // Frames of 564,398 cycles: 734 or 735 samples each, by the carried remainder.
    u64 total = 0;
    for (int f = 0; f < 50; f++) {
        size_t before = fed_audio.samples.size();
        ctx->cycles += frame_cycles;
        spu_tick(ctx);
        size_t made = (fed_audio.samples.size() - before) / 2;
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
    EXPECT_EQ(fed_audio.calls, 2u);
    EXPECT_EQ(fed_audio.samples.size() / 2, 503 * scanline_cycles / 768);
}

TEST_F(SpuMix, RegisterAccessMakesTheDueSamplesFirst) {
    upload(0x1000, adpcm_constant(0, 0x07, 3));
    voice_setup(0, 0x1000, 0x1000);
    spu_output.clear();
    ctx->cycles += 768 * 10 + 500;
    key_on(1);
    EXPECT_EQ(spu_output.size(), 2u * 10);  // made before the key-on, without the voice
    EXPECT_EQ(spu.voices.env_level[0], 0);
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
    EXPECT_EQ(spu.voices.env_level[0], 0x7FFF);
    EXPECT_EQ(spu.voices.pitch_counter[0], (100u * 0x1000) % 0x1C000);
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
    const std::vector<s16>& fed = fed_audio.samples;
    ASSERT_EQ(fed.size(), 88200u);
    // Only the newest second is handed over: the constant's last 8 frames (the
    // resampler's delay), then the ramp.
    EXPECT_EQ(fed[0], 7777);
    EXPECT_EQ(fed[7 * 2], 7777);
    EXPECT_EQ(fed[8 * 2], 0);
    EXPECT_EQ(fed[9 * 2], 1);
    EXPECT_EQ(fed[fed.size() - 2], s16(44091 % 30000));
}

// A long catch-up makes its samples voice by voice in chunks; it must give
// exactly what catching up one sample at a time gives, whatever the voices do:
// modulation, noise, sweeps, loops, the interrupt, and a voice that plays from
// the reverb's work area while the reverb writes there.
TEST_F(SpuMix, ALongCatchUpEqualsOneSampleAtATime) {
    std::mt19937 rng(99);
    std::vector<u8> blocks;
    for (int b = 0; b < 32; b++) {
        std::vector<u8> blk(16);
        blk[0] = u8(((b % 5) << 4) | (2 + b % 9));
        blk[1] = b % 8 == 0 ? 0x04 : b % 8 == 7 ? (b == 31 ? 0x01 : 0x03) : 0;
        for (int i = 2; i < 16; i++) blk[i] = u8(rng());
        blocks.insert(blocks.end(), blk.begin(), blk.end());
    }
    upload(0x1000, blocks);
    upload(0x7C000, blocks);  // inside the work area below
    for (int v = 0; v < 24; v++) {
        voice_setup(v, 0x1000 + 16 * u32(v), u16(0x300 + 0x2A7 * v), v % 3 ? 0x3FFF : u16(0xC000 | (v << 2)),
                    u16(0x3C00 | (v << 4) | (v % 16)), u16((v % 2 ? 0x4000 : 0xC000) | (v << 8) | 0x25));
    }
    // Voice 5 plays through the work area just behind the reverb's same-side
    // write (0x80 units ahead of its current address) and overtakes it: its
    // blocks hold what the reverb wrote a few samples before.
    voice_setup(5, 0x7C3C0, 0x4000);
    const u16 preset[32] = {0x0031, 0x0012, 0x5000, 0x6000, 0xA000, 0x3000, 0xC000, 0x4000, 0x3000, 0xB000,
                            0x0080, 0x0090, 0x0070, 0x0060, 0x0100, 0x0110, 0x0050, 0x0040, 0x0030, 0x0020,
                            0x0120, 0x0130, 0x0018, 0x0014, 0x0060, 0x0058, 0x00A0, 0x00B0, 0x00C0, 0x00D0,
                            0x6000, 0x6000};
    for (u32 i = 0; i < 32; i++) write(spu_base + 0x1C0 + 2 * i, preset[i]);
    write(spu_base + reg_reverb_start, 0xF800);  // 0x7C000
    write(spu_base + reg_reverb_out_l, 0x5000);
    write(spu_base + reg_reverb_out_r, 0xB000);
    write(spu_base + reg_reverb_on, 0xA5A5);
    write(spu_base + reg_reverb_on + 2, 0x005A);
    write(spu_base + reg_pitch_mod, 0x0C30);
    write(spu_base + reg_noise_on, 0x0100);
    write(spu_base + reg_main_volume_l, 0x3FFF);
    write(spu_base + reg_main_volume_r, 0x9040);
    write(spu_base + reg_irq_address, u16((0x1000 + 16 * 23) / 8));  // voice 22 plays into it
    write(spu_base + reg_control, ctrl_on | ctrl_irq_enable | ctrl_reverb_master | 0x0600);
    key_on(0xFFFFFF);
    const u64 start = ctx->cycles;
    StateStream saved = state_writer();
    spu_serialize_chunk(saved);

    struct Run {
        std::vector<s16> out;
        std::vector<u8> ram;
        u32 irq_stat;
    };
    auto run = [&](bool sample_by_sample, u16 control) {
        ctx->cycles = start;
        StateStream in = state_reader(saved.buffer);
        spu_serialize_chunk(in);
        EXPECT_TRUE(in.ok);
        for (auto& pair : reverb_history) pair[0] = pair[1] = 0;
        spu.regs[reg_control / 2] = control;
        spu.irq_flag = 0;
        i_stat = 0;
        if (sample_by_sample) {
            for (int n = 0; n < 3000; n++) run_samples(1);
        } else {
            run_samples(3000);
        }
        return Run{take_output(), std::vector<u8>(spu.ram, spu.ram + spu_ram_size), i_stat};
    };
    for (u16 control : {u16(ctrl_on | ctrl_irq_enable | ctrl_reverb_master | 0x0600), u16(ctrl_on | 0x2300)}) {
        Run one = run(true, control);
        Run all = run(false, control);
        ASSERT_EQ(one.out.size(), 6000u);
        EXPECT_TRUE(one.out == all.out) << std::hex << control;
        EXPECT_TRUE(one.ram == all.ram) << std::hex << control;
        EXPECT_EQ(one.irq_stat, all.irq_stat);
        EXPECT_GT(std::count_if(one.out.begin(), one.out.end(), [](s16 x) { return x != 0; }), 4000);
    }
    EXPECT_EQ(run(false, u16(ctrl_on | ctrl_irq_enable)).irq_stat & irq_spu, irq_spu);
}

}  // namespace
