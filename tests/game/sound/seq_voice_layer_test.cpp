// The voice layer under the note handlers, on the sequencer machine: the
// volume formula in its three routines, voice choice and stealing, tones for
// a key, pitch bend, release by sequence, the key-on preparation with the
// damper, the noise start and the direct start; then a chord played through
// the dispatcher and the voice tick to the SPU's output.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_notes.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_voice_choose.h"
#include "game/sound/seq_voice_start.h"
#include "game/sound/seq_volume.h"
#include "tests/game/sound/seq_machine.h"
#include "tests/support/call_trace.h"

using namespace seq_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;
namespace vr = sq::voice;

// The current note as a note on leaves it before the key on: program 0's
// tone on voice v, every volume 127 and every pan 64 unless changed.
void current_note(u32 v, u32 owner) {
    ram_write16(sq::note::voice, u16(v));
    ram_write16(sq::note::owner, u16(owner));
    ram_write8(sq::note::volume, 127);
    ram_write8(sq::note::program_volume, 127);
    ram_write8(sq::note::tone_volume, 127);
    ram_write8(sq::note::pan, 64);
    ram_write8(sq::note::program_pan, 64);
    ram_write8(sq::note::tone_pan, 64);
    ram_write8(sq::note::tone_mode, 0);
}

// A sounding voice of handle 0 playing program p of bank 0.
void sounding(u32 v, u32 program, u32 velocity = 127, u32 owner = 0) {
    u32 r = record_at(v);
    ram_write8(r + vr::state, 1);
    ram_write16(r + vr::owner, u16(owner));
    ram_write16(r + vr::bank, 0);
    ram_write16(r + vr::program, u16(program));
    ram_write16(r + vr::tone_block, u16(program));
    ram_write16(r + vr::tone, 0);
    ram_write16(r + vr::velocity, u16(velocity));
    ram_write16(r + vr::channel, 0);
    ram_write8(r + vr::pan, 64);
    ram_write16(r + vr::key, 60);
}

}  // namespace

// Every input at 127 gives 16383 for a direct note and through the curve for
// a sequence's note; a volume pair of 64 gives 8256 before the curve, 4160
// after. A pan of 0 at any stage silences the right, 127 the left; 63 and 64
// change nothing.
TEST(SeqVoiceKeyOn, VolumeFormula) {
    struct Case {
        u32 owner, pair;
        u32 note_pan, program_pan, tone_pan;
        u32 l, r;
    };
    const Case cases[] = {
        {33, 127, 64, 64, 64, 16383, 16383}, {0, 127, 64, 64, 64, 16383, 16383}, {0, 64, 64, 64, 64, 4160, 4160},
        {33, 64, 64, 64, 64, 16383, 16383},  // the pair is not read for a direct note
        {33, 127, 0, 64, 64, 16383, 0},      {33, 127, 64, 0, 64, 16383, 0},      {33, 127, 64, 64, 0, 16383, 0},
        {33, 127, 127, 64, 64, 0, 16383},    {33, 127, 63, 63, 63, 16383, 16383}, {33, 127, 32, 64, 64, 16383, 8321},
    };
    for (const Case& c : cases) {
        Sequencer m;
        run(m.ctx, seq_bank_program_select_addr, 0, 0);
        current_note(5, c.owner);
        ram_write8(sq::note::pan, u8(c.note_pan));
        ram_write8(sq::note::program_pan, u8(c.program_pan));
        ram_write8(sq::note::tone_pan, u8(c.tone_pan));
        ram_write16(record0 + rec::volume_l, u16(c.pair));
        ram_write16(record0 + rec::volume_r, u16(c.pair));
        run(m.ctx, seq_voice_key_on_addr, 0, 0x1234);
        EXPECT_EQ(staged(5, sq::staging::volume_l), c.l) << c.owner << " " << c.pair << " " << c.note_pan;
        EXPECT_EQ(staged(5, sq::staging::volume_r), c.r) << c.owner << " " << c.pair << " " << c.note_pan;
        EXPECT_EQ(staged(5, sq::staging::pitch), 0x1234u);
        EXPECT_EQ(ram_read16(record_at(5) + vr::pitch), 0x1234u);
        EXPECT_EQ(flags(5), 7u);
    }
}

