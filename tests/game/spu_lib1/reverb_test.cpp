// Reverb and noise on the real SPU and DMA: reverb types with their presets
// and work areas, depth, the delay and feedback of the delay types, the
// master switch, the work-area clear through real DMA completions, the voice
// masks in register pairs and the noise clock; and what the SPU then does
// with a type: it writes sound RAM only inside the type's work area.
#include <gtest/gtest.h>

#include <set>

#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib1/spu_reverb.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/spu_lib1/spu_voice_masks.h"
#include "game/startup/bios_stubs.h"
#include "runtime/test_seam.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/game/spu_lib1/spu_writes.h"

using namespace spu_test;

namespace {

constexpr u32 record = 0x80150000;
constexpr u32 minus_one = 0xFFFFFFFF;
constexpr u32 preset3_mask = 0xFFFF7FFE;  // every register but 0 and 15

u32 area_of(u32 type) { return type == 0 ? reverb_area_type0 : 0x10000 - 0x400 * (type + 1); }
u16 preset_value(u32 type, u32 k) {
    bool volume = (k >= 2 && k <= 9) || k >= 30;
    return u16(volume ? 0x4000 : 0x100 + 0x10 * k + type);
}
u8 clear_byte(u32 i) { return u8(i * 5 + 3); }

// The tables the game's data brings: work areas, presets (type 3 with a
// register mask, the others all registers) and the clear block.
CpuContext* reverb_machine() {
    CpuContext* ctx = bank_machine();
    for (u32 t = 0; t < 10; t++) {
        ram_write32(spu_reverb_area_table + 4 * t, area_of(t));
        u32 preset = spu_reverb_presets + reverb_preset::bytes * t;
        ram_write32(preset, t == 3 ? preset3_mask : 0);
        for (u32 k = 0; k < 32; k++) ram_write16(preset + 4 + 2 * k, preset_value(t, k));
    }
    for (u32 i = 0; i < 1024; i++) ram_write8(spu_reverb_clear_block + i, clear_byte(i));
    return ctx;
}

u32 reverb_set(CpuContext* ctx, u32 mask, u32 type, u16 depth_l = 0, u16 depth_r = 0, s32 delay = 0,
               s32 feedback = 0) {
    ram_write32(record + reverb_attr::mask, mask);
    ram_write32(record + reverb_attr::type, type);
    ram_write16(record + reverb_attr::depth_l, depth_l);
    ram_write16(record + reverb_attr::depth_r, depth_r);
    ram_write32(record + reverb_attr::delay, u32(delay));
    ram_write32(record + reverb_attr::feedback, u32(feedback));
    return run(ctx, spu_reverb_attr_set_addr, record);
}

struct ReverbState {
    u32 type, depth_l, depth_r, delay, feedback, area;
    bool operator==(const ReverbState&) const = default;
};
ReverbState state_now() {
    return {ram_read32(reverb_state::type),  ram_read16(reverb_state::depth_l), ram_read16(reverb_state::depth_r),
            ram_read32(reverb_state::delay), ram_read32(reverb_state::feedback), ram_read32(spu_reverb_area_start)};
}

// The configuration writes of a register mask (0 = all), ascending, with the preset's values.
std::vector<SpuWrite> config_writes(u32 type, u32 mask) {
    std::vector<SpuWrite> w;
    for (u32 k = 0; k < 32; k++)
        if (mask == 0 || (mask >> k) & 1) w.push_back({reg::reverb_config + 2 * k, preset_value(type, k)});
    return w;
}

// A block of sound RAM allocated so that it reaches into type 3's work area.
void block_into_area3(CpuContext* ctx) {
    u32 start = area_of(3) * 8;
    ASSERT_EQ(run(ctx, spu_ram_alloc_addr, start - 0x1010 + 0x100), 0x1010u);
}

}  // namespace

