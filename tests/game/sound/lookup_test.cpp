// Bank and program selection, tone and sample look-up and note pitch; the
// single-voice key-off, reverb, volume and damper entries.
#include <gtest/gtest.h>

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_voices_tick.h"
#include "tests/game/sound/sound_machine.h"

using namespace sound_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;
constexpr u32 header = 0x80130000, programs = header + 32, tones = programs + 16 * 128;
constexpr u32 dest = 0x801f0400;

// Bank 5 open with its tables laid out by hand: program p's tone block is
// p + 1, tone t of block b has centre key 40 + b + t and bytes that tell it.
void bank5() {
    ram_write8(sq::bank_status + 5, 1);
    ram_write32(sq::bank_headers + 20, header);
    ram_write32(sq::bank_programs + 20, programs);
    ram_write32(sq::bank_tones + 20, tones);
    ram_write16(sq::programs_per_bank, 128);
    for (u32 p = 0; p < 8; p++) {
        ram_write32(programs + 16 * p + 8, p + 1);
        ram_write16(programs + 16 * p + 12, u16(0x100 + 2 * p));
        ram_write16(programs + 16 * p + 14, u16(0x101 + 2 * p));
    }
    for (u32 b = 0; b < 10; b++)
        for (u32 t = 0; t < 16; t++)
            for (u32 i = 0; i < 32; i++) ram_write8(tones + 512 * b + 32 * t + i, u8(i == 4 ? 40 + b + t : i == 5 ? 0 : b * 16 + t + i));
}

u32 pitch(CpuContext* ctx, u32 note, u32 fine, u32 centre, u32 centre_fine) {
    return run(ctx, seq_pitch_from_note_addr, note, fine, centre, centre_fine);
}

// (T1[s] x T2[r] >> 16) / 2^-e, rounded: the pitch for a semitone s, a fine
// step r and an octave e below the top.
u32 rounded(u32 s, u32 r, u32 down) {
    u32 p = (u32(semitone_factor(s)) * fine_factor(r)) >> 16;
    return (p + (1u << (down - 1))) >> down;
}

u32 mask_of(u32 m) { return ram_read16(m) | (ram_read16(m + 2) << 16); }

}  // namespace

TEST(SeqPitchFromNote, SemitonesFineTuneAndOctaves) {
    CpuContext* ctx = sound_machine();
    struct Case {
        const char* what;
        u32 note, fine, centre, centre_fine, pitch;
    };
    const Case cases[] = {
        {"centre key", 60, 0, 60, 0, 0x1000},
        {"octave up", 72, 0, 60, 0, 0x2000},
        {"octave down", 48, 0, 60, 0, 0x800},
        {"24 up", 84, 0, 60, 0, 0x3FFF},
        {"far up", 200, 0, 60, 0, 0x3FFF},
        {"fine carries a semitone", 60, 50, 60, 100, rounded(1, 22, 2)},
        {"fine -1 borrows", 60, minus_one, 60, 0, rounded(11, 127, 3)},
        {"one below", 59, 0, 60, 0, rounded(11, 0, 3)},
        {"centre bytes only", 60, 0, 0x13C, 0x100, 0x1000},
    };
    for (const Case& c : cases) EXPECT_EQ(pitch(ctx, c.note, c.fine, c.centre, c.centre_fine), c.pitch) << c.what;

    ram_write8(sq::note::key, 72);
    ram_write8(sq::note::centre_key, 60);
    ram_write8(sq::note::centre_fine, 0);
    EXPECT_EQ(run(ctx, seq_current_note_pitch_addr), 0x2000u);

    bank5();
    ram_write32(sq::current_tones, tones);
    ram_write8(sq::note::tone_block, 1);
    ram_write8(sq::note::tone, 2);  // centre key 43
    EXPECT_EQ(run(ctx, seq_tone_note_pitch_addr, 55, 0), 0x2000u);
    EXPECT_EQ(run(ctx, seq_tone_note_pitch_addr, 0x1002B, 0), 0x1000u);  // low 16 bits of the note
}

