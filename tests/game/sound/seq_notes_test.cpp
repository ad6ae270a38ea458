// Sequence events reaching the voices, on the sequencer machine: note on and
// off with their channel state, muted channels, programs shared by channels,
// the controllers (bank, volume, pan, damper and those the game leaves
// without a handler), pitch bend, the direct-note entries, and tones that
// get no voice.
#include <gtest/gtest.h>

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_notes.h"
#include "game/sound/seq_voice_choose.h"
#include "game/sound/seq_voice_start.h"
#include "game/sound/seq_volume.h"
#include "tests/game/sound/seq_machine.h"
#include "tests/support/call_trace.h"

using namespace seq_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;

u32 voices_of(u32 owner) {
    u32 m = 0;
    for (u32 v = 0; v < 24; v++)
        if (ram_read8(record_at(v) + sq::voice::state) != 0 && ram_read16(record_at(v) + sq::voice::owner) == owner)
            m |= 1u << v;
    return m;
}

}  // namespace

// Velocity 0 keys the note off; a muted channel takes no voice for a note
// on, but its note off still releases the note's voices.
TEST(SeqEventNote, VelocityZeroAndMutedChannels) {
    Sequencer m;
    stream({0x90, 60, 100, 0x00, 0x90, 60, 20, 0x00, 0x90, 60, 0, 0x00});
    m.dispatch();
    EXPECT_EQ(voices_of(0), 1u);
    EXPECT_EQ(ram_read16(record_at(0) + sq::voice::velocity), 100u);
    EXPECT_EQ(ram_read16(record_at(0) + sq::voice::key), 60u);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 1u);
    ram_write16(record0 + rec::mute, 1);
    m.dispatch();
    EXPECT_EQ(voices_of(0), 1u);  // no second voice
    m.dispatch();
    EXPECT_EQ(voices_of(0), 0u);
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u);
    EXPECT_EQ(mask_of(sq::voice_keyon_mask), 0u);
    EXPECT_EQ(read_offset(), 12u);
}

// Two channels on one program share their voices for bends and volume:
// voices are found by owner, bank and program, not by channel.
TEST(SeqEventNote, ChannelsSharingAProgramShareBendsAndVolume) {
    Sequencer m;
    ram_write8(record0 + rec::program + 2, 0);  // channel 2 plays program 0 as channel 1 does
    ram_write8(record0 + rec::program + 1, 0);
    stream({0x91, 60, 127, 0x00, 0x92, 67, 127, 0x00, 0xE1, 0x00, 0x7F, 0x00, 0xB1, 7, 64, 0x00});
    m.dispatch();
    m.dispatch();
    EXPECT_EQ(voices_of(0), 3u);
    for (u32 v = 0; v < 2; v++) ram_write8(sq::voice_staging_flags + v, 0);
    EXPECT_EQ(ram_read16(record_at(1) + sq::voice::channel), 2u);
    m.dispatch();  // bend on channel 1
    EXPECT_EQ(flags(0), sq::staging::flag_pitch);
    EXPECT_EQ(flags(1), sq::staging::flag_pitch);
    u32 vol0 = staged(0, sq::staging::volume_l);
    m.dispatch();  // controller 7 on channel 1
    EXPECT_EQ(flags(0) & 3, 3u);
    EXPECT_EQ(flags(1) & 3, 3u);
    EXPECT_LT(staged(0, sq::staging::volume_l), vol0);
    EXPECT_EQ(staged(1, sq::staging::volume_l), staged(0, sq::staging::volume_l));
    EXPECT_EQ(ram_read16(record0 + rec::channel_volume + 2 * 1), 64u);
    EXPECT_EQ(ram_read16(record0 + rec::channel_volume + 2 * 2), 127u);
    EXPECT_EQ(read_offset(), 16u);
}

// Controller 0 sets the bank of every channel; 64 sets the damper value 2
// from 64 up and 0 below; a program change stores the channel's program.
// Each reads its delta time.
TEST(SeqEventControl, BankDamperAndProgram) {
    struct Case {
        std::vector<u8> bytes;
        u16 damper_before;
        u32 bank, damper, program3;
    };
    const Case cases[] = {
        {{0xB3, 0, 5, 0x05}, 0, 5, 0, 3},
        {{0xB3, 64, 64, 0x05}, 0, 0, 2, 3},
        {{0xB3, 64, 63, 0x05}, 2, 0, 0, 3},
        {{0xC3, 9, 0x05}, 0, 0, 0, 9},
    };
    for (const Case& c : cases) {
        Sequencer m;
        stream({});
        for (size_t i = 0; i < c.bytes.size(); i++) ram_write8(stream_at + u32(i), c.bytes[i]);
        ram_write16(sq::damper, c.damper_before);
        m.dispatch();
        EXPECT_EQ(ram_read8(record0 + rec::bank), c.bank);
        EXPECT_EQ(ram_read16(sq::damper), c.damper);
        EXPECT_EQ(ram_read8(record0 + rec::program + 3), c.program3);
        EXPECT_EQ(read_offset(), c.bytes.size());
        EXPECT_EQ(ram_read32(record0 + rec::next_time), 50u);
    }
}