TEST(SpuReverbAttrSet, ATypeAloneWritesItsPresetInOrderAroundTheMasterSwitch) {
    for (bool master_on : {false, true}) {
        CpuContext* ctx = reverb_machine();
        ASSERT_EQ(reverb_set(ctx, 0x06, 0, 0x1234, 0x2345), 0u);  // a depth that the type takes away
        if (master_on) ASSERT_EQ(run(ctx, spu_reverb_enable_addr, 1), 1u);
        u16 control = spu_register(reg::control);
        spu_writes_record();
        EXPECT_EQ(reverb_set(ctx, 0x01, 3, 0x7777, 0x7777, 99, 99), 0u);
        std::vector<SpuWrite> expected;
        if (master_on) expected.push_back({reg::control, u16(control & 0xFF7F)});
        expected.push_back({reg::reverb_volume_l, 0});
        expected.push_back({reg::reverb_volume_r, 0});
        for (const SpuWrite& w : config_writes(3, preset3_mask)) expected.push_back(w);
        expected.push_back({reg::reverb_start, u16(area_of(3))});
        if (master_on) expected.push_back({reg::control, control});
        EXPECT_EQ(spu_writes, expected) << master_on;
        EXPECT_EQ(state_now(), (ReverbState{3, 0, 0, 0, 0, area_of(3)}));
        EXPECT_EQ(ram_read32(spu_reverb_on), master_on ? 1u : 0u);
    }
}

TEST(SpuReverbAttrSet, RefusedTypesChangeNothing) {
    struct Case {
        u32 mask, type;
        bool block;
    };
    const Case cases[] = {{0x01, 10, false}, {0x01, 0x10A, false}, {0x01, 3, true}, {0x00, 3, true}};
    for (const Case& c : cases) {
        CpuContext* ctx = reverb_machine();
        ASSERT_EQ(reverb_set(ctx, 0x01, 7), 0u);
        ASSERT_EQ(reverb_set(ctx, 0x06, 0, 0x100, 0x200), 0u);
        if (c.block) block_into_area3(ctx);
        ReverbState before = state_now();
        spu_writes_record();
        EXPECT_EQ(reverb_set(ctx, c.mask, c.type, 0x1111, 0x2222, 5, 6), minus_one) << c.type;
        EXPECT_TRUE(spu_writes.empty()) << c.type;
        EXPECT_EQ(state_now(), before) << c.type;
    }
}

TEST(SpuReverbAttrSet, DepthAloneWritesTheOutputVolumes) {
    CpuContext* ctx = reverb_machine();
    ASSERT_EQ(reverb_set(ctx, 0x01, 3), 0u);
    spu_writes_record();
    EXPECT_EQ(reverb_set(ctx, 0x06, 9, 0x8001, 0x7FFF), 0u);
    EXPECT_EQ(spu_writes, (std::vector<SpuWrite>{{reg::reverb_volume_l, 0x8001}, {reg::reverb_volume_r, 0x7FFF}}));
    EXPECT_EQ(state_now(), (ReverbState{3, 0x8001, 0x7FFF, 0, 0, area_of(3)}));
    spu_writes_record();
    EXPECT_EQ(reverb_set(ctx, 0x04, 9, 1, 2), 0u);
    EXPECT_EQ(spu_writes, (std::vector<SpuWrite>{{reg::reverb_volume_r, 2}}));
}

TEST(SpuReverbAttrSet, DelayAndFeedbackRewriteOnlyTheRegistersThatFollowThem) {
    struct Case {
        u32 type, mask;
        s32 delay, feedback;
        std::set<u32> written;  // register numbers
        u32 state_delay, state_feedback;
        u32 d13, d12, reg7;     // delay x 8,192 / 127, delay x 4,096 / 127, feedback x 33,024 / 127
    };
    const std::set<u32> delay_set = {10, 11, 12, 16, 26, 27};
    const Case cases[] = {
        {7, 0x08, 64, 0, delay_set, 64, 127, 4128, 2064, 0},
        {8, 0x18, 64, 127, {7, 10, 11, 12, 16, 26, 27}, 64, 127, 4128, 2064, 0x8100},
        {8, 0x18, -1, 1, {7, 10, 11, 12, 16, 26, 27}, 0xFFFFFFFF, 1, 0xFFFFFFC0, 0xFFFFFFE0, 260},
        {8, 0x10, 0, 0, {7}, 127, 0, 0, 0, 0},
        {3, 0x18, 64, 127, {}, 0, 0, 0, 0, 0},  // no delay type: ignored
    };
    for (const Case& c : cases) {
        CpuContext* ctx = reverb_machine();
        ASSERT_EQ(reverb_set(ctx, 0x01, c.type), 0u);
        spu_writes_record();
        EXPECT_EQ(reverb_set(ctx, c.mask, 0, 0x5555, 0x5555, c.delay, c.feedback), 0u);
        std::vector<SpuWrite> expected;
        for (u32 k : c.written) {
            u32 d13 = c.d13, d12 = c.d12;
            u32 p = 0;
            switch (k) {
            case 7: p = c.reg7; break;
            case 10: p = d13 - preset_value(c.type, 0); break;
            case 11: p = d12 - preset_value(c.type, 1); break;
            case 12: p = d12 + preset_value(c.type, 13); break;
            case 16: p = d12 + preset_value(c.type, 17); break;
            case 26: p = d12 + preset_value(c.type, 28); break;
            case 27: p = d12 + preset_value(c.type, 29); break;
            }
            expected.push_back({reg::reverb_config + 2 * k, u16(p)});
        }
        EXPECT_EQ(spu_writes, expected) << c.type << " " << c.mask;
        EXPECT_EQ(ram_read32(reverb_state::delay), c.state_delay);
        EXPECT_EQ(ram_read32(reverb_state::feedback), c.state_feedback);
    }
}

