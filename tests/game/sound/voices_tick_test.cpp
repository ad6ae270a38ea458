// The voice manager's start-up, reset and per-tick step against the real SPU:
// defaults and neutral voices, staged attributes, key-offs before key-ons,
// the silence ring's release, the hooks, and the reset of unreserved voices.
#include <gtest/gtest.h>

#include "game/sound/seq_reset.h"
#include "game/sound/seq_voices_tick.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/call_trace.h"

using namespace sound_test;

namespace {

u32 record(u32 v) { return sq::voice::record(v); }
u32 mask_of(u32 m) { return ram_read16(m) | (ram_read16(m + 2) << 16); }
void stage(u32 v, u32 flag_bits, u32 field, u16 value) {
    ram_write16(sq::staging::record(v) + field, value);
    ram_write8(sq::voice_staging_flags + v, u8(ram_read8(sq::voice_staging_flags + v) | flag_bits));
}
std::vector<SpuWrite> writes_to(u32 offset) {
    std::vector<SpuWrite> out;
    for (const SpuWrite& w : spu_writes)
        if (w.offset == offset) out.push_back(w);
    return out;
}

}  // namespace

TEST(SeqVoiceTableInit, InitialisesTheDrivenVoicesOnly) {
    struct Case {
        u32 n, count;
    };
    const Case cases[] = {{5, 5}, {24, 24}, {30, 24}, {200, 24}, {0xFFFFFFFF, 24}, {256, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        for (u32 v = 0; v < 24; v++) {
            ram_write16(record(v) + sq::voice::age, 0x5555);
            spu_write(ctx, spu_io + reg::voice(v) + reg::voice_pitch, 0x0123);
        }
        ram_write8(sq::bank_status + 3, 1);
        ram_write16(sq::voice_keyoff_mask + 2, 0);
        spu_writes_record();
        run(ctx, seq_voice_table_init_addr, c.n);
        EXPECT_EQ(ram_read8(sq::voice_count), c.count) << c.n;
        EXPECT_EQ(ram_read8(sq::bank_status + 3), 0u);
        EXPECT_EQ(ram_read16(sq::programs_per_bank), 128u);
        EXPECT_EQ(ram_read16(sq::reverb::depth_l), 0x3FFFu);
        for (u32 v = 0; v < 24; v++) {
            u32 r = record(v);
            bool driven = v < c.count;
            EXPECT_EQ(ram_read16(r + sq::voice::age), driven ? 24u : 0x5555u) << c.n << " " << v;
            EXPECT_EQ(spu_register(reg::voice(v) + reg::voice_pitch), driven ? 0x1000u : 0x0123u) << c.n << " " << v;
            if (!driven) continue;
            EXPECT_EQ(ram_read16(r + sq::voice::sample), 0u);
            EXPECT_EQ(ram_read8(r + sq::voice::state), 0u);
            EXPECT_EQ(ram_read16(r + sq::voice::pitch), 0u);
            EXPECT_EQ(ram_read16(r + sq::voice::owner), 0xFFFFu);
            EXPECT_EQ(ram_read16(r + sq::voice::tone), 0xFFu);
            EXPECT_EQ(ram_read8(r + sq::voice::pan), 0x40u);
            EXPECT_EQ(spu_register(reg::voice(v) + reg::voice_start), 0x200u);
            EXPECT_EQ(spu_register(reg::voice(v) + reg::voice_adsr_low), 0x80FFu);
            EXPECT_EQ(spu_register(reg::voice(v) + reg::voice_adsr_high), 0x4000u);
        }
        // The closing tick keys off the driven voices above 15 (the high half
        // of the key-off mask is not cleared before it), then clears the masks.
        u32 high = c.count > 16 ? (1u << (c.count - 16)) - 1 : 0;
        EXPECT_EQ(writes_to(reg::key_off_hi), (std::vector<SpuWrite>{{reg::key_off_hi, u16(high)}})) << c.n;
        EXPECT_EQ(writes_to(reg::key_off), (std::vector<SpuWrite>{{reg::key_off, 0}})) << c.n;
        EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0u);
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0u);
    }
}

