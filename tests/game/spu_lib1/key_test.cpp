// Keying voices on and off on the real SPU: the register pairs, the record of
// keyed voices, and what the SPU does with the keys.
#include <gtest/gtest.h>

#include "game/spu_lib1/spu_key.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/game/spu_lib1/spu_writes.h"

using namespace spu_test;

TEST(SpuKeyOnOff, WritesBothRegistersOfItsPairLowFirstAndKeepsTheRecord) {
    struct Case {
        u32 a0, a1, mask_before;
        std::vector<SpuWrite> writes;
        u32 mask_after;
    };
    const Case cases[] = {
        {1, 0xFF000001, 0, {{reg::key_on, 0x0001}, {reg::key_on_hi, 0}}, 0x000001},
        {0, 0x00800000, 0xFFFFFF, {{reg::key_off, 0}, {reg::key_off_hi, 0x0080}}, 0x7FFFFF},
        {1, 0, 0x000042, {{reg::key_on, 0}, {reg::key_on_hi, 0}}, 0x000042},
        {1, 0x00ABCDEF, 0x100000, {{reg::key_on, 0xCDEF}, {reg::key_on_hi, 0x00AB}}, 0xBBCDEF},
        {2, 0xFFFFFF, 0x000042, {}, 0x000042},
        {0xFFFFFFFF, 0xFFFFFF, 0x000042, {}, 0x000042},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        ram_write32(spu_keyed_on_mask, c.mask_before);
        spu_writes_record();
        run(ctx, spu_key_on_off_addr, c.a0, c.a1);
        EXPECT_EQ(spu_writes, c.writes) << c.a0 << " " << c.a1;
        EXPECT_EQ(ram_read32(spu_keyed_on_mask), c.mask_after) << c.a0 << " " << c.a1;
    }
    CpuContext* ctx = started();
    run(ctx, spu_key_on_off_addr, 1, 0x6);
    run(ctx, spu_key_on_off_addr, 0, 0x2);
    EXPECT_EQ(ram_read32(spu_keyed_on_mask), 0x000004u);
}

// A voice keyed on plays its sample; keyed off it goes into release and its
// level falls.
TEST(SpuKeyOnOff, KeyedVoicesStartAndGoIntoRelease) {
    CpuContext* ctx = bank_machine();
    u32 sample = looped_sine_bank(ctx);
    for (u32 v : {0u, 17u}) {
        auto write = [&](u32 offset, u16 value) { spu_write(ctx, spu_io + reg::voice(v) + offset, value); };
        write(reg::voice_volume_l, 0x3FFF);
        write(reg::voice_volume_r, 0x3FFF);
        write(reg::voice_pitch, 0x1000);
        write(reg::voice_start, u16(sample / 8));
        write(reg::voice_adsr_low, 0x00FF);
        write(reg::voice_adsr_high, 0x0008);  // sustain held, a slow linear release
    }
    run(ctx, spu_key_on_off_addr, 1, (1u << 17) | 1);
    ctx->cycles += 768 * 4410;
    spu_catch_up();
    for (u32 v : {0u, 17u}) EXPECT_EQ(spu.voices.env_state[v], env_sustain) << v;
    run(ctx, spu_key_on_off_addr, 0, 1u << 17);
    ctx->cycles += 768 * 441;
    spu_catch_up();
    EXPECT_EQ(spu.voices.env_state[0], env_sustain);
    EXPECT_EQ(spu.voices.env_state[17], env_release);
    EXPECT_LT(spu.voices.env_level[17], spu.voices.env_level[0]);
    EXPECT_EQ(ram_read32(spu_keyed_on_mask), 1u);
}
