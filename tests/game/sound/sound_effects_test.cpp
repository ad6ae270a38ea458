// Sound effects by id on the real SPU: the voices an effect takes, what is
// staged for them, the volumes from the effects level and from a position,
// re-levelling and re-pitching, key-off by mask, and what the next voice
// tick makes the SPU play.
#include <gtest/gtest.h>

#include "game/sound/seq_voices_tick.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_effects.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/call_trace.h"

using namespace sound_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;
constexpr u32 position = 0x801f0200;
constexpr u32 bit31 = 0x80000000, bit30 = 0x40000000;

u32 record(u32 v) { return sq::voice::record(v); }
u32 staged(u32 v, u32 field) { return ram_read16(sq::staging::record(v) + field); }
u32 flags(u32 v) { return ram_read8(sq::voice_staging_flags + v); }
u32 mask_of(u32 m) { return ram_read16(m) | (ram_read16(m + 2) << 16); }

// Tones 0-3 of program 0: centre keys 60, 48, 72, 60 and envelopes told apart.
BankFile effects_bank() {
    BankFile b;
    std::vector<Tone> tones(4);
    const u8 centres[4] = {60, 48, 72, 60};
    for (u32 t = 0; t < 4; t++) {
        tones[t].centre = centres[t];
        tones[t].adsr1 = u16(0x00F0 + t);
    }
    b.programs = {tones, {Tone{}}};
    b.samples = {looped_sine_blocks()};
    return b;
}

struct Effects {
    CpuContext* ctx = sound_machine();
    Disc disc;
    Heap heap;
    Effects() {
        disc_and_heap_install(disc, heap);
        disc.files["EFFECTS.VAB"] = bank_file(effects_bank());
        ram_write32(sq::effects_bank_id, run(ctx, sound_bank_file_load_addr, name("EFFECTS.VAB"), sq::effects_bank_block));
        EXPECT_EQ(ram_read32(sq::effects_bank_id), 0u);
        run(ctx, seq_voices_tick_addr);  // the voices' levels read back once
    }
    void row(u32 id, u32 word, u8 note) {
        ram_write32(sq::effect_rows + 8 * id, word);
        ram_write8(sq::effect_rows + 8 * id + 4, note);
    }
    // Every voice playing at this priority except the free ones listed.
    void all_busy(s16 priority, std::vector<u32> free = {}) {
        for (u32 v = 0; v < 24; v++) {
            bool f = std::find(free.begin(), free.end(), v) != free.end();
            ram_write8(record(v) + sq::voice::state, f ? 0 : 1);
            ram_write16(record(v) + sq::voice::level, f ? 0 : 0x100);
            ram_write16(record(v) + sq::voice::priority, u16(priority));
        }
    }
    u32 pitch_at_centre(s32 semitones) {
        return run(ctx, 0x800918c8, u32(60 + semitones), 0, 60, 0);  // seq_pitch_from_note
    }
};

}  // namespace

TEST(SoundPlay, LowestVoicesTakeTheLowestTonesAndAreStagedForTheTick) {
    Effects m;
    m.row(5, 0x0005, 60);  // tones 0 and 2 of program 0
    m.all_busy(10, {3, 7});
    u32 mask = run(m.ctx, sound_play_addr, 5, 0x2000, 0);
    EXPECT_EQ(mask, 0x88u);
    EXPECT_EQ(ram_read32(sq::busy), 0u);

    struct Expect {
        u32 voice, tone, centre, pitch;
    };
    const Expect expect[] = {{3, 0, 60, m.pitch_at_centre(0)}, {7, 2, 72, m.pitch_at_centre(-12)}};
    EXPECT_EQ(expect[0].pitch, 0x1000u);
    EXPECT_EQ(expect[1].pitch, 0x800u);
    u32 sine = ram_read16(heap_base + 32 + 12);  // sample 1, 8-byte units
    for (const Expect& e : expect) {
        u32 r = record(e.voice);
        EXPECT_EQ(ram_read16(r + sq::voice::tone), e.tone);
        EXPECT_EQ(ram_read16(r + sq::voice::key), e.centre);
        EXPECT_EQ(ram_read16(r + sq::voice::pitch), e.pitch);
        EXPECT_EQ(ram_read16(r + sq::voice::owner), 33u);
        EXPECT_EQ(ram_read16(r + sq::voice::sample), 1u);
        EXPECT_EQ(ram_read16(sq::effect_pitches + 2 * e.voice), e.pitch);
        EXPECT_EQ(flags(e.voice), 0x3Fu);
        EXPECT_EQ(staged(e.voice, sq::staging::volume_l), 0x2000u);
        EXPECT_EQ(staged(e.voice, sq::staging::volume_r), 0x2000u);
        EXPECT_EQ(staged(e.voice, sq::staging::pitch), e.pitch);
        EXPECT_EQ(staged(e.voice, sq::staging::start), sine);
        EXPECT_EQ(staged(e.voice, sq::staging::adsr1), 0x00F0u + e.tone);
        EXPECT_EQ(staged(e.voice, sq::staging::adsr2), 0x1F00u);
    }
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0x88u);
    EXPECT_EQ(mask_of(sq::voice_reverb_mask), 0x88u);
}