TEST(SeqBankProgramSelect, SelectsOpenBanksAndKeepsTheSelectionWhenRefused) {
    CpuContext* ctx = sound_machine();
    bank5();
    EXPECT_EQ(run(ctx, seq_bank_program_select_addr, 0x10005, 3), 0u);
    EXPECT_EQ(ram_read8(sq::note::bank), 5u);
    EXPECT_EQ(ram_read8(sq::note::program), 3u);
    EXPECT_EQ(ram_read8(sq::note::tone_block), 4u);
    EXPECT_EQ(ram_read32(sq::current_programs), programs);
    EXPECT_EQ(ram_read32(sq::current_header), header);
    EXPECT_EQ(ram_read32(sq::current_tones), tones);
    ram_write16(sq::programs_per_bank, 64);
    const std::pair<u32, u32> refused[] = {{16, 0}, {4, 0}, {5, 64}, {0x8005, 0}};
    for (auto [bank, program] : refused) {
        EXPECT_EQ(run(ctx, seq_bank_program_select_addr, bank, program), minus_one) << bank << " " << program;
        EXPECT_EQ(ram_read8(sq::note::program), 3u);
        EXPECT_EQ(ram_read8(sq::note::tone_block), 4u);
    }
}

TEST(SeqToneAttrGet, CopiesTheToneAndRefusesBanksNotOpen) {
    CpuContext* ctx = sound_machine();
    bank5();
    for (u32 i = 0; i < 24; i++) ram_write8(dest + i, 0xEE);
    EXPECT_EQ(run(ctx, seq_tone_attr_get_addr, 5, 2, 7, dest), 0u);
    u32 src = tones + 512 * 3 + 32 * 7;
    for (u32 i = 0; i < 24; i++) {
        u8 want = i == 14 || i == 15 ? 0xEE : ram_read8(src + i);
        EXPECT_EQ(ram_read8(dest + i), want) << i;
    }
    // A program the selection refuses: the tone of the program selected before.
    EXPECT_EQ(run(ctx, seq_tone_attr_get_addr, 5, 200, 1, dest), 0u);
    EXPECT_EQ(ram_read8(dest + 4), 40u + 3 + 1);

    // Not open: banks 4, -1 and 0x20 (whose status bytes, were they read past
    // the 16, would say 1) change nothing.
    ram_write8(sq::bank_status - 1, 1);
    ram_write8(sq::bank_status + 0x20, 1);
    for (u32 bank : {4u, 0xFFFFu, 0x20u}) {
        for (u32 i = 0; i < 24; i++) ram_write8(dest + i, 0x11);
        EXPECT_EQ(run(ctx, seq_tone_attr_get_addr, bank, 0, 0, dest), minus_one) << bank;
        for (u32 i = 0; i < 24; i++) ASSERT_EQ(ram_read8(dest + i), 0x11u) << bank;
    }
}

TEST(SeqSampleAddrGet, ReadsTheProgramTableHalfwordOfTheSample) {
    CpuContext* ctx = sound_machine();
    bank5();
    const std::pair<u32, u32> cases[] = {{1, 0x100 * 8}, {2, 0x101 * 8}, {3, 0x102 * 8}, {0, 0x101 * 8}, {6, 0x105 * 8}};
    for (auto [n, addr] : cases) EXPECT_EQ(run(ctx, seq_sample_addr_get_addr, 5, n), addr) << n;
    EXPECT_EQ(run(ctx, seq_sample_addr_get_addr, 4, 1), minus_one);
}

TEST(SeqVoiceKeyOff, KeysOffOneVoiceUnderTheBusyWord) {
    struct Case {
        u32 voice, result, keyoff;
    };
    const Case cases[] = {{23, 0, 0x800000}, {15, 0, 0x8000}, {24, minus_one, 0}, {0xFFFF, minus_one, 0}, {0x10005, 0, 0x20}};
    for (const Case& c : cases) {
        CpuContext* ctx = sound_machine();
        ram_write16(sq::voice_keyon_mask, 0xFFFF);
        ram_write16(sq::voice_keyon_mask + 2, 0xFF);
        u32 r = sq::voice::record(c.voice & 0xFFFF);
        if (c.result == 0) {
            ram_write8(r + sq::voice::state, 1);
            ram_write16(r + sq::voice::pitch, 0x1234);
            ram_write16(r + sq::voice::sample, 3);
        }
        EXPECT_EQ(run(ctx, seq_voice_key_off_addr, c.voice), c.result) << c.voice;
        EXPECT_EQ(ram_read32(sq::busy), 0u);
        EXPECT_EQ(mask_of(sq::voice_keyoff_mask), c.keyoff) << c.voice;
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0xFFFFFFu & ~c.keyoff) << c.voice;
        if (c.result == 0) {
            EXPECT_EQ(ram_read8(r + sq::voice::state), 0u);
            EXPECT_EQ(ram_read16(r + sq::voice::pitch), 0u);
            EXPECT_EQ(ram_read16(r + sq::voice::sample), 0u);
        }
    }
    CpuContext* ctx = sound_machine();
    ram_write32(sq::busy, 1);
    EXPECT_EQ(run(ctx, seq_voice_key_off_addr, 3), minus_one);
    EXPECT_EQ(ram_read32(sq::busy), 1u);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0u);
}

