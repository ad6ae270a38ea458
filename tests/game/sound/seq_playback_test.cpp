// Opening a sequence, its playback entries and the sequencer tick on the
// sequencer machine with the real SPU: header checks and the step the tempo
// gives, handles taken and given back, the pending bits the entries leave and
// the tick serves, step and slow mode, and a short piece played to its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/sound/seq_notes.h"
#include "game/sound/seq_open.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_tick.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_volume.h"
#include "game/startup/bios_stubs.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "tests/game/sound/seq_machine.h"
#include "tests/support/call_trace.h"

using namespace seq_test;
namespace st = seq::status;

namespace {

constexpr u32 seq_data_at = 0x801f2000;
constexpr u32 no_handle_message = 0x800a4274, version_message = 0x800a42a4, kind_message = 0x800a42bc;

// Sequence data: kind, version, resolution, tempo in microseconds a quarter
// note, then the first delta and the events as given.
std::vector<u8> sequence(u32 resolution, u32 tempo, std::vector<u8> body, u8 kind = 0x70, u8 version = 1) {
    std::vector<u8> d = {kind, 'Q', 'S', 'E', 'Q', 0, 0, version};
    d.push_back(u8(resolution >> 8)), d.push_back(u8(resolution));
    d.push_back(u8(tempo >> 16)), d.push_back(u8(tempo >> 8)), d.push_back(u8(tempo));
    d.push_back(4), d.push_back(4);
    d.insert(d.end(), body.begin(), body.end());
    return d;
}

void lay_out(const std::vector<u8>& d, u32 at = seq_data_at) {
    for (size_t i = 0; i < d.size(); i++) ram_write8(at + u32(i), d[i]);
}

// The sequencer as the game configures it: one handle of one sub-sequence,
// handles 1-31 taken, 60 ticks a second, nothing open.
struct Machine : Sequencer {
    Machine() {
        ram_write32(sq::open_mask, 0xFFFFFFFE);
        ram_write32(sq::tick_rate, 60);
        ram_write32(record0 + rec::status, 0);
        ram_write32(sq::busy, 0);
    }
    u32 open(const std::vector<u8>& d, u32 bank = 0) {
        lay_out(d);
        return run(ctx, seq_open_addr, seq_data_at, bank);
    }
    void tick() { run(ctx, seq_tick_addr); }
    u32 status() { return ram_read32(record0 + rec::status); }
};

u32 printed_message() {
    for (const TracedCall& c : call_trace())
        if (c.target == bios_printf_addr) return c.a[0];
    return 0;
}

u32 calls_to(u32 target) {
    return u32(std::count_if(call_trace().begin(), call_trace().end(),
                             [&](const TracedCall& c) { return c.target == target; }));
}

}  // namespace

// ---- Open ---------------------------------------------------------------------------

TEST(SeqOpen, TempoAndResolutionGiveTheStep) {
    struct Case {
        u32 resolution, tempo, bpm, timing, step;
    };
    const Case cases[] = {
        {480, 500000, 120, 0xFFFF, 160},      // 16 sequence ticks a call
        {96, 8000000, 7, 0xFFFF, 2},          // remainder equal to half the tempo: no rounding up
        {96, 7, 8571429, 0xFFFF, 0},
        {24, 16777215, 4, 375, 375},          // P = 96: slow, 36,000 / 96
        {96, 6000000, 10, 0xFFFF, 3},         // 9,600 / 3,600 = 2, remainder 2,400 rounds up
        {48, 6000000, 10, 0xFFFF, 1},         // remainder 1,200 does not
        {24, 6000000, 10, 150, 150},          // 2,400 < 3,600: slow mode
        {96, 0, 0, 0xFFFF, 0xFFFF},           // tempo 0: both divisions trap and go on
    };
    for (const Case& c : cases) {
        Machine m;
        ASSERT_EQ(m.open(sequence(c.resolution, c.tempo, {0x00, 0xFF, 0x2F})), 0u) << c.tempo;
        EXPECT_EQ(ram_read32(record0 + rec::header_tempo), c.bpm) << c.tempo;
        EXPECT_EQ(ram_read32(record0 + rec::tempo), c.bpm) << c.tempo;
        EXPECT_EQ(ram_read16(record0 + rec::resolution), c.resolution);
        EXPECT_EQ(ram_read16(record0 + rec::timing), c.timing) << c.resolution << " " << c.tempo;
        if (c.tempo != 7) {
            EXPECT_EQ(ram_read16(record0 + rec::step), c.step) << c.resolution << " " << c.tempo;
        }
        EXPECT_EQ(ram_read16(record0 + rec::open_step), ram_read16(record0 + rec::step));
    }
}