// The key on sets its voice in the key-on set, takes every voice of the
// key-on set out of the key-off set, clears its noise bit and sets or clears
// its reverb bit by the tone's mode.
TEST(SeqVoiceKeyOn, Masks) {
    Sequencer m;
    ram_write16(sq::voice_keyon_mask, 1u << 2);
    ram_write16(sq::voice_keyoff_mask, (1u << 2) | (1u << 3));
    ram_write16(sq::voice_keyoff_mask + 2, 1u << 1);
    ram_write16(sq::voice_noise_mask + 2, (1u << 1) | 1u);
    ram_write16(sq::voice_reverb_mask + 2, 1u << 1);
    current_note(17, 33);
    run(m.ctx, seq_voice_key_on_addr, 0, 0x1000);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), (1u << 2) | (1u << 17));
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u << 3);
    EXPECT_EQ(mask_of(sq::voice_noise_mask), 1u << 16);
    EXPECT_EQ(mask_of(sq::voice_reverb_mask), 0u);
    current_note(4, 33);
    ram_write8(sq::note::tone_mode, 4);
    run(m.ctx, seq_voice_key_on_addr, 0, 0x1000);
    EXPECT_EQ(mask_of(sq::voice_reverb_mask), 1u << 4);
}

// The sequence volume pair is clamped and applied to the sequence's voices of
// its current bank; reserved voices, other owners and voices started with an
// old bank are left alone.
TEST(SeqVolumeApply, StoresThePairAndRelevelsTheSequencesVoices) {
    struct Case {
        u32 l, r, stored_l, stored_r;
    };
    const Case cases[] = {{64, 64, 64, 64}, {200, 0xFFFF, 127, 127}, {126, 127, 126, 127}};
    for (const Case& c : cases) {
        Sequencer m;
        sounding(0, 0);
        sounding(1, 0);
        sounding(2, 0, 127, 33);
        sounding(3, 0);
        ram_write16(record_at(3) + vr::bank, 1);  // started with another bank
        ram_write32(sq::reserved_voices, 1u << 1);
        EXPECT_EQ(run(m.ctx, seq_volume_apply_addr, 0, c.l, c.r), 0u);
        EXPECT_EQ(ram_read16(record0 + rec::volume_l), c.stored_l);
        EXPECT_EQ(ram_read16(record0 + rec::volume_r), c.stored_r);
        u32 expect_l = c.stored_l == 64 ? 4160 : c.stored_l == 127 ? 16383 : (16383 * 126 / 127) * (16383 * 126 / 127) / 16383;
        EXPECT_EQ(staged(0, sq::staging::volume_l), expect_l) << c.l;
        EXPECT_EQ(flags(0), 3u);
        for (u32 v : {1u, 2u, 3u}) EXPECT_EQ(flags(v), 0u) << v;
    }
    Sequencer m;
    ram_write16(record0 + rec::volume_l, 40);
    ram_write16(record0 + rec::volume_r, 90);
    const u32 pair = 0x801f0300;
    EXPECT_EQ(run(m.ctx, seq_volume_get_addr, 0, pair, pair + 2), 0u);
    EXPECT_EQ(ram_read16(pair), 40u);
    EXPECT_EQ(ram_read16(pair + 2), 90u);
    EXPECT_EQ(run(m.ctx, seq_volume_left_get_addr, 0), 40u);
    EXPECT_EQ(run(m.ctx, seq_volume_right_get_addr, 0), 90u);
}