TEST(SeqReset, WritesTheDefaultsAndTheStartValues) {
    CpuContext* ctx = started();
    const u16 voice_defaults[8] = {0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800};
    for (u32 k = 0; k < 8; k++) ram_write16(sq::voice_defaults + 2 * k, voice_defaults[k]);
    for (u32 k = 0; k < 16; k++) ram_write16(sq::spu_control_defaults + 2 * k, u16(0x1000 + k));
    for (u32 a = sq::work_area; a < sq::work_area + 2048; a += 4) ram_write32(a, 0xAAAAAAAA);
    ram_write32(sq::busy, 1);
    ram_write32(sq::open_mask, 7);
    spu_writes_record();
    run(ctx, seq_reset_addr);
    std::vector<SpuWrite> expected;
    for (u32 v = 0; v < 24; v++)
        for (u32 k = 0; k < 8; k++) expected.push_back({reg::voice(v) + 2 * k, voice_defaults[k]});
    for (u32 k = 0; k < 16; k++) expected.push_back({0x180 + 2 * k, u16(0x1000 + k)});
    ASSERT_GE(spu_writes.size(), expected.size());
    EXPECT_EQ(std::vector<SpuWrite>(spu_writes.begin(), spu_writes.begin() + long(expected.size())), expected);
    for (u32 a = sq::work_area; a < sq::work_area + 2048; a += 4) ASSERT_EQ(ram_read32(a), 0u) << std::hex << a;
    EXPECT_EQ(ram_read32(sq::tick_rate), 60u);
    EXPECT_EQ(ram_read32(sq::open_mask), 0u);
    EXPECT_EQ(ram_read32(sq::busy), 0u);
    EXPECT_EQ(ram_read8(sq::voice_count), 24u);
}

TEST(SeqVoicesTick, WritesTheStagedAttributesOfAll24Voices) {
    CpuContext* ctx = sound_machine();
    ram_write8(sq::voice_count, 20);
    stage(16, sq::staging::flag_start, sq::staging::start, 0x200);
    stage(22, sq::staging::flag_pitch, sq::staging::pitch, 0x0800);  // above the voice count
    stage(3, sq::staging::flag_volume_r, sq::staging::volume_r, 0x1111);  // bit 1 alone: no write
    stage(4, sq::staging::flag_adsr2, sq::staging::adsr2, 0x2222);        // bit 5 alone: no write
    stage(5, sq::staging::flag_volume_l | sq::staging::flag_volume_r, sq::staging::volume_l, 0x0300);
    stage(5, 0, sq::staging::volume_r, 0x0400);
    stage(6, sq::staging::flag_adsr1, sq::staging::adsr1, 0x1234);
    stage(6, 0, sq::staging::adsr2, 0x5678);
    ram_write16(record(21) + sq::voice::level, 0x4444);  // not read back above the count
    spu_writes_record();
    run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(spu_register(reg::voice(16) + reg::voice_start), 0x200u);
    EXPECT_EQ(spu_register(reg::voice(22) + reg::voice_pitch), 0x0800u);
    EXPECT_EQ(spu_register(reg::voice(5) + reg::voice_volume_l), 0x0300u);
    EXPECT_EQ(spu_register(reg::voice(5) + reg::voice_volume_r), 0x0400u);
    EXPECT_EQ(spu_register(reg::voice(6) + reg::voice_adsr_low), 0x1234u);
    EXPECT_EQ(spu_register(reg::voice(6) + reg::voice_adsr_high), 0x5678u);
    for (u32 v : {3u, 4u})
        for (u32 off = 0; off < 16; off += 2) EXPECT_TRUE(writes_to(reg::voice(v) + off).empty()) << v;
    for (u32 v = 0; v < 24; v++) EXPECT_EQ(ram_read8(sq::voice_staging_flags + v), 0u) << v;
    EXPECT_EQ(ram_read16(record(21) + sq::voice::level), 0x4444u);
}

// A voice in both the key-on and key-off sets is only keyed off; the reverb
// set is written exactly and kept, the noise set written and cleared.
TEST(SeqVoicesTick, KeyOffsComeBeforeKeyOnsAndWinOverThem) {
    CpuContext* ctx = sound_machine();
    ram_write16(sq::voice_keyon_mask, 0x0006);
    ram_write16(sq::voice_keyon_mask + 2, 0x0001);
    ram_write16(sq::voice_keyoff_mask, 0x0004);
    ram_write16(sq::voice_reverb_mask + 2, 0x0080);
    ram_write16(sq::voice_noise_mask, 0x0002);
    spu_writes_record();
    run(ctx, seq_voices_tick_addr);
    std::vector<u32> offsets = spu_write_offsets();
    auto at = [&](u32 off) { return std::find(offsets.begin(), offsets.end(), off) - offsets.begin(); };
    EXPECT_LT(at(reg::key_off), at(reg::key_on));
    EXPECT_EQ(writes_to(reg::key_off), (std::vector<SpuWrite>{{reg::key_off, 0x0004}}));
    EXPECT_EQ(writes_to(reg::key_on), (std::vector<SpuWrite>{{reg::key_on, 0x0002}}));
    EXPECT_EQ(writes_to(reg::key_on_hi), (std::vector<SpuWrite>{{reg::key_on_hi, 0x0001}}));
    EXPECT_EQ(spu_register(reg::reverb_on_hi), 0x0080u);
    EXPECT_EQ(spu_register(reg::noise_on), 0x0002u);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0u);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0u);
    EXPECT_EQ(mask_of(sq::voice_noise_mask), 0u);
    EXPECT_EQ(mask_of(sq::voice_reverb_mask), 0x00800000u);
    run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(spu_register(reg::noise_on), 0u);
}