TEST(SpuReverbAttrSet, MaskZeroSetsTheTypeAndAppliesDelayAndFeedbackToTheWholePreset) {
    CpuContext* ctx = reverb_machine();
    spu_writes_record();
    EXPECT_EQ(reverb_set(ctx, 0, 7, 0x3333, 0x4444, 127, 0), 0u);
    ASSERT_EQ(spu_writes.size(), 2u + 32 + 1);
    EXPECT_EQ(spu_writes[0], (SpuWrite{reg::reverb_volume_l, 0}));
    EXPECT_EQ(spu_writes[1], (SpuWrite{reg::reverb_volume_r, 0}));
    EXPECT_EQ(spu_writes[2 + 7], (SpuWrite{reg::reverb_config + 14, 0}));  // feedback 0
    EXPECT_EQ(spu_writes[2 + 10], (SpuWrite{reg::reverb_config + 20, u16(8192 - preset_value(7, 0))}));
    EXPECT_EQ(spu_writes[2 + 16], (SpuWrite{reg::reverb_config + 32, u16(4096 + preset_value(7, 17))}));
    EXPECT_EQ(spu_writes[2 + 9], (SpuWrite{reg::reverb_config + 18, preset_value(7, 9)}));
    EXPECT_EQ(state_now(), (ReverbState{7, 0, 0, 127, 0, area_of(7)}));
}

TEST(SpuReverbAttrSet, BitEightClearsTheWorkAreaInKilobyteTransfersThroughRealCompletions) {
    CpuContext* ctx = reverb_machine();
    for (u32 a = area_of(7) * 8 - 16; a < 0x80000; a++) spu.ram[a] = 0xA5;
    ram_write32(spu_transfer_mode, 1);
    std::vector<u32> modes_while_waiting;
    int waits_after_completion = 0;
    seam_replace(bios_event_wait_addr, [&](CpuContext* c) {
        modes_while_waiting.push_back(ram_read32(spu_transfer_mode));
        bios_event_wait(c);
        if ((dma.ch[4].chcr & (1u << 24)) == 0 && c->r[kit::v0] == 1) waits_after_completion++;
    });
    spu_writes_record();
    EXPECT_EQ(reverb_set(ctx, 0x01, 0x107), 0u);
    constexpr u32 transfers = (0x10000 - 0xE000) * 8 / 1024;
    EXPECT_EQ(waits_after_completion, int(transfers));
    EXPECT_EQ(modes_while_waiting, std::vector<u32>(transfers, 0));
    EXPECT_EQ(ram_read32(spu_transfer_mode), 1u);
    for (u32 a = area_of(7) * 8; a < 0x80000; a++) ASSERT_EQ(spu.ram[a], clear_byte(a % 1024)) << std::hex << a;
    for (u32 a = area_of(7) * 8 - 16; a < area_of(7) * 8; a++) ASSERT_EQ(spu.ram[a], 0xA5) << std::hex << a;
    // The transfers come between the configuration writes and the work-area start.
    std::vector<u32> addresses;
    size_t last_config = 0, first_transfer = spu_writes.size();
    for (size_t i = 0; i < spu_writes.size(); i++) {
        if (spu_writes[i].offset == reg::transfer_addr) {
            addresses.push_back(spu_writes[i].value);
            first_transfer = std::min(first_transfer, i);
        }
        if (spu_writes[i].offset >= reg::reverb_config) last_config = i;
    }
    EXPECT_LT(last_config, first_transfer);
    ASSERT_EQ(addresses.size(), size_t(transfers));
    for (u32 i = 0; i < transfers; i++) EXPECT_EQ(addresses[i], area_of(7) + 0x80 * i);
    EXPECT_EQ(spu_writes.back(), (SpuWrite{reg::reverb_start, u16(area_of(7))}));
    EXPECT_EQ(state_now(), (ReverbState{7, 0, 0, 127, 127, area_of(7)}));
}