TEST(SeqReverb, TypeDepthAndTheMasterSwitch) {
    CpuContext* ctx = sound_machine();
    run(ctx, seq_reverb_on_addr);
    EXPECT_EQ(spu_register(reg::control) & reg::control_reverb_master, reg::control_reverb_master);
    EXPECT_EQ(run(ctx, seq_reverb_type_set_addr, u32(-3)), 3u);
    EXPECT_EQ(ram_read32(sq::reverb::type), 0x103u);
    EXPECT_EQ(ram_read32(sq::reverb::mask), 1u);
    EXPECT_EQ(run(ctx, seq_reverb_type_get_addr), 0x103u);
    EXPECT_EQ(ram_read32(reverb_state::type), 3u);  // applied by the chip library
    EXPECT_NE(spu_register(reg::control) & reg::control_reverb_master, 0u);

    EXPECT_EQ(run(ctx, seq_reverb_type_set_addr, 10), minus_one);
    EXPECT_EQ(run(ctx, seq_reverb_type_set_addr, 0x8000), minus_one);
    EXPECT_EQ(ram_read32(sq::reverb::type), 0x103u);

    EXPECT_EQ(run(ctx, seq_reverb_type_set_addr, 0), 0u);
    EXPECT_EQ(ram_read32(sq::reverb::type), 0u);
    EXPECT_EQ(spu_register(reg::control) & reg::control_reverb_master, 0u);

    struct Case {
        u32 left, right, depth_l, depth_r;
    };
    const Case cases[] = {{127, 0, 0x7FFF, 0}, {64, 1, 16512, 258}, {minus_one, u32(-127), u32(-258) & 0xFFFF, 0x8001}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(ctx, seq_reverb_depth_set_addr, c.left, c.right), 0u);
        EXPECT_EQ(ram_read32(sq::reverb::mask), 6u);
        EXPECT_EQ(ram_read16(sq::reverb::depth_l), c.depth_l);
        EXPECT_EQ(ram_read16(sq::reverb::depth_r), c.depth_r);
    }
}

TEST(SeqVoiceVolume, StagedVolumesReachTheRegistersAndReadBack) {
    CpuContext* ctx = sound_machine();
    EXPECT_EQ(run(ctx, seq_voice_volume_set_addr, 6, 127, 64), 0u);
    EXPECT_EQ(ram_read16(sq::staging::record(6) + 0), 16383u);
    EXPECT_EQ(ram_read16(sq::staging::record(6) + 2), 8256u);
    EXPECT_EQ(ram_read8(sq::voice_staging_flags + 6), 3u);
    run(ctx, seq_voices_tick_addr);
    EXPECT_EQ(spu_register(reg::voice(6) + reg::voice_volume_l), 16383u);
    EXPECT_EQ(spu_register(reg::voice(6) + reg::voice_volume_r), 8256u);

    constexpr u32 left = 0x801f0500, right = 0x801f0502;
    EXPECT_EQ(run(ctx, seq_voice_volume_get_addr, 6, left, right), 0u);
    EXPECT_EQ(ram_read16(left), 127u);
    EXPECT_EQ(ram_read16(right), 64u);
    EXPECT_EQ(run(ctx, seq_voice_volume_read_addr, 0x10006, left, right), 0u);
    EXPECT_EQ(ram_read16(left), 16383u);
    EXPECT_EQ(ram_read16(right), 8256u);

    EXPECT_EQ(run(ctx, seq_voice_volume_set_raw_addr, 7, 0x9234, 0x0100), 0u);
    EXPECT_EQ(ram_read16(sq::staging::record(7) + 0), 0x9234u);  // not masked
    EXPECT_EQ(ram_read16(sq::staging::record(7) + 2), 0x0100u);
    for (u32 entry : {seq_voice_volume_set_addr, seq_voice_volume_set_raw_addr, seq_voice_volume_get_addr,
                      seq_voice_volume_read_addr})
        EXPECT_EQ(run(ctx, entry, 24, left, right), minus_one) << std::hex << entry;
    EXPECT_EQ(ram_read8(sq::voice_staging_flags + 24 - 24 + 8), 0u);

    run(ctx, seq_damper_on_addr);
    EXPECT_EQ(ram_read16(sq::damper), 2u);
    run(ctx, seq_damper_off_addr);
    EXPECT_EQ(ram_read16(sq::damper), 0u);
}