// A voice silent since its preparation is released by the first tick after
// which ring slots 0-14 all hold its bit: the 15th tick when prepared after
// the tick that used slot 15, the 16th after the one that used slot 14. A
// noise voice first gets its own noise bit cleared.
TEST(SeqVoicesTick, ReleasesVoicesSilentOnFifteenRingSlots) {
    struct Case {
        u32 last_slot, ticks;
        u8 state;
    };
    const Case cases[] = {{15, 15, 1}, {14, 16, 1}, {15, 15, 2}};
    for (const Case& c : cases) {
        CpuContext* ctx = sound_machine();
        ram_write32(sq::voice_silence_index, c.last_slot);
        for (u32 k = 0; k < 16; k++) ram_write32(sq::voice_silence_ring + 4 * k, 0xFFFFFF & ~(1u << 9));
        ram_write8(record(9) + sq::voice::state, c.state);
        for (u32 t = 1; t < c.ticks; t++) run(ctx, seq_voices_tick_addr);
        EXPECT_EQ(ram_read8(record(9) + sq::voice::state), c.state) << c.last_slot;
        call_trace_start();
        run(ctx, seq_voices_tick_addr);
        EXPECT_EQ(ram_read8(record(9) + sq::voice::state), 0u) << c.last_slot;
        std::vector<std::vector<u32>> noise_calls;
        for (const TracedCall& call : call_trace())
            if (call.target == 0x800959dc) noise_calls.push_back({call.a[0], call.a[1]});
        std::vector<std::vector<u32>> want = {{8, 0}};
        if (c.state == 2) want.insert(want.begin(), {0, 1u << 9});
        EXPECT_EQ(noise_calls, want) << int(c.state);
    }
    CpuContext* ctx = sound_machine();  // the release can be switched off
    ram_write8(sq::voice_release_scan_off, 1);
    ram_write8(record(9) + sq::voice::state, 1);
    for (u32 t = 0; t < 20; t++) run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(ram_read8(record(9) + sq::voice::state), 1u);
}

// The hook words are called with the voice in a0 for voices whose flags are
// set; a hook word of 0 is skipped.
TEST(SeqVoicesTick, CallsTheHooksOfFlaggedVoices) {
    CpuContext* ctx = sound_machine();
    std::vector<u32> hooked;
    seam_replace(0x80050000, [&](CpuContext* c) { hooked.push_back(c->r[4]); });
    ram_write32(sq::voice_hook_a, 0x80050000);
    ram_write32(sq::voice_hook_b, 0);
    ram_write16(record(2) + sq::voice::hook_a, 1);
    ram_write16(record(23) + sq::voice::hook_a, 0xFFFF);
    ram_write16(record(5) + sq::voice::hook_b, 1);
    run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(hooked, (std::vector<u32>{2, 23}));
    ram_write32(sq::voice_hook_b, 0x80050000);
    hooked.clear();
    run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(hooked, (std::vector<u32>{2, 5, 23}));
}

TEST(SeqVoicesReset, SilencesUnreservedVoicesAtOnce) {
    CpuContext* ctx = sound_machine();
    ram_write32(sq::reserved_voices, 1u << 4);
    for (u32 v : {3u, 4u}) {
        ram_write16(record(v) + sq::voice::age, 3);
        ram_write8(record(v) + sq::voice::state, 1);
        ram_write16(record(v) + sq::voice::owner, 0x0102);
        spu_write(ctx, spu_io + reg::voice(v) + reg::voice_volume_l, 0x3000);
    }
    run(ctx, seq_voices_reset_addr);
    EXPECT_EQ(ram_read16(record(3) + sq::voice::age), 24u);
    EXPECT_EQ(ram_read16(record(3) + sq::voice::owner), 0xFFu);
    EXPECT_EQ(ram_read16(record(3) + sq::voice::tone), 0xFFu);
    EXPECT_EQ(ram_read8(record(3) + sq::voice::state), 0u);
    EXPECT_EQ(spu_register(reg::voice(3) + reg::voice_volume_l), 0u);
    EXPECT_EQ(spu_register(reg::voice(3) + reg::voice_pitch), 0x1000u);
    EXPECT_EQ(ram_read16(record(4) + sq::voice::age), 3u);  // reserved: untouched
    EXPECT_EQ(ram_read8(record(4) + sq::voice::state), 1u);
    EXPECT_EQ(spu_register(reg::voice(4) + reg::voice_volume_l), 0x3000u);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0xFFFFFFu & ~(1u << 4));
}