TEST(SoundPlay, VolumesScaleByTheEffectsLevel) {
    struct Case {
        u16 level;
        u32 volume, left;
    };
    const Case cases[] = {{0x4000, 0x2000, 0x2000}, {0x2000, 0x3FFF, 0x1FFF}, {0x4000, 0, 0}, {0x4000, 0xFFFFF000, 0x7000}};
    for (const Case& c : cases) {
        Effects m;
        m.row(1, 0x0001, 60);
        ram_write16(sq::effects_level, c.level);
        EXPECT_EQ(run(m.ctx, sound_play_addr, 1, c.volume, 0), 1u);
        EXPECT_EQ(staged(0, sq::staging::volume_l), c.left) << c.volume;
        EXPECT_EQ(staged(0, sq::staging::volume_r), c.left) << c.volume;
    }
    Effects m;
    m.row(2, 0x0001, 60);
    EXPECT_EQ(run(m.ctx, sound_play_lr_addr, 2, 0x3FFF, 0x1000, 0), 1u);
    EXPECT_EQ(staged(0, sq::staging::volume_l), 0x3FFFu);
    EXPECT_EQ(staged(0, sq::staging::volume_r), 0x1000u);
}

// A tone mask of 1 plays tone 0 on one voice; 0 takes one voice and keys it
// on with what it last had staged (nothing new).
TEST(SoundPlay, ToneMasksZeroAndOneTakeOneVoice) {
    Effects m;
    m.row(1, 0x0001, 72);
    m.row(0, 0x0000, 72);
    EXPECT_EQ(run(m.ctx, sound_play_addr, 1, 0x2000, 0), 1u);
    EXPECT_EQ(staged(0, sq::staging::pitch), 0x2000u);
    m.all_busy(10, {4});
    EXPECT_EQ(run(m.ctx, sound_play_addr, 0, 0x2000, 0), 0x10u);
    EXPECT_EQ(flags(4), 0u);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0x11u);
}

// Spread s draws random_next(2s) and plays the note r - s away; spread 0 draws nothing.
TEST(SoundPlay, SpreadMovesTheNoteByADraw) {
    Effects m;
    m.row(1, 0x0001, 60);
    std::vector<u32> asked;
    u32 draw = 0;
    seam_replace(0x80066570, [&](CpuContext* c) {
        asked.push_back(c->r[4]);
        c->r[2] = draw;
    });
    run(m.ctx, sound_play_addr, 1, 0x2000, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ram_read16(sq::effect_pitches), 0x1000u);
    const std::pair<u32, s32> draws[] = {{0, -3}, {5, 2}, {3, 0}};
    for (auto [r, semitones] : draws) {
        draw = r;
        u32 mask = run(m.ctx, sound_play_addr, 1, 0x2000, 3);
        u32 v = u32(__builtin_ctz(mask));
        EXPECT_EQ(ram_read16(sq::effect_pitches + 2 * v), m.pitch_at_centre(semitones)) << r;
    }
    EXPECT_EQ(asked, (std::vector<u32>{6, 6, 6}));
}

// Bit 31 of the sound word asks for priority 127 and may steal voices up to
// it; without it only voices of priority 0 or below are taken.
TEST(SoundPlay, ThePriorityBitStealsBusyVoices) {
    Effects m;
    m.row(1, 0x0001, 60);
    m.row(2, bit31 | 0x0001, 60);
    m.all_busy(100);
    ram_write16(record(9) + sq::voice::level, 0x10);  // the quietest
    EXPECT_EQ(run(m.ctx, sound_play_addr, 1, 0x2000, 0), minus_one);
    EXPECT_EQ(ram_read32(sq::busy), 0u);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0u);
    EXPECT_EQ(run(m.ctx, sound_play_addr, 2, 0x2000, 0), 0x200u);
    EXPECT_EQ(ram_read16(record(9) + sq::voice::priority), 127u);
}