TEST(SpuReverbAreaClear, TypeZeroClearsTheLast128BytesWhateverItsEntry) {
    CpuContext* ctx = reverb_machine();
    for (u32 a = 0x7FF00; a < 0x80000; a++) spu.ram[a] = 0xA5;
    EXPECT_EQ(run(ctx, spu_reverb_area_clear_addr, 0), 0u);
    for (u32 a = 0x7FF80; a < 0x80000; a++) ASSERT_EQ(spu.ram[a], clear_byte(a - 0x7FF80)) << std::hex << a;
    for (u32 a = 0x7FF00; a < 0x7FF80; a++) ASSERT_EQ(spu.ram[a], 0xA5) << std::hex << a;
    EXPECT_EQ(ram_read32(spu_transfer_mode), 0u);
    // Refusals transfer nothing.
    block_into_area3(ctx);
    spu_writes_record();
    EXPECT_EQ(run(ctx, spu_reverb_area_clear_addr, 10), minus_one);
    EXPECT_EQ(run(ctx, spu_reverb_area_clear_addr, 3), minus_one);
    EXPECT_TRUE(spu_writes.empty());
}

// A transfer whose start step gives up (-2) never completes: the clear ends
// with one log line instead of waiting for its event for ever.
TEST(SpuReverbAreaClear, ATransferThatDidNotStartEndsTheClear) {
    CpuContext* ctx = reverb_machine();
    ram_write32(spu_transfer_mode, 1);
    int starts = 0, waits = 0;
    seam_replace(spu_dma_control_addr, [&](CpuContext* c) {
        // The second start finds the transfer mode changed under it.
        if (c->r[kit::a0] == 3 && ++starts == 2) spu_write(c, spu_io + reg::control, spu_register(reg::control) ^ 0x30);
        spu_dma_control(c);
    });
    seam_replace(bios_event_wait_addr, [&](CpuContext* c) {
        waits++;
        bios_event_wait(c);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(ctx, spu_reverb_area_clear_addr, 7), 0xFFFFFFFEu);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(ram_read32(spu_transfer_mode), 1u);
    EXPECT_NE(log.find("reverb work-area clear: the transfer to 70400 did not start; the clear ends"),
              std::string::npos)
        << log;
}

TEST(SpuReverbEnable, TheMasterGoesOnOnlyWhileTheWorkAreaIsFree) {
    CpuContext* ctx = reverb_machine();
    ASSERT_EQ(reverb_set(ctx, 0x01, 3), 0u);
    EXPECT_EQ(run(ctx, spu_reverb_enable_addr, 1), 1u);
    EXPECT_EQ(spu_register(reg::control) & 0x80, 0x80u);
    EXPECT_EQ(run(ctx, spu_reverb_enable_addr, 2), 1u);  // no change
    EXPECT_EQ(spu_register(reg::control) & 0x80, 0x80u);
    EXPECT_EQ(run(ctx, spu_reverb_enable_addr, 0), 0u);
    EXPECT_EQ(spu_register(reg::control) & 0x80, 0u);
    u16 others = spu_register(reg::control);
    block_into_area3(ctx);
    EXPECT_EQ(run(ctx, spu_reverb_enable_addr, 1), 0u);
    EXPECT_EQ(ram_read32(spu_reverb_on), 0u);
    EXPECT_EQ(spu_register(reg::control), others);
}

TEST(SpuVoiceMaskUpdate, SetsClearsAndReplacesThePairLowRegisterFirst) {
    struct Case {
        u32 mode, mask;
        u16 low_before, high_before;
        u16 low_after, high_after;
        u32 result;
        bool writes;
    };
    const Case cases[] = {
        {1, 0x010001, 0, 0, 0x0001, 0x0001, 0x010001, true},
        {0, 0x010001, 0x0001, 0x0001, 0, 0, 0, true},
        {0, 0x000002, 0x0003, 0xFF80, 0x0001, 0xFF80, 0x800001, true},  // bits 8-15 of the high register are kept
        {8, 0xFFFFFFFF, 0x1234, 0x0001, 0xFFFF, 0x00FF, 0xFFFFFF, true},
        {5, 0xFFFFFF, 0x1234, 0x0056, 0x1234, 0x0056, 0x561234, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        spu_write(ctx, spu_io + reg::reverb_on, c.low_before);
        spu_write(ctx, spu_io + reg::reverb_on_hi, c.high_before);
        spu_writes_record();
        EXPECT_EQ(run(ctx, spu_voice_mask_update_addr, c.mode, c.mask, reg::index_reverb_on, reg::index_reverb_on_hi),
                  c.result)
            << c.mode;
        EXPECT_EQ(spu_register(reg::reverb_on), c.low_after);
        EXPECT_EQ(spu_register(reg::reverb_on_hi), c.high_after);
        EXPECT_EQ(spu_write_offsets(), (c.writes ? std::vector<u32>{reg::reverb_on, reg::reverb_on_hi} : std::vector<u32>{}));
    }
    // The two wrappers name their pairs.
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, spu_noise_voices_set_addr, 1, 0x800003), 0x800003u);
    EXPECT_EQ(spu_register(reg::noise_on), 0x0003);
    EXPECT_EQ(spu_register(reg::noise_on_hi), 0x0080);
    EXPECT_EQ(run(ctx, spu_reverb_voices_set_addr, 1, 0x400000), 0x400000u);
    EXPECT_EQ(spu_register(reg::reverb_on_hi), 0x0040);
    EXPECT_EQ(spu_register(reg::reverb_on), 0);
}