TEST(SeqOpen, LaysOutTheRecord) {
    Machine m;
    for (u32 c = 0; c < 16; c++) ram_write8(record0 + rec::program + c, 99), ram_write8(record0 + rec::pan + c, 1);
    ram_write16(record0 + rec::mute, 0xFFFF);
    ram_write32(record0 + rec::loop_end, 1234);
    ram_write32(record0 + rec::status, 0x40);  // what a release leaves is kept
    ASSERT_EQ(m.open(sequence(480, 500000, {0x81, 0x00, 0xFF, 0x2F}, 0x53), 0x1203), 0u);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFFu);
    EXPECT_EQ(ram_read8(record0 + rec::bank), 0x03u);
    EXPECT_EQ(ram_read32(record0 + rec::read), seq_data_at + 17);  // past the two-byte delta
    for (u32 f : {rec::start, rec::pass_start, rec::loop_start}) EXPECT_EQ(ram_read32(record0 + f), seq_data_at + 17);
    EXPECT_EQ(ram_read32(record0 + rec::loop_end), 0u);
    for (u32 f : {rec::first_time, rec::elapsed, rec::next_time}) EXPECT_EQ(ram_read32(record0 + f), 1280u);
    EXPECT_EQ(ram_read8(record0 + rec::repeat), 1u);
    EXPECT_EQ(ram_read16(record0 + rec::mute), 0u);
    EXPECT_EQ(ram_read8(record0 + rec::header_a), 4u);
    for (u32 c = 0; c < 16; c++) {
        EXPECT_EQ(ram_read8(record0 + rec::program + c), c);
        EXPECT_EQ(ram_read8(record0 + rec::pan + c), 64u);
        EXPECT_EQ(ram_read16(record0 + rec::channel_volume + 2 * c), 127u);
    }
    EXPECT_EQ(m.status(), 0x40u);

    // A first delta of 0.
    Machine z;
    ASSERT_EQ(z.open(sequence(480, 500000, {0x00, 0xFF, 0x2F})), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::read), seq_data_at + 16);
    for (u32 f : {rec::first_time, rec::elapsed, rec::next_time}) EXPECT_EQ(ram_read32(record0 + f), 0u);
}

// A refused header prints its message, answers -1 and gives the handle back.
TEST(SeqOpen, RefusesAnUnknownKindOrVersion) {
    struct Case {
        u8 kind, version;
        u32 message, read_at;
    };
    const Case cases[] = {{0x41, 1, kind_message, 0}, {0x00, 1, kind_message, 0}, {0x53, 2, version_message, 8},
                          {0x70, 0, version_message, 8}};
    for (const Case& c : cases) {
        Machine m;
        ram_write32(record0 + rec::start, 0x80110000);
        call_trace_start();
        EXPECT_EQ(m.open(sequence(480, 500000, {0, 0xFF, 0x2F}, c.kind, c.version)), 0xFFFFFFFFu);
        EXPECT_EQ(printed_message(), c.message) << int(c.kind);
        EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFEu) << int(c.kind);
        EXPECT_EQ(ram_read32(record0 + rec::read), seq_data_at + c.read_at);
        EXPECT_EQ(ram_read32(record0 + rec::start), 0x80110000u);
        // The handle can be opened again.
        EXPECT_EQ(m.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 0u);
    }
}

TEST(SeqOpen, TakesTheLowestFreeHandle) {
    Machine m;
    EXPECT_EQ(m.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 0u);
    call_trace_start();
    EXPECT_EQ(m.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 0xFFFFFFFFu);  // the game's one handle taken
    EXPECT_EQ(printed_message(), no_handle_message);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFFu);

    // 32 handles, each with its own record.
    Machine all;
    ram_write16(sq::handle_count, 32);
    for (u32 h = 0; h < 32; h++) ram_write32(sq::record_blocks + 4 * h, 0x80110000 + rec::bytes * h);
    ram_write32(sq::open_mask, 0x7FFFFFFF);
    EXPECT_EQ(all.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 31u);
    EXPECT_EQ(ram_read32(0x80110000 + 31 * rec::bytes + rec::read), seq_data_at + 16);
    EXPECT_EQ(all.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 0xFFFFFFFFu);
    ram_write32(sq::open_mask, 0xFFFFFFF5);
    EXPECT_EQ(all.open(sequence(480, 500000, {0, 0xFF, 0x2F})), 1u);
    EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFF7u);
}