// Controllers that the game leaves without a handler consume their value and
// leave the delta time after it unread; other numbers read it.
TEST(SeqEventControl, EmptyWordsLeaveTheDeltaUnread) {
    for (u32 number : {6u, 11u, 91u, 98u, 99u, 100u, 101u, 121u, 3u}) {
        Sequencer m;
        stream({0xB0, u8(number), 33, 0x05});
        ram_write32(record0 + rec::next_time, 0x777);
        m.dispatch();
        bool unread = number != 3;
        EXPECT_EQ(read_offset(), unread ? 3u : 4u) << number;
        EXPECT_EQ(ram_read32(record0 + rec::next_time), unread ? 0x777u : 50u) << number;
    }
    // A handler put in the reset word sees the controller number, not the value.
    Sequencer m;
    stream({0xB0, 121, 33, 0x05});
    u32 seen = 0;
    ram_write32(sq::event_table + seq::slot::reset, 0x80050000);
    seam_replace(0x80050000, [&](CpuContext* c) { seen = c->r[6]; });
    m.dispatch();
    EXPECT_EQ(seen, 121u);
}

// A bend with second data byte 64 stages the unbent pitch whatever the first.
TEST(SeqEventPitchBend, BackToCentre) {
    Sequencer m;
    ram_write8(ram_read32(sq::bank_tones) + sq::tone::bend_up, 2);  // program 0, tone 0
    stream({0x90, 60, 100, 0x00, 0xE0, 0x00, 0x7F, 0x00, 0xE0, 0x7F, 0x40, 0x02});
    m.dispatch();
    u32 unbent = staged(0, sq::staging::pitch);
    EXPECT_EQ(unbent, 0x1000u);
    m.dispatch();
    EXPECT_GT(staged(0, sq::staging::pitch), unbent);
    m.dispatch();
    EXPECT_EQ(staged(0, sq::staging::pitch), unbent);
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 20u);
    EXPECT_EQ(read_offset(), 12u);
}

TEST(SeqNoteOn, ScalesTheVelocityByTheChannelVolume) {
    Sequencer m;
    ram_write16(record0 + rec::channel_volume + 2 * 4, 64);
    ram_write8(record0 + rec::channel, 4);
    EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 0, 60}, {100, 64}), 1u);
    EXPECT_EQ(ram_read8(sq::note::volume), 50u);  // 6,400 / 127 = 50.39
    EXPECT_EQ(ram_read16(record_at(0) + sq::voice::velocity), 100u);  // kept unscaled
    EXPECT_EQ(ram_read16(record_at(0) + sq::voice::channel), 4u);
}

// The result: both voice bits for a program of two tones, 0 for a key no
// tone covers, -1 for a refused bank or program (nothing written) and -1
// when a tone gets no voice, while the tone that got one sounds (the second
// tone's priority is below the first's, so it cannot take the first's voice).
TEST(SeqNoteOn, ResultsForTonesAndVoices) {
    {
        Sequencer m;
        EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 1, 60}, {100, 64}), 3u);
        EXPECT_EQ(ram_read16(record_at(0) + sq::voice::tone), 0u);
        EXPECT_EQ(ram_read16(record_at(1) + sq::voice::tone), 1u);
        EXPECT_EQ(ram_read16(record_at(1) + sq::voice::program), 1u);
        EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 1, 90}, {100, 64}), 0u);
        EXPECT_EQ(voices_of(0), 3u);
    }
    for (u32 bank : {1u, 16u}) {
        Sequencer m;
        ram_write8(sq::note::tone_count, 0x55);
        EXPECT_EQ(m.call(seq_note_on_addr, {0, bank, 0, 60}, {100, 64}), minus_one);
        EXPECT_EQ(ram_read8(sq::note::tone_count), 0x55u);
        EXPECT_EQ(voices_of(0), 0u);
    }
    {
        Sequencer m;
        m.all_busy(100);
        ram_write8(record_at(7) + sq::voice::state, 0);
        ram_write16(record_at(7) + sq::voice::level, 0);
        EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 1, 60}, {100, 64}), minus_one);
        EXPECT_EQ(ram_read16(record_at(7) + sq::voice::owner), 0u);
        EXPECT_EQ(ram_read16(record_at(7) + sq::voice::tone), 0u);
        EXPECT_EQ(mask_of(sq::voice_keyon_mask), 1u << 7);
        for (u32 v = 0; v < 24; v++)  // aged by the one choice that found a voice
            EXPECT_EQ(ram_read16(record_at(v) + sq::voice::age), v == 7 ? 0u : 1u) << v;
    }
}