// The second bank released (-1): the voices are still taken and keyed on, but
// staged at volume 0 so that nothing sounds from address 0xffff x 8.
TEST(SoundPlay, AVoiceOfABankNotOpenIsSilent) {
    Effects m;
    m.row(3, bit30 | 0x0005, 60);
    u32 mask = run(m.ctx, sound_play_addr, 3, 0x2000, 0);
    EXPECT_EQ(mask, 0x3u);
    for (u32 v : {0u, 1u}) {
        EXPECT_EQ(flags(v) & 0x3, 0x3u);
        EXPECT_EQ(staged(v, sq::staging::volume_l), 0u);
        EXPECT_EQ(staged(v, sq::staging::volume_r), 0u);
        EXPECT_EQ(staged(v, sq::staging::start), 0xFFFFu);
        EXPECT_EQ(ram_read16(record(v) + sq::voice::tone_block), 0xFFFFu);
    }
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0x3u);
    run(m.ctx, seq_voices_tick_addr);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_volume_l), 0u);
    EXPECT_EQ(rms(played(m.ctx, 0.05), 0), 0.0);
}

TEST(SoundPlay, TheRowNoteIsUnsignedAndNegativeIdsPlayNothing) {
    Effects m;
    m.row(1, 0x0001, 200);
    EXPECT_EQ(run(m.ctx, sound_play_addr, 1, 0x2000, 0), 1u);
    EXPECT_EQ(staged(0, sq::staging::pitch), 0x3FFFu);  // far above the centre, not below

    std::vector<u8> before;
    for (u32 a = sq::voice_keyon_mask; a < sq::voice_keyon_mask + 0x900; a++) before.push_back(ram_read8(a));
    bool asked = false;
    seam_replace(0x80067e9c, [&](CpuContext*) { asked = true; });
    EXPECT_EQ(run(m.ctx, sound_play_addr, minus_one, 0x2000, 0), 0u);
    EXPECT_EQ(run(m.ctx, sound_play_lr_addr, 0x80000000, 0x2000, 0x2000, 0), 0u);
    EXPECT_EQ(run(m.ctx, sound_play_at_addr, minus_one, position, 0), 0u);
    EXPECT_FALSE(asked);
    for (u32 a = sq::voice_keyon_mask; a < sq::voice_keyon_mask + 0x900; a++)
        ASSERT_EQ(ram_read8(a), before[a - sq::voice_keyon_mask]) << std::hex << a;
}

// The level pair from the listener: bits 0-11 left (negated for a source
// behind), bits 16-27 right, each x effects level >> 12.
TEST(SoundPlayAt, VolumesFromTheAttenuation) {
    struct Case {
        const char* what;
        u32 attenuation, left, right;
    };
    const Case cases[] = {
        {"within 256 units", 0x0FFF0FFF, 16380, 16380},
        {"behind", 0x84000800, (0x8000 - 0x2000) & 0x7FFF, 0x1000},
        {"out of range", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Effects m;
        m.row(1, 0x0001, 60);
        std::vector<u32> args;
        seam_replace(0x80067e9c, [&](CpuContext* x) {
            args = {x->r[4], x->r[5], x->r[6]};
            x->r[2] = c.attenuation;
        });
        EXPECT_EQ(run(m.ctx, sound_play_at_addr, 1, position, 0), 1u) << c.what;
        EXPECT_EQ(args, (std::vector<u32>{position, 256, 12000})) << c.what;
        EXPECT_EQ(staged(0, sq::staging::volume_l), c.left) << c.what;
        EXPECT_EQ(staged(0, sq::staging::volume_r), c.right) << c.what;
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 1u) << c.what;
    }
}

// Re-pitching bends from the start pitch: away lowers, nearer raises, at most
// to one and a half times the start pitch; 0 stages the volumes only.
TEST(SoundUpdateAt, RelevelsAndRepitchesTheMaskVoices) {
    struct Case {
        u32 change, pitch, flags;
    };
    const Case cases[] = {{0, 0, 0x03}, {4096, 0x800, 0x07}, {u32(-8192), 0x2000, 0x07}, {u32(-16384), 0x1800, 0x07}};
    for (const Case& c : cases) {
        Effects m;
        seam_replace(0x80067e9c, [](CpuContext* x) { x->r[2] = 0x0FFF0800; });
        ram_write16(sq::effect_pitches + 2 * 0, 0x1000);
        ram_write16(sq::effect_pitches + 2 * 23, 0x1000);
        run(m.ctx, sound_update_at_addr, 0xFF800001, position, c.change);  // bits 24-31 ignored
        for (u32 v = 0; v < 24; v++) {
            u32 want = v == 0 || v == 23 ? c.flags : 0;
            ASSERT_EQ(flags(v), want) << v << " " << s32(c.change);
        }
        EXPECT_EQ(staged(23, sq::staging::volume_l), 0x2000u);
        EXPECT_EQ(staged(23, sq::staging::volume_r), 16380u);
        if (c.flags & 4) EXPECT_EQ(staged(23, sq::staging::pitch), c.pitch) << s32(c.change);
        EXPECT_EQ(ram_read16(sq::effect_pitches), 0x1000u);  // the start pitch is kept
    }
    Effects m;
    bool asked = false;
    seam_replace(0x80067e9c, [&](CpuContext*) { asked = true; });
    run(m.ctx, sound_update_at_addr, 0, position, 0);
    EXPECT_FALSE(asked);
}