// ---- Playback entries and the tick that serves them ------------------------------------

namespace {

// A piece at 480 ticks a quarter note and 120 a minute (16 ticks a call):
// a note of program 0 at once, its note off 32 ticks later, a second note 32
// ticks after that, then the end.
std::vector<u8> piece() {
    return sequence(480, 500000, {0x00, 0x90, 60, 100, 32, 60, 0, 32, 64, 100, 32, 0xFF, 0x2F});
}

u32 sounding() {
    u32 n = 0;
    for (u32 v = 0; v < 24; v++) n += ram_read8(record_at(v) + sq::voice::state) != 0;
    return n;
}

}  // namespace

TEST(SeqPlayback, PauseThenReplayGoesOnFromTheKeptPosition) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    EXPECT_EQ(m.status(), st::playing);
    m.tick();
    EXPECT_EQ(sounding(), 1u);
    u32 at = ram_read32(record0 + rec::read), left = ram_read32(record0 + rec::next_time);
    ram_write16(record0 + rec::volume_l, 90);
    run(m.ctx, seq_pause_addr, 0);
    EXPECT_EQ(m.status(), st::pause_pending);
    EXPECT_EQ(ram_read16(record0 + rec::saved_l), 90u);
    EXPECT_EQ(ram_read16(record0 + rec::saved_r), 127u);
    m.tick();
    EXPECT_EQ(m.status(), 0u);
    EXPECT_EQ(ram_read8(record0 + rec::play_state), 0u);
    m.tick();
    EXPECT_EQ(sounding(), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::read), at);
    run(m.ctx, seq_replay_addr, 0);
    EXPECT_EQ(m.status(), st::playing | st::resume_pending);
    ASSERT_EQ(left, 160u);  // the note's 32 ticks less the first step
    m.tick();
    EXPECT_EQ(m.status(), st::playing);
    EXPECT_EQ(ram_read8(record0 + rec::play_state), 1u);
    EXPECT_EQ(ram_read32(record0 + rec::read), at + 3);  // the note off, in running status
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 320u);
}

TEST(SeqPlayback, StopRewindsAndReplayWaitsForTheTick) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    const u32 start = ram_read32(record0 + rec::start);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    for (int i = 0; i < 3; i++) m.tick();
    ram_write16(sq::damper, 2);
    ram_write16(record0 + rec::step, 7);
    ram_write32(record0 + rec::tempo, 55);
    run(m.ctx, seq_stop_addr, 0);
    EXPECT_EQ(m.status(), st::stop_pending);
    EXPECT_EQ(ram_read16(sq::damper), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::read), start);
    EXPECT_EQ(ram_read16(record0 + rec::step), 160u);
    EXPECT_EQ(ram_read32(record0 + rec::tempo), 120u);
    run(m.ctx, seq_replay_addr, 0);  // stop pending: refused
    EXPECT_EQ(m.status(), st::stop_pending);
    m.tick();
    EXPECT_EQ(m.status(), 0u);
    m.tick();
    EXPECT_EQ(sounding(), 0u);
    run(m.ctx, seq_replay_addr, 0);  // served stop: plays from the start
    EXPECT_EQ(m.status(), st::playing | st::resume_pending);
    m.tick();
    EXPECT_EQ(ram_read32(record0 + rec::read), start + 4);  // the first note read, its off waits
    EXPECT_EQ(sounding(), 1u);
}