// A channel volume of 0 counts as 1; the pan handler on a channel whose
// stored volume is 0 leaves 1 there when a voice of the program sounds.
TEST(SeqProgramVolumeApply, ZeroVolumeCountsAsOne) {
    Sequencer m;
    sounding(0, 0, 127);
    ram_write16(record0 + rec::channel_volume, 0);
    stream({0xB0, 10, 64, 0x00});
    m.dispatch();
    EXPECT_EQ(ram_read16(record0 + rec::channel_volume), 1u);
    // 127 x 1 / 127 = 1: a velocity term of 1.
    u32 a = 127 * 16383 * 1 / 16129, v = a * 127 * 127 / 16129;
    EXPECT_EQ(staged(0, sq::staging::volume_l), v * v / 16383);
    EXPECT_EQ(flags(0), 3u);

    Sequencer none;  // no matching voice: nothing stored
    ram_write16(record0 + rec::channel_volume, 0);
    stream({0xB0, 10, 64, 0x00});
    none.dispatch();
    EXPECT_EQ(ram_read16(record0 + rec::channel_volume), 0u);
    EXPECT_EQ(none.call(seq_program_volume_apply_addr, {0, 0, 0, 0}, {0}), 0u);
}

// Choice: a free voice first (the lowest unreserved), else the lowest
// priority not above the tone's, then the lowest level, then the oldest,
// then the lowest number; none when every voice is above the tone.
TEST(SeqVoiceChoose, FreeThenPriorityLevelAndAge) {
    struct Busy {
        u32 v;
        s16 priority;
        u16 level, age;
    };
    struct Case {
        const char* what;
        std::vector<Busy> busy;  // every other voice sounds at priority 120
        std::vector<u32> free;
        u32 reserved;
        u32 chosen;
    };
    const Case cases[] = {
        {"every voice free", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
         0, 0},
        {"every voice free, 0 and 1 reserved", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                     19, 20, 21, 22, 23}, 3, 2},
        {"free", {}, {5, 9}, 0, 5},
        {"free reserved", {}, {5, 9}, 1u << 5, 9},
        {"lower priority", {{3, 10, 0x100, 0}, {4, 5, 0x3000, 0}}, {}, 0, 4},
        {"level tie-break", {{3, 10, 0x2000, 9}, {4, 10, 0x1000, 0}}, {}, 0, 4},
        {"age tie-break", {{3, 10, 0x1000, 2}, {4, 10, 0x1000, 7}}, {}, 0, 4},
        {"full tie", {{3, 10, 0x1000, 7}, {4, 10, 0x1000, 7}}, {}, 0, 3},
        {"keyed off, still sounding", {{3, 10, 0x0010, 0}}, {}, 0, 3},
    };
    for (const Case& c : cases) {
        Sequencer m;
        m.all_busy(120);
        ram_write32(sq::reserved_voices, c.reserved);
        for (const Busy& b : c.busy) {
            ram_write16(record_at(b.v) + vr::priority, u16(b.priority));
            ram_write16(record_at(b.v) + vr::level, b.level);
            ram_write16(record_at(b.v) + vr::age, b.age);
            if (b.level == 0x0010) ram_write8(record_at(b.v) + vr::state, 0);
        }
        for (u32 v : c.free) {
            ram_write8(record_at(v) + vr::state, 0);
            ram_write16(record_at(v) + vr::level, 0);
        }
        ram_write8(sq::note::tone_priority, 10);
        ram_write16(record_at(c.chosen) + vr::hook_a, 1);
        ram_write16(record_at(c.chosen) + vr::hook_b, 1);
        std::vector<u16> ages;
        for (u32 v = 0; v < 24; v++) ages.push_back(u16(ram_read16(record_at(v) + vr::age)));
        EXPECT_EQ(run(m.ctx, seq_voice_choose_addr), c.chosen) << c.what;
        for (u32 v = 0; v < 24; v++) {
            u32 want = v == c.chosen ? 0 : (c.reserved >> v) & 1 ? ages[v] : u16(ages[v] + 1);
            EXPECT_EQ(ram_read16(record_at(v) + vr::age), want) << c.what << " " << v;
        }
        EXPECT_EQ(ram_read16(record_at(c.chosen) + vr::priority), 10u) << c.what;
        EXPECT_EQ(ram_read16(record_at(c.chosen) + vr::hook_a), 0u) << c.what;
        EXPECT_EQ(ram_read16(record_at(c.chosen) + vr::hook_b), 0u) << c.what;
    }
}