TEST(SoundVoicesKeyOff, KeysOffTheMaskVoices) {
    struct Case {
        u32 mask, keyoff;
    };
    const Case cases[] = {{minus_one, 0xFFFFFF}, {0xFF000000, 0}, {0x01800001, 0x800001}, {0, 0}};
    for (const Case& c : cases) {
        Effects m;
        ram_write16(sq::voice_keyon_mask, 0xFFFF);
        run(m.ctx, sound_voices_key_off_addr, c.mask);
        EXPECT_EQ(mask_of(sq::voice_keyoff_mask) & 0xFFFFFF, c.keyoff) << std::hex << c.mask;
        EXPECT_EQ(ram_read16(sq::voice_keyon_mask), 0xFFFF & ~c.keyoff) << std::hex << c.mask;
    }
    Effects m;  // while the library is busy every key-off is refused
    ram_write32(sq::busy, 1);
    run(m.ctx, sound_voices_key_off_addr, minus_one);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0u);
    EXPECT_EQ(ram_read32(sq::busy), 1u);
}

// The whole road: the play stages, the next tick writes the SPU, the SPU
// plays the sine at the note's frequency and the two volumes; a key-off and
// the next tick silence it.
TEST(SoundPlayTruth, TheNextTickPlaysTheEffectAndTheKeyOffSilencesIt) {
    Effects m;
    m.row(1, 0x0001, 72);  // an octave above the centre key
    u32 mask = run(m.ctx, sound_play_lr_addr, 1, 0x3FFF, 0x1000, 0);
    ASSERT_EQ(mask, 1u);
    EXPECT_EQ(rms(played(m.ctx, 0.02), 0), 0.0);  // nothing before the tick

    spu_writes_record();
    run(m.ctx, seq_voices_tick_addr);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_pitch), 0x2000u);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_volume_l), 0x3FFFu);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_volume_r), 0x1000u);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_start), ram_read16(heap_base + 32 + 12));
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_adsr_low), 0x00F0u);
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_adsr_high), 0x1F00u);
    EXPECT_EQ(spu_register(reg::reverb_on), 1u);
    std::vector<u32> offsets = spu_write_offsets();
    auto at = [&](u32 off) { return std::find(offsets.begin(), offsets.end(), off) - offsets.begin(); };
    EXPECT_LT(at(reg::voice(0) + reg::voice_pitch), at(reg::key_on));  // attributes before the key-on

    std::vector<s16> out = played(m.ctx, 0.5);
    double expected = 2 * 44100.0 / sine_period;  // pitch 0x2000: twice the sample rate
    EXPECT_NEAR(periods_per_second(out), expected, expected * 0.01);
    double left = rms(out, 0), right = rms(out, 1);
    EXPECT_GT(right, 500.0);
    EXPECT_NEAR(left / right, double(0x3FFF) / 0x1000, 0.1);

    run(m.ctx, sound_voices_key_off_addr, mask);
    run(m.ctx, seq_voices_tick_addr);
    played(m.ctx, 0.05);  // the release
    EXPECT_EQ(rms(played(m.ctx, 0.05), 0), 0.0);
    EXPECT_EQ(rms(played(m.ctx, 0.05), 1), 0.0);
}

// The voice start's calls in order: the draw, the lock, the allocation, the
// program's tone block, per voice the tone, its pitch, the voice record, the
// sample address and the staging, then one key-on and one reverb request for
// the whole mask and the unlock.
TEST(SoundVoiceStart, CallsInOrder) {
    Effects m;
    m.row(1, 0x0005, 60);
    seam_replace(0x80066570, [](CpuContext* c) { c->r[2] = 1; });
    call_trace_start();
    EXPECT_EQ(run(m.ctx, sound_play_addr, 1, 0x2000, 2), 0x3u);
    std::vector<u32> targets;
    for (auto [target, ra] : call_trace_returns())
        if (target != sound_play_addr && target != 0x800935ec) targets.push_back(target);  // less the selects inside
    const std::vector<u32> per_voice = {0x8008f9fc, 0x800918c8, 0x80094134, 0x8008fc3c, 0x80093ed8};
    std::vector<u32> want = {sound_voice_start_addr, 0x80066570, 0x80094544, 0x8009426c, 0x800940d4};
    for (int v = 0; v < 2; v++) want.insert(want.end(), per_voice.begin(), per_voice.end());
    want.insert(want.end(), {0x80093d3c, 0x80093e08, 0x80094570});
    EXPECT_EQ(targets, want);
    EXPECT_EQ(ram_read16(sq::effect_pitches), m.pitch_at_centre(-1));  // note 60 + 1 - 2
}