TEST(SeqPlayback, ReplayAfterOpenAndPlayModes) {
    {
        Machine m;
        ASSERT_EQ(m.open(piece()), 0u);
        run(m.ctx, seq_replay_addr, 0);
        EXPECT_EQ(m.status(), st::playing | st::resume_pending);
        EXPECT_EQ(ram_read8(record0 + rec::repeat), 1u);
    }
    {
        // Mode 0 on a playing sequence: rewound with pause pending; the next
        // tick plays from the first event and keys its voices off, later
        // ticks play on.
        Machine m;
        ASSERT_EQ(m.open(piece()), 0u);
        run(m.ctx, seq_play_addr, 0, 1, 0);
        for (int i = 0; i < 3; i++) m.tick();
        run(m.ctx, seq_play_addr, 0, 0, 3);
        EXPECT_EQ(m.status(), st::playing | st::pause_pending);
        EXPECT_EQ(ram_read8(record0 + rec::repeat), 3u);
        EXPECT_EQ(ram_read32(record0 + rec::read), ram_read32(record0 + rec::start));
        call_trace_start();
        m.tick();
        EXPECT_EQ(calls_to(seq_event_dispatch_addr), 1u);
        EXPECT_EQ(calls_to(seq_voices_key_off_addr), 1u);
        EXPECT_EQ(m.status(), st::playing);
        EXPECT_EQ(ram_read8(record0 + rec::play_state), 0u);
    }
    {
        // Mode 2: rewound, count stored, finished and stop cleared, nothing more.
        Machine m;
        ASSERT_EQ(m.open(piece()), 0u);
        ram_write32(record0 + rec::read, 0);
        ram_write32(record0 + rec::status, st::finished | st::stop_pending | st::replay_refused);
        call_trace_start();
        run(m.ctx, seq_play_addr, 0, 0x102, 0x10005);
        EXPECT_EQ(m.status(), st::replay_refused);
        EXPECT_EQ(ram_read8(record0 + rec::repeat), 5u);
        EXPECT_EQ(ram_read32(record0 + rec::read), ram_read32(record0 + rec::start));
        EXPECT_EQ(calls_to(seq_volume_apply_addr), 0u);
    }
}

TEST(SeqPlayback, VolumeAppliesOnlyToAPlainPlayingSequence) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    run(m.ctx, seq_set_volume_addr, 0, 200, 0x10000 + 200);  // silent: stored whole
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 200u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_r), 200u);
    run(m.ctx, seq_play_addr, 0, 1, 0);  // play clamps the pair
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 127u);
    m.tick();
    u32 v = 0;
    while (ram_read8(record_at(v) + sq::voice::state) == 0) v++;
    const u32 loud = staged(v, sq::staging::volume_l);
    call_trace_start();
    run(m.ctx, seq_set_volume_addr, 0, 200, 40);  // playing: clamped and applied
    EXPECT_EQ(calls_to(seq_volume_apply_addr), 1u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 127u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_r), 40u);
    EXPECT_NE(staged(v, sq::staging::volume_r), 0u);
    EXPECT_EQ(staged(v, sq::staging::volume_l), loud);
    run(m.ctx, seq_pause_addr, 0);
    m.tick();
    run(m.ctx, seq_replay_addr, 0);  // 0x009: stored, the voices untouched
    call_trace_start();
    run(m.ctx, seq_set_volume_sub_addr, 0, 0, 200, 200);
    run(m.ctx, seq_set_volume_sub_alt_addr, 0, 0, 200, 200);
    EXPECT_EQ(calls_to(seq_volume_apply_addr), 0u);
    EXPECT_EQ(ram_read16(record0 + rec::volume_l), 200u);
    u16 pair[2];
    EXPECT_EQ(run(m.ctx, seq_get_volume_sub_addr, 0, 0, 0x80110000, 0x80110002), 0u);
    pair[0] = u16(ram_read16(0x80110000)), pair[1] = u16(ram_read16(0x80110002));
    EXPECT_EQ(pair[0], 200);
    EXPECT_EQ(pair[1], 200);
}

TEST(SeqPlayback, CloseGivesTheHandleBackAndResetsItsRecords) {
    for (u32 entry : {seq_close_addr, seq_close_alt_addr}) {
        Machine m;
        ram_write16(sq::sub_count, 2);
        ASSERT_EQ(m.open(piece()), 0u);
        run(m.ctx, seq_play_addr, 0, 1, 0);
        m.tick();
        ASSERT_EQ(sounding(), 1u);
        for (u32 s = 0; s < 2; s++) {
            u32 r = record0 + rec::bytes * s;
            ram_write32(r + rec::status, st::playing | st::fade_up);
            ram_write8(r + rec::chain_handle, 3);
            ram_write16(r + rec::volume_r, 5);
            ram_write32(r + rec::tempo_target, 9);
        }
        run(m.ctx, entry, 0x10000);
        EXPECT_EQ(ram_read32(sq::open_mask), 0xFFFFFFFEu);
        for (u32 s = 0; s < 2; s++) {
            u32 r = record0 + rec::bytes * s;
            EXPECT_EQ(ram_read32(r + rec::status), 0u) << s;
            EXPECT_EQ(ram_read8(r + rec::chain_handle), 0xFFu);
            EXPECT_EQ(ram_read16(r + rec::volume_l), 127u);
            EXPECT_EQ(ram_read16(r + rec::volume_r), 127u);
            EXPECT_EQ(ram_read32(r + rec::tempo_target), 0u);
        }
        m.tick();
        EXPECT_EQ(sounding(), 0u);
        EXPECT_EQ(m.open(piece()), 0u);  // the handle is free again
    }
}