// No voice: every voice above the tone's priority gives the voice count; the
// equal-priority voices all at level 0xffff and age 0 give 99. Nothing ages.
TEST(SeqVoiceChoose, NoVoice) {
    struct Case {
        s16 priority;
        u16 level;
        u32 result;
    };
    const Case cases[] = {{120, 0x100, 24}, {10, 0xFFFF, 99}};
    for (const Case& c : cases) {
        Sequencer m;
        m.all_busy(c.priority, c.level, 0);
        ram_write8(sq::note::tone_priority, 10);
        EXPECT_EQ(run(m.ctx, seq_voice_choose_addr), c.result);
        for (u32 v = 0; v < 24; v++) EXPECT_EQ(ram_read16(record_at(v) + vr::age), 0u);
        for (u32 v = 0; v < 24; v++) EXPECT_EQ(ram_read16(record_at(v) + vr::priority), u16(c.priority));
    }
    Sequencer m;  // the note on takes the 99 as no voice
    m.all_busy(0, 0xFFFF, 0);
    EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 0, 60}, {100, 64}), minus_one);
}

// Tones for a key: both ends of a range count; a tone count of 0 finds none.
TEST(SeqTonesForKey, KeyRangesInclusive) {
    Sequencer m;
    run(m.ctx, seq_bank_program_select_addr, 0, 1);
    ram_write8(sq::note::tone_count, 2);
    const u32 tones = 0x801f0400, samples = 0x801f0480;
    struct Case {
        u8 key;
        u32 found;
    };
    for (const Case& c : {Case{40, 2}, Case{80, 2}, Case{39, 0}, Case{81, 0}}) {
        ram_write8(sq::note::key, c.key);
        EXPECT_EQ(run(m.ctx, seq_tones_for_key_addr, tones, samples), c.found) << int(c.key);
    }
    ram_write8(sq::note::key, 60);
    EXPECT_EQ(run(m.ctx, seq_tones_for_key_addr, tones, samples), 2u);
    EXPECT_EQ(ram_read8(tones), 0u);
    EXPECT_EQ(ram_read8(tones + 1), 1u);
    EXPECT_EQ(ram_read8(samples), 1u);
    ram_write8(tones, 0x77);
    ram_write8(sq::note::tone_count, 0);
    EXPECT_EQ(run(m.ctx, seq_tones_for_key_addr, tones, samples), 0u);
    EXPECT_EQ(ram_read8(tones), 0x77u);
}

// Bend values against ranges of 2: the key and fine offset passed to the
// pitch look-up; a range of 0 gives the key (up) or key - 1 with fine 127.
TEST(SeqVoiceBend, KeyAndFineFromTheRanges) {
    struct Case {
        u32 bend;
        u8 range;
        u32 key, fine;
    };
    const Case cases[] = {
        {64, 2, 60, 0},  {127, 2, 62, 0}, {96, 2, 61, 2},  {0, 2, 57, 127}, {32, 2, 58, 127},
        {63, 2, 59, 123}, {127, 0, 60, 0}, {0, 0, 59, 127},
    };
    for (const Case& c : cases) {
        Sequencer m;
        u32 tone_rec = ram_read32(sq::bank_tones) + 0;  // program 0, tone 0
        ram_write8(tone_rec + sq::tone::bend_up, c.range);
        ram_write8(tone_rec + sq::tone::bend_down, c.range);
        run(m.ctx, seq_bank_program_select_addr, 0, 0);
        sounding(6, 0);
        call_trace_start();
        EXPECT_EQ(m.call(seq_voice_bend_addr, {6, 0, 0, 0}, {c.bend}), 1u);
        std::vector<std::vector<u32>> looked;
        for (const TracedCall& call : call_trace())
            if (call.target == seq_tone_note_pitch_addr) looked.push_back({call.a[0], call.a[1]});
        EXPECT_EQ(looked, (std::vector<std::vector<u32>>{{c.key, c.fine}})) << c.bend << " " << int(c.range);
        u32 want = run(m.ctx, seq_pitch_from_note_addr, c.key, c.fine, 60, 0);
        EXPECT_EQ(staged(6, sq::staging::pitch), want);
        EXPECT_EQ(flags(6), sq::staging::flag_pitch);
        EXPECT_EQ(ram_read16(record_at(6) + vr::pitch), 0u);  // the record's pitch and key stay
        EXPECT_EQ(ram_read16(record_at(6) + vr::key), 60u);
    }
    Sequencer m;  // a voice of another program, bank or owner counts 0
    sounding(6, 0);
    for (auto args : {std::vector<u32>{6, 1, 0, 0}, {6, 0, 1, 0}, {6, 0, 0, 1}})
        EXPECT_EQ(m.call(seq_voice_bend_addr, {args[0], args[1], args[2], args[3]}, {100}), 0u);
    EXPECT_EQ(flags(6), 0u);
}