// The direct note: velocity the louder volume, pan from the two; the note
// is id 33 with its velocity unscaled and the voice's velocity and channel
// fields left as they were. Both volumes 0 key the note off.
TEST(SeqDirectNoteOn, PanAndVelocityFromTwoVolumes) {
    struct Case {
        u32 l, r, velocity, pan;
    };
    const Case cases[] = {{80, 80, 80, 64}, {100, 50, 100, 32}, {50, 100, 100, 95}, {0, 100, 100, 127}, {100, 0, 100, 0}};
    for (const Case& c : cases) {
        Sequencer m;
        ram_write16(record_at(0) + sq::voice::velocity, 0x5555);
        ram_write16(record_at(0) + sq::voice::channel, 0x6666);
        call_trace_start();
        EXPECT_EQ(m.call(seq_direct_note_on_addr, {0, 0, 60}, {c.l, c.r}), 1u) << c.l << " " << c.r;
        EXPECT_EQ(ram_read8(sq::note::volume), c.velocity) << c.l << " " << c.r;
        EXPECT_EQ(ram_read8(sq::note::pan), c.pan) << c.l << " " << c.r;
        EXPECT_EQ(ram_read16(record_at(0) + sq::voice::owner), 33u);
        EXPECT_EQ(ram_read8(record_at(0) + sq::voice::pan), c.pan);
        EXPECT_EQ(ram_read16(record_at(0) + sq::voice::velocity), 0x5555u);
        EXPECT_EQ(ram_read16(record_at(0) + sq::voice::channel), 0x6666u);
        std::vector<u32> ids;
        for (const TracedCall& call : call_trace())
            if (call.target == seq_note_on_addr) ids.push_back(call.a[0]);
        EXPECT_EQ(ids, std::vector<u32>{33});
    }
    Sequencer m;
    EXPECT_EQ(m.call(seq_direct_note_on_addr, {0, 0, 60}, {90, 90}), 1u);
    EXPECT_EQ(m.call(seq_direct_note_on_addr, {0, 0, 60}, {0, 0}), 1u);  // one voice keyed off
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u);
    EXPECT_EQ(m.call(seq_direct_note_off_addr, {0, 0, 60}), 1u);  // state 0 but the names still match
    EXPECT_EQ(m.call(seq_direct_note_off_addr, {0, 0, 61}), 0u);
}

// The note on's own calls, in order, for a program of two tones: the select,
// the tone list, then per tone the choice, the preparation, the pitch and the
// key on (whose a0 is the tone count and a1 the pitch).
TEST(SeqNoteOn, CallsInOrder) {
    Sequencer m;
    call_trace_start();
    EXPECT_EQ(m.call(seq_note_on_addr, {0, 0, 1, 60}, {100, 64}), 3u);
    std::vector<std::pair<u32, u32>> own;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra >= seq_note_on_addr && ra < seq_note_off_addr) own.push_back({target, ra});
    const u32 key_on_pitch = run(m.ctx, seq_pitch_from_note_addr, 60, 0, 48, 0);
    std::vector<std::pair<u32, u32>> want = {{seq_bank_program_select_addr, 0x80090e1c},
                                             {seq_tones_for_key_addr, 0x80090f6c}};
    for (u32 t = 0; t < 2; t++) {
        want.push_back({seq_voice_choose_addr, 0x80091040});
        want.push_back({seq_voice_prepare_addr, 0x80091180});
        want.push_back({seq_current_note_pitch_addr, 0x800911d0});
        want.push_back({seq_voice_key_on_addr, 0x800911e8});
    }
    EXPECT_EQ(own, want);
    u32 key_ons = 0;
    for (const TracedCall& call : call_trace())
        if (call.target == seq_voice_key_on_addr) {
            EXPECT_EQ(call.a[0], 2u);
            EXPECT_EQ(call.a[1], key_ons == 0 ? 0x1000u : key_on_pitch);
            key_ons++;
        }
    EXPECT_EQ(key_ons, 2u);
}