TEST(SpuNoiseClockSet, ClampsToSixBitsAndKeepsTheOtherControlBits) {
    const s32 asked[] = {-1, 0, 5, 63, 64, 0x7FFFFFFF};
    const u32 set[] = {0, 0, 5, 63, 63, 63};
    for (size_t i = 0; i < std::size(asked); i++) {
        CpuContext* ctx = started();
        spu_write(ctx, spu_io + reg::control, 0xC0FF ^ 0x0030);
        EXPECT_EQ(run(ctx, spu_noise_clock_set_addr, u32(asked[i])), set[i]);
        EXPECT_EQ(spu_register(reg::control), (0xC0FF ^ 0x0030) | (set[i] << 8)) << asked[i];
    }
}

// A voice that feeds the reverb: with type 3 set and the master on, the SPU
// writes sound RAM inside type 3's work area and nowhere else.
TEST(SpuReverbTruth, TheSpuWritesSoundRamOnlyInsideTheTypesWorkArea) {
    CpuContext* ctx = reverb_machine();
    u32 sample = looped_sine_bank(ctx);
    ASSERT_EQ(reverb_set(ctx, 0x01, 3), 0u);
    ASSERT_EQ(reverb_set(ctx, 0x06, 0, 0x3000, 0x3000), 0u);
    ASSERT_EQ(run(ctx, spu_reverb_enable_addr, 1), 1u);
    auto write = [&](u32 offset, u16 v) { spu_write(ctx, spu_io + offset, v); };
    write(reg::main_volume_l, 0x3FFF);
    write(reg::main_volume_r, 0x3FFF);
    write(reg::voice_volume_l, 0x3FFF);
    write(reg::voice_volume_r, 0x3FFF);
    write(reg::voice_pitch, 0x1000);
    write(reg::voice_start, u16(sample / 8));
    write(reg::voice_adsr_low, 0x00FF);
    write(reg::voice_adsr_high, 0x1F00);
    ASSERT_EQ(run(ctx, spu_reverb_voices_set_addr, 8, 1), 1u);
    const u32 area = area_of(3) * 8;
    for (u32 a = area; a < 0x80000; a++) spu.ram[a] = 0xA5;
    std::vector<u8> before(spu.ram, spu.ram + 0x80000);
    run(ctx, spu_key_on_off_addr, 1, 1);
    ctx->cycles += 44100 * 768 / 4;  // a quarter of an emulated second
    spu_catch_up();
    for (u32 a = 0; a < area; a++) ASSERT_EQ(spu.ram[a], before[a]) << std::hex << a;
    u32 changed = 0;
    for (u32 a = area; a < 0x80000; a++) changed += spu.ram[a] != before[a];
    EXPECT_GT(changed, (0x80000 - area) / 4);
}