// ---- The tick --------------------------------------------------------------------------

TEST(SeqTick, BusyTickIsDroppedAndOthersRun) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    ram_write32(sq::busy, 1);
    call_trace_start();
    m.tick();
    EXPECT_EQ(call_trace().size(), 1u);  // the tick's own call only
    EXPECT_EQ(ram_read32(sq::busy), 1u);
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 0u);
    ram_write32(sq::busy, 2);
    call_trace_start();
    m.tick();
    EXPECT_EQ(ram_read32(sq::busy), 0u);
    EXPECT_EQ(call_trace_returns().at(1).first, seq_voices_tick_addr);
    EXPECT_EQ(calls_to(seq_event_dispatch_addr), 1u);

    ram_write16(sq::handle_count, 0);  // only the voices
    call_trace_start();
    m.tick();
    EXPECT_EQ(calls_to(seq_voices_tick_addr), 1u);
    EXPECT_EQ(calls_to(seq_advance_sub_addr), 0u);
    EXPECT_EQ(ram_read32(sq::busy), 0u);
}

TEST(SeqTick, StepModeCarriesTheRemainder) {
    Machine m;
    ASSERT_EQ(m.open(sequence(480, 500000, {0x00, 0xC0, 0, 48, 0xC0, 0, 0, 0xC0, 0, 2, 0xFF, 0x2F})), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 1);
    ram_write32(record0 + rec::next_time, 100);
    call_trace_start();
    m.tick();  // due: 100 + 480 - 160
    EXPECT_EQ(calls_to(seq_event_dispatch_addr), 1u);
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 420u);
    m.tick();
    m.tick();
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 100u);
    call_trace_start();
    m.tick();  // two events 0 apart and one 2 ticks later, all within the step
    EXPECT_EQ(calls_to(seq_event_dispatch_addr), 3u);
    EXPECT_EQ(m.status(), 0u);  // the end reached in this tick: stopped and rewound
    EXPECT_EQ(ram_read32(record0 + rec::read), ram_read32(record0 + rec::start));
}

TEST(SeqTick, SlowModeCountsCallsBeforeEachUnit) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    ram_write16(record0 + rec::timing, 2);
    ram_write16(record0 + rec::step, 3);
    ram_write32(record0 + rec::next_time, 10);
    const u32 expect[][2] = {{1, 10}, {0, 10}, {3, 9}, {2, 9}};
    for (const auto& e : expect) {
        m.tick();
        EXPECT_EQ(ram_read16(record0 + rec::timing), e[0]);
        EXPECT_EQ(ram_read32(record0 + rec::next_time), e[1]);
    }
}