// Every unreserved voice of the id is keyed off; reserved ones keep sounding;
// an id with no voices changes nothing. A cleared voice asks for no key-off.
TEST(SeqVoicesKeyOff, ReleasesBySequence) {
    Sequencer m;
    sounding(2, 0, 127, 0x0100);
    sounding(9, 0, 127, 0x0100);
    sounding(11, 0, 127, 0);
    ram_write32(sq::reserved_voices, 1u << 9);
    run(m.ctx, seq_voices_key_off_addr, 0x0100);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u << 2);
    EXPECT_EQ(ram_read8(record_at(9) + vr::state), 1u);
    EXPECT_EQ(ram_read8(record_at(11) + vr::state), 1u);
    run(m.ctx, seq_voices_key_off_addr, 5);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u << 2);
    ram_write16(record_at(11) + vr::sample, 3);
    ram_write16(record_at(11) + vr::pitch, 0x1000);
    run(m.ctx, seq_voice_clear_addr, 0x100 | 11);
    EXPECT_EQ(ram_read8(record_at(11) + vr::state), 0u);
    EXPECT_EQ(ram_read16(record_at(11) + vr::sample), 0u);
    EXPECT_EQ(ram_read16(record_at(11) + vr::pitch), 0u);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u << 2);
}

// The preparation: sample addresses two to a program record, the envelope
// with the release raised by the damper (at most 31), the silence ring
// cleared for the voice.
TEST(SeqVoicePrepare, SampleAddressEnvelopeAndDamper) {
    struct Case {
        u16 sample;
        u32 record, field;
    };
    for (const Case& c : {Case{1, 0, 12}, Case{2, 0, 14}, Case{3, 1, 12}}) {
        Sequencer m;
        run(m.ctx, seq_bank_program_select_addr, 0, 0);
        ram_write16(sq::note::voice, 4);
        ram_write16(sq::note::sample, c.sample);
        ram_write8(sq::note::tone, 0);
        u32 programs = ram_read32(sq::current_programs);
        ram_write16(programs + 16 * c.record + c.field, 0x4321);
        for (u32 k = 0; k < 16; k++) ram_write32(sq::voice_silence_ring + 4 * k, 0xFFFFFF);
        run(m.ctx, seq_voice_prepare_addr);
        EXPECT_EQ(staged(4, sq::staging::start), 0x4321u) << c.sample;
        EXPECT_EQ(ram_read16(record_at(4) + vr::level), 0x7FFFu);
        for (u32 k = 0; k < 16; k++) EXPECT_EQ(ram_read32(sq::voice_silence_ring + 4 * k), 0xFFFFFFu & ~(1u << 4));
        EXPECT_EQ(flags(4), 0x38u);
    }
    struct Release {
        u16 release, damper;
        u32 staged;
    };
    for (const Release& c : {Release{30, 2, 31}, Release{29, 2, 31}, Release{29, 0, 29}, Release{31, 2, 31}}) {
        Sequencer m;
        run(m.ctx, seq_bank_program_select_addr, 0, 0);
        u32 tone_rec = ram_read32(sq::current_tones);
        ram_write16(tone_rec + sq::tone::adsr2, u16(0x1F00 | c.release));
        ram_write16(sq::damper, c.damper);
        ram_write16(sq::note::voice, 4);
        ram_write16(sq::note::sample, 1);
        ram_write8(sq::note::tone, 0);
        run(m.ctx, seq_voice_prepare_addr);
        EXPECT_EQ(staged(4, sq::staging::adsr2), 0x1F00u | c.staged) << c.release << " " << c.damper;
        EXPECT_EQ(staged(4, sq::staging::adsr1), 0x00FFu);
    }
}

