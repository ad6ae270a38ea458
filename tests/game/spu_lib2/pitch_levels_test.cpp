// Pitch raised by a fine offset and turned back into a note, and a voice's
// volumes and envelope level read back from the real SPU.
#include <gtest/gtest.h>

#include "game/spu_lib2/spu_pitch.h"
#include "game/spu_lib2/spu_voice_levels.h"
#include "tests/game/spu_lib1/spu_bank_image.h"

using namespace spu_test;

TEST(SpuPitchFineScale, StepsOfAQuarterSemitoneInterpolatedIn32Parts) {
    struct Case {
        u32 pitch, fine, result;
    };
    const Case cases[] = {{4096, 0, 4096},   {4096, 1, 4097},    {4096, 16, 4125}, {4096, 32, 4155},
                          {4096, 128, 4335}, {4096, 768, 5761},  {4096, 1536, 8106}, {8192, 128, 8670},
                          {1000, 64, 1028},  {0, 1000, 0}};
    CpuContext* ctx = started();
    for (const Case& c : cases) EXPECT_EQ(run(ctx, spu_pitch_fine_scale_addr, c.pitch, c.fine), c.result) << c.fine;
}

TEST(SpuPitchToNote, FindsThePitchAmongTheOctavesPositions) {
    struct Case {
        u32 centre, fine, pitch, result;
    };
    const Case cases[] = {
        {60, 0, 0x1000, 0x3C00}, {60, 0, 0x1001, 0x3C01}, {60, 0, 0x103B, 0x3C20}, {60, 0, 0x10F4, 0x3D03},
        {60, 0, 0x2000, 0x4800}, {60, 0, 0x0800, 0x3001}, {60, 0, 0x1FA9, 0x477F}, {60, 0, 0x1FAA, 0x4800},
        {60, 0, 0x1FFF, 0x4800}, {60, 0, 0xFFFF, 0x6C00}, {60, 0, 0, 0xFFFFB800}, {60, 64, 0x1000, 0x3C40},
        {60, 0, 0x11000, 0x3C00},  // only the low 16 bits
    };
    CpuContext* ctx = started();
    for (const Case& c : cases)
        EXPECT_EQ(run(ctx, spu_pitch_to_note_addr, c.centre, c.fine, c.pitch), c.result) << std::hex << c.pitch;
}

TEST(SpuVoiceVolumeGet, FixedVolumesComeBackSignedAndSweepsLoseBit15) {
    const u16 written[] = {0x3FFF, 0x4000, 0x7FFF, 0x8000, 0x807F, 0xE07F, 0xFFFF};
    const u16 read[] = {0x3FFF, 0xC000, 0xFFFF, 0x0000, 0x007F, 0x607F, 0x7FFF};
    CpuContext* ctx = started();
    constexpr u32 left = 0x80150000, right = 0x80150004;
    for (size_t i = 0; i < std::size(written); i++) {
        spu_write(ctx, spu_io + reg::voice(21) + reg::voice_volume_l, written[i]);
        spu_write(ctx, spu_io + reg::voice(21) + reg::voice_volume_r, written[(i + 1) % std::size(written)]);
        ram_write32(left, 0xEEEEEEEE);
        run(ctx, spu_voice_volume_get_addr, 21, left, right);
        EXPECT_EQ(ram_read32(left), 0xEEEE0000u | read[i]) << std::hex << written[i];
        EXPECT_EQ(ram_read16(right), read[(i + 1) % std::size(written)]);
    }
}

TEST(SpuVoiceEnvelopeGet, ReturnsTheLevelTheSpuHasNow) {
    CpuContext* ctx = bank_machine();
    u32 sample = looped_sine_bank(ctx);
    auto write = [&](u32 offset, u16 v) { spu_write(ctx, spu_io + reg::voice(2) + offset, v); };
    write(reg::voice_pitch, 0x1000);
    write(reg::voice_start, u16(sample / 8));
    write(reg::voice_adsr_low, 0x3F0F);  // a slow linear attack
    write(reg::voice_adsr_high, 0x1F00);
    constexpr u32 level = 0x80150000;
    EXPECT_EQ(run(ctx, spu_voice_envelope_get_addr, 2, level), 0u);
    spu_write(ctx, spu_io + reg::key_on, 1u << 2);
    u32 last = 0;
    for (int i = 0; i < 3; i++) {
        ctx->cycles += 768 * 400;
        u32 now = run(ctx, spu_voice_envelope_get_addr, 2, level);
        EXPECT_EQ(ram_read16(level), now);
        EXPECT_EQ(now, u32(spu.voices.env_level[2]));
        EXPECT_GT(now, last);
        last = now;
    }
}