// A repeating pass whose deltas are all 0 is stopped after 65,536 events a
// tick and goes on at the next.
TEST(SeqTick, EndlessZeroTimePassIsBounded) {
    Machine m;
    ASSERT_EQ(m.open(sequence(480, 500000, {0x00, 0xC0, 1, 0, 0xFF, 0x2F})), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    call_trace_start();
    m.tick();
    EXPECT_EQ(calls_to(seq_event_dispatch_addr), 65536u);
    EXPECT_EQ(m.status(), st::playing);
    EXPECT_EQ(ram_read32(sq::busy), 0u);
    call_trace_start();
    m.tick();
    EXPECT_EQ(calls_to(seq_event_dispatch_addr), 65536u);
}

TEST(SeqTick, FadeEndsWhenBothSidesReachTheLimit) {
    Machine m;
    ASSERT_EQ(m.open(piece()), 0u);
    run(m.ctx, seq_play_addr, 0, 1, 0);
    ram_write16(record0 + rec::volume_l, 100);
    ram_write16(record0 + rec::volume_r, 120);
    ram_write16(record0 + rec::fade_total, 100);
    ram_write32(record0 + rec::fade_length, 10);
    ram_write32(record0 + rec::status, st::playing | st::fade_up);
    const u32 expect[][3] = {{110, 127, 1}, {120, 127, 1}, {127, 127, 0}};
    for (const auto& e : expect) {
        m.tick();
        EXPECT_EQ(ram_read16(record0 + rec::volume_l), e[0]);
        EXPECT_EQ(ram_read16(record0 + rec::volume_r), e[1]);
        EXPECT_EQ(ram_read16(record0 + rec::saved_l), e[0]);  // refreshed every step
        EXPECT_EQ((m.status() & st::fade_up) != 0, e[2] != 0);
    }
    EXPECT_EQ(ram_read32(record0 + rec::fade_ticks), 3u);  // ended before its length
}

TEST(SeqTick, TempoChangeMovesTowardItsTargetAndRecomputesTheStep) {
    struct Case {
        s16 interval;
        u32 target, left;
        u32 tempo_after[3];
        bool running_after[3];
    };
    const Case cases[] = {
        {2, 122, 10, {120, 121, 121}, {true, true, true}},   // a unit every second step (k = 9, 8, 7)
        {-5, 130, 10, {125, 130, 130}, {true, false, false}},
        {-5, 100, 10, {115, 110, 105}, {true, true, true}},
        {1, 200, 2, {121, 122, 122}, {true, false, false}},  // steps run out
    };
    for (const Case& c : cases) {
        Machine m;
        ASSERT_EQ(m.open(sequence(480, 500000, {0x7F, 0xFF, 0x2F})), 0u);
        run(m.ctx, seq_play_addr, 0, 1, 0);
        ram_write16(record0 + rec::tempo_ticks, u16(c.interval));
        ram_write32(record0 + rec::tempo_target, c.target);
        ram_write32(record0 + rec::tempo_left, c.left);
        ram_write32(record0 + rec::status, st::playing | st::tempo_up);
        for (int i = 0; i < 3; i++) {
            m.tick();
            u32 t = ram_read32(record0 + rec::tempo);
            EXPECT_EQ(t, c.tempo_after[i]) << c.interval << " " << i;
            EXPECT_EQ(ram_read16(record0 + rec::step), 480 * t * 10 / 3600) << i;
            EXPECT_EQ((m.status() & st::tempo_up) != 0, c.running_after[i]) << c.interval << " " << i;
        }
    }
}

// The piece plays on the SPU: each note keyed on at the tick after the one
// whose step reaches it, at its pitch, and nothing sounds after its end.
TEST(SeqTick, PiecePlaysOnTheSpuAtItsTempo) {
    Machine m;
    ASSERT_EQ(m.open(piece(), 0), 0u);
    ram_write32(sq::music_bank_id, 0);
    run(m.ctx, seq_play_addr, 0, 1, 1);
    spu_writes_record();
    std::vector<std::pair<u32, u32>> key_ons;  // tick, mask
    std::vector<u32> pitches;
    for (u32 t = 0; t < 12; t++) {
        size_t before = spu_writes.size();
        m.tick();
        for (size_t i = before; i < spu_writes.size(); i++) {
            const SpuWrite& w = spu_writes[i];
            if (w.offset == reg::key_on && w.value) key_ons.push_back({t, w.value});
            if (w.offset % 16 == reg::voice_pitch && w.offset < 0x180) pitches.push_back(w.value);
        }
    }
    // 16 piece ticks a call: the notes at piece ticks 0 and 64 are dispatched
    // by calls 0 and 3 (the call whose step reaches them) and keyed on by the
    // voice update of the next call.
    ASSERT_EQ(key_ons.size(), 2u);
    EXPECT_EQ(key_ons[0].first, 1u);
    EXPECT_EQ(key_ons[1].first, 4u);
    ASSERT_GE(pitches.size(), 2u);
    EXPECT_EQ(pitches[0], 0x1000u);  // key 60 is the tone's centre
    EXPECT_NEAR(double(pitches[1]), 0x1000 * std::pow(2.0, 4 / 12.0), 2.0);
    EXPECT_EQ(m.status(), 0u);  // one pass, ended and stopped
    EXPECT_EQ(sounding(), 0u);
}