// A noise tone: the noise clock from the key's distance to the centre key,
// the voice alone in the noise set and in state 2 (an earlier noise voice back
// to 1), pitch 10; a direct note is neither scaled by a pair nor curved.
TEST(SeqVoiceNoiseStart, ClockStateAndMasks) {
    struct Case {
        u8 key;
        u32 clock;
    };
    for (const Case& c : {Case{60, 12}, Case{40, 56}}) {
        Sequencer m;
        ram_write8(record_at(3) + vr::state, 3);  // an earlier noise voice, keyed
        ram_write8(record_at(5) + vr::state, 2);
        EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 2, c.key}, {127, 64}), 1u);
        EXPECT_EQ((spu_register(reg::control) >> 8) & 0x3F, c.clock) << int(c.key);
        EXPECT_EQ(ram_read8(record_at(0) + vr::state), 2u);
        EXPECT_EQ(ram_read8(record_at(3) + vr::state), 1u);
        EXPECT_EQ(ram_read8(record_at(5) + vr::state), 0u);
        EXPECT_EQ(ram_read16(record_at(0) + vr::pitch), 10u);
        EXPECT_EQ(mask_of(sq::voice_noise_mask), 1u);
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 1u);
        EXPECT_EQ(staged(0, sq::staging::volume_l), 16383u);
        EXPECT_EQ(flags(0), 0x3Bu);  // volumes, start, envelope: no pitch
        // The note off frees the noise voice without a key-off.
        EXPECT_EQ(run(m.ctx, seq_note_off_addr, 0, 0, 2, c.key), 1u);
        EXPECT_EQ(ram_read8(record_at(0) + vr::state), 0u);
        EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 0u);
    }
    Sequencer m;  // direct: 8256 neither scaled by the pair nor curved
    ram_write16(record0 + rec::volume_l, 10);
    EXPECT_EQ(m.call(seq_direct_note_on_addr, {0, 2, 60}, {64, 64}), 1u);
    EXPECT_EQ(staged(0, sq::staging::volume_l), 8256u);
    Sequencer s;  // in a sequence: pair 64 and the curve
    ram_write16(record0 + rec::volume_l, 64);
    ram_write16(record0 + rec::volume_r, 64);
    EXPECT_EQ(s.call(seq_note_on_addr, {0, 0, 2, 60}, {127, 64}), 1u);
    EXPECT_EQ(staged(0, sq::staging::volume_l), 4160u);
}

// The direct start refuses a busy library (left busy), a voice above 23, a
// refused bank or program and a tone without a sample (busy released, the
// voice untouched); otherwise it takes the caller's voice whatever it does.
TEST(SeqVoiceStartDirect, RefusalsAndStart) {
    struct Case {
        const char* what;
        u32 busy, voice, bank, program;
        bool no_sample;
        u32 busy_after;
    };
    const Case cases[] = {
        {"busy", 1, 3, 0, 0, false, 1},      {"voice 24", 0, 24, 0, 0, false, 0},
        {"bank", 0, 3, 2, 0, false, 0},      {"program", 0, 3, 0, 200, false, 0},
        {"no sample", 0, 3, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        Sequencer m;
        ram_write32(sq::busy, c.busy);
        if (c.no_sample) ram_write16(ram_read32(sq::bank_tones) + sq::tone::sample, 0);
        ram_write16(record_at(3) + vr::owner, 0x0777);
        EXPECT_EQ(m.call(seq_voice_start_direct_addr, {c.voice, c.bank, c.program, 0}, {60, 0, 100, 100}), minus_one)
            << c.what;
        EXPECT_EQ(ram_read32(sq::busy), c.busy_after) << c.what;
        EXPECT_EQ(ram_read16(record_at(3) + vr::owner), 0x0777u) << c.what;
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0u) << c.what;
    }
    Sequencer m;
    m.all_busy(127);
    EXPECT_EQ(m.call(seq_voice_start_direct_addr, {3, 0, 0, 0}, {72, 0, 100, 50}), 3u);
    EXPECT_EQ(ram_read32(sq::busy), 0u);
    EXPECT_EQ(ram_read8(sq::note::volume), 100u);
    EXPECT_EQ(ram_read8(sq::note::pan), 32u);
    EXPECT_EQ(ram_read16(record_at(3) + vr::owner), 33u);
    EXPECT_EQ(ram_read16(record_at(3) + vr::key), 72u);
    EXPECT_EQ(staged(3, sq::staging::pitch), 0x2000u);  // an octave above the centre key
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 1u << 3);

    Sequencer noise;  // a noise tone: the noise start instead of the key on
    EXPECT_EQ(noise.call(seq_voice_start_direct_addr, {5, 0, 2, 0}, {58, 0, 64, 64}), 5u);
    EXPECT_EQ(ram_read8(record_at(5) + vr::state), 2u);
    EXPECT_EQ(mask_of(sq::voice_noise_mask), 1u << 5);
    EXPECT_EQ((spu_register(reg::control) >> 8) & 0x3F, 10u);
    EXPECT_EQ(staged(5, sq::staging::volume_l), 8256u);  // not curved: outside any sequence
    EXPECT_EQ(ram_read32(sq::busy), 0u);
}

// A two-note chord through the dispatcher at velocities 127 and 64, then the
// voice tick: the SPU plays both pitches, at the ratio of the formula's
// levels (16383 and 4160); the note offs release both to silence.
TEST(SeqChord, DispatchedNotesReachTheSpu) {
    Sequencer m;
    stream({0x90, 60, 127, 0x00, 67, 64, 0x00, 60, 0, 0x00, 67, 0, 0x00});
    m.dispatch();
    m.dispatch();
    EXPECT_EQ(staged(0, sq::staging::volume_l), 16383u);
    EXPECT_EQ(staged(1, sq::staging::volume_l), 4160u);
    run(m.ctx, seq_voices_tick_addr);
    u32 p60 = spu_register(reg::voice(0) + reg::voice_pitch), p67 = spu_register(reg::voice(1) + reg::voice_pitch);
    EXPECT_EQ(p60, 0x1000u);
    EXPECT_EQ(p67, run(m.ctx, seq_pitch_from_note_addr, 67, 0, 60, 0));
    EXPECT_EQ(spu_register(reg::voice(1) + reg::voice_volume_l), 4160u);
    std::vector<s16> out = played(m.ctx, 0.5);
    auto amplitude = [&](double hz) {  // Goertzel over the left channel, last 0.25 s
        size_t n = out.size() / 4, first = out.size() / 2 - n;
        double w = 2 * std::numbers::pi * hz / 44100, s1 = 0, s2 = 0;
        for (size_t i = 0; i < n; i++) {
            double s0 = out[2 * (first + i)] + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(n);
    };
    double f60 = 44100.0 / sine_period, f67 = f60 * double(p67) / 0x1000;
    double a60 = amplitude(f60), a67 = amplitude(f67);
    EXPECT_GT(a60, 1000.0);
    EXPECT_NEAR(a67 / a60, 4160.0 / 16383.0, 0.03);
    EXPECT_LT(amplitude(f60 * 1.5 + 40), a67 / 10);

    m.dispatch();
    m.dispatch();
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 3u);
    run(m.ctx, seq_voices_tick_addr);
    played(m.ctx, 1.0);
    EXPECT_LT(rms(played(m.ctx, 0.1), 0), 50.0);
}
