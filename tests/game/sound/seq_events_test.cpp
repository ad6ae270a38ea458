// Reading a sequence's events on the sequencer machine: delta times, the
// dispatch of each kind with running status, the handlers reached through
// the event table (a word of 0 skipped), the end of a pass with its repeats,
// chaining and the voices keyed off once.
#include <gtest/gtest.h>

#include "game/sound/seq_notes.h"
#include "game/sound/seq_voice_bend.h"
#include "tests/game/sound/seq_machine.h"
#include "tests/support/call_trace.h"

using namespace seq_test;

namespace {

constexpr u32 status_of() { return record0 + rec::status; }

}  // namespace

TEST(SeqDeltaRead, ReadsVariableLengthTimesInTenths) {
    struct Case {
        std::vector<u8> bytes;
        u32 value;
    };
    const Case cases[] = {
        {{0x00}, 0},
        {{0x7F}, 1270},
        {{0x81, 0x00}, 1280},
        {{0x83, 0xFF, 0x7F}, 655350},
        {{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFFu * 10},  // 32-bit wrap, no length limit
    };
    for (const Case& c : cases) {
        Sequencer m;
        for (size_t i = 0; i < c.bytes.size(); i++) ram_write8(stream_at + u32(i), c.bytes[i]);
        ram_write32(record0 + rec::read, stream_at);
        ram_write32(record0 + rec::elapsed, 5);
        EXPECT_EQ(run(m.ctx, seq_delta_read_addr, 0, 0), c.value) << c.bytes.size();
        EXPECT_EQ(read_offset(), c.bytes.size());
        EXPECT_EQ(ram_read32(record0 + rec::elapsed), 5 + c.value);
    }
}

// Each kind reaches its handler slot with the bytes the table gives; the
// note's delta time is read before its handler runs.
TEST(SeqEventDispatch, HandsEachKindToItsSlot) {
    struct Case {
        std::vector<u8> bytes;
        u32 running_before, slot;  // slot 99: none
        u32 a2, a3, advanced, running, channel;
        bool next_time;  // +0x90 set to 100 before the call
    };
    const Case cases[] = {
        {{0x93, 60, 100, 0x0A}, 0, 0, 60, 100, 4, 0x90, 3, true},
        {{60, 100, 0x0A}, 0x90, 0, 60, 100, 3, 0x90, 7, true},  // running status keeps channel 7
        {{0xC5, 9}, 0, 4, 9, 0, 2, 0xC0, 5, false},
        {{9}, 0xC0, 4, 9, 0, 1, 0xC0, 7, false},
        {{0xB1, 7}, 0, 16, 7, 0, 2, 0xB0, 1, false},
        {{0xE2, 0x00}, 0, 8, 0xE0, 0, 2, 0xE0, 2, false},  // the second data byte left to the handler
        {{0xFF, 0x51}, 0, 12, 0x51, 0, 2, 0xFF, 15, false},
        {{0x51}, 0xFF, 12, 0x51, 0, 1, 0xFF, 7, false},
        {{0x84, 60}, 0xC0, 99, 0, 0, 1, 0xC0, 4, false},  // consumes only its status byte
        {{0xA0}, 0xC0, 99, 0, 0, 1, 0xC0, 0, false},
        {{0xD9}, 0xB0, 99, 0, 0, 1, 0xB0, 9, false},
    };
    for (const Case& c : cases) {
        Sequencer m;
        stream({});
        for (size_t i = 0; i < c.bytes.size(); i++) ram_write8(stream_at + u32(i), c.bytes[i]);
        ram_write8(record0 + rec::running, u8(c.running_before));
        ram_write8(record0 + rec::channel, 7);
        ram_write32(record0 + rec::next_time, 0x777);
        std::vector<std::vector<u32>> seen;
        u32 next_at_call = 0;
        for (u32 s : {0u, 4u, 8u, 12u, 16u}) {
            u32 fake = 0x80050000 + s;
            ram_write32(sq::event_table + s, fake);
            seam_replace(fake, [&, s](CpuContext* x) {
                seen.push_back({s, x->r[4], x->r[5], x->r[6], x->r[7]});
                next_at_call = ram_read32(record0 + rec::next_time);
            });
        }
        m.dispatch();
        std::vector<std::vector<u32>> want;
        if (c.slot != 99) want.push_back({c.slot, 0, 0, c.a2, c.slot == 0 ? c.a3 : seen.empty() ? 0 : seen[0][4]});
        EXPECT_EQ(seen, want) << int(c.bytes[0]);
        EXPECT_EQ(read_offset(), c.advanced) << int(c.bytes[0]);
        EXPECT_EQ(ram_read8(record0 + rec::running), c.running) << int(c.bytes[0]);
        EXPECT_EQ(ram_read8(record0 + rec::channel), c.channel) << int(c.bytes[0]);
        if (c.slot != 99) EXPECT_EQ(next_at_call, c.next_time ? 100u : 0x777u) << int(c.bytes[0]);
        else EXPECT_EQ(ram_read32(record0 + rec::next_time), 0x777u);
    }
}

// A meta event goes to a word that holds 0: the call is skipped, and its
// remaining bytes are read as the next events under the running status.
TEST(SeqEventDispatch, MetaEventThroughTheNullSlotLeavesItsBytes) {
    Sequencer m;
    stream({0xFF, 0x51, 0x03, 0xC0, 0x05, 0x00});
    ram_write32(record0 + rec::next_time, 0x777);
    call_trace_start();
    m.dispatch();
    EXPECT_EQ(read_offset(), 2u);
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 0x777u);
    bool null_called = false;
    for (const TracedCall& call : call_trace()) null_called |= call.target == 0;
    EXPECT_TRUE(null_called);
    m.dispatch();  // 0x03 under running status 0xff: another meta event through the null slot
    EXPECT_EQ(read_offset(), 3u);
    m.dispatch();  // program change on channel 0, then its delta
    EXPECT_EQ(ram_read8(record0 + rec::program + 0), 5u);
    EXPECT_EQ(read_offset(), 6u);
}

// Bytes 0xff 0x2f end the pass: a counted repeat restarts at the start, the
// last pass finishes the record, keys its voices off once and sets the time
// to the next event to the current step; repeat count 0 never ends.
TEST(SeqEndReached, CountsPassesAndEndsTheLast) {
    Sequencer m;
    stream({0xFF, 0x2F});
    ram_write8(record0 + rec::repeat, 2);
    ram_write32(record0 + rec::next_time, 50);
    ram_write32(record0 + rec::elapsed, 80);
    ram_write8(record0 + rec::pass_clear, 9);
    m.dispatch();
    EXPECT_EQ(ram_read8(record0 + rec::running), 0xFFu);
    EXPECT_EQ(ram_read8(record0 + rec::channel), 15u);
    EXPECT_EQ(ram_read8(record0 + rec::passes), 1u);
    EXPECT_EQ(read_offset(), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::pass_start), stream_at);
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::elapsed), 0u);
    EXPECT_EQ(ram_read8(record0 + rec::pass_clear), 0u);
    EXPECT_EQ(ram_read32(status_of()), seq::status::playing);

    ram_write32(record0 + rec::status, seq::status::playing | seq::status::pause_pending | seq::status::resume_pending);
    call_trace_start();
    m.dispatch();
    EXPECT_EQ(ram_read8(record0 + rec::passes), 2u);
    EXPECT_EQ(ram_read32(status_of()), seq::status::finished | seq::status::stop_pending);
    EXPECT_EQ(ram_read8(record0 + rec::play_state), 0u);
    EXPECT_EQ(read_offset(), 2u);  // left after the end of track
    EXPECT_EQ(ram_read32(record0 + rec::next_time), 0x1234u);
    u32 key_offs = 0;
    for (const TracedCall& call : call_trace()) key_offs += call.target == seq_voices_key_off_addr;
    EXPECT_EQ(key_offs, 1u);

    Sequencer endless;
    stream({0xFF, 0x2F});
    ram_write8(record0 + rec::repeat, 0);
    ram_write8(record0 + rec::passes, 255);
    ram_write32(record0 + rec::pass_start, 0x1111);
    endless.dispatch();
    EXPECT_EQ(ram_read8(record0 + rec::passes), 0u);  // wraps without effect
    EXPECT_EQ(read_offset(), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::pass_start), 0x1111u);  // not stored at an endless repeat
    EXPECT_EQ(ram_read32(status_of()), seq::status::playing);
}

// The last pass keys the record's voices off at the next tick, and only its own.
TEST(SeqEndReached, KeysTheSequencesVoicesOff) {
    Sequencer m;
    stream({0xFF, 0x2F});
    ram_write16(record_at(3) + sq::voice::owner, 0);
    ram_write8(record_at(3) + sq::voice::state, 1);
    ram_write16(record_at(4) + sq::voice::owner, 33);
    ram_write8(record_at(4) + sq::voice::state, 1);
    ram_write16(record_at(5) + sq::voice::owner, 0);
    ram_write32(sq::reserved_voices, 1u << 5);
    m.dispatch();
    EXPECT_EQ(mask_of(sq::voice_keyoff_mask), 1u << 3);
    EXPECT_EQ(ram_read8(record_at(3) + sq::voice::state), 0u);
    EXPECT_EQ(ram_read8(record_at(4) + sq::voice::state), 1u);
}

// A chain starts the named record for one pass; a record chained to itself
// plays once more. A chained handle outside the configured ones (40 with one
// handle) or a sub-sequence outside them is no chain.
TEST(SeqEndReached, ChainsOnlyToConfiguredRecords) {
    struct Case {
        u8 handle, sub;
        bool chained;
    };
    const Case cases[] = {{0, 0, true}, {40, 0, false}, {0x80, 0, false}, {0, 1, false}, {0xFF, 0, false}};
    for (const Case& c : cases) {
        Sequencer m;
        stream({0xFF, 0x2F, 0x90});
        ram_write8(record0 + rec::chain_handle, c.handle);
        ram_write8(record0 + rec::chain_sub, c.sub);
        ram_write8(record0 + rec::repeat, 3);
        ram_write8(record0 + rec::passes, 2);
        ram_write32(status_of(), seq::status::playing | seq::status::replay_refused);
        ram_write32(sq::record_blocks + 4 * 40, 0x80100000);  // a stale word past the configured handles
        u32 before = ram_read32(0x80100000);
        call_trace_start();
        m.dispatch();
        u32 key_offs = 0, chains = 0;
        for (const TracedCall& call : call_trace()) {
            key_offs += call.target == seq_voices_key_off_addr;
            chains += call.target == seq_chain_start_addr;
        }
        EXPECT_EQ(chains, c.chained ? 1u : 0u) << int(c.handle);
        EXPECT_EQ(key_offs, c.chained ? 2u : 1u) << int(c.handle);
        EXPECT_EQ(ram_read32(0x80100000), before);
        if (c.chained) {
            EXPECT_EQ(ram_read32(status_of()), seq::status::playing);
            EXPECT_EQ(ram_read8(record0 + rec::repeat), 1u);
            EXPECT_EQ(ram_read8(record0 + rec::passes), 0u);
            EXPECT_EQ(ram_read8(record0 + rec::play_state), 1u);
            EXPECT_EQ(read_offset(), 0u);
        } else {
            EXPECT_EQ(ram_read32(status_of()),
                      seq::status::replay_refused | seq::status::finished | seq::status::stop_pending);
            EXPECT_EQ(read_offset(), 2u);
        }
    }
}

// With the loop section in use, the byte at the section's end ends the pass
// unread, and the next pass starts at the section's start.
TEST(SeqEventDispatch, LoopSectionEndsAtItsEnd) {
    Sequencer m;
    stream({0xC0, 5, 0x00, 0xC0, 6, 0x00});
    ram_write32(record0 + rec::status, seq::status::playing | seq::status::loop_section);
    ram_write32(record0 + rec::loop_start, stream_at);
    ram_write32(record0 + rec::loop_end, stream_at + 3);
    ram_write8(record0 + rec::repeat, 2);
    m.dispatch();
    EXPECT_EQ(ram_read8(record0 + rec::program), 5u);
    m.dispatch();  // the byte at the end: a new pass, nothing interpreted
    EXPECT_EQ(ram_read8(record0 + rec::program), 5u);
    EXPECT_EQ(ram_read8(record0 + rec::passes), 1u);
    EXPECT_EQ(read_offset(), 0u);
    EXPECT_EQ(ram_read32(record0 + rec::pass_start), stream_at);
    ram_write32(record0 + rec::status, seq::status::loop_section);  // not playing: read as an event
    ram_write32(record0 + rec::read, stream_at + 3);
    m.dispatch();
    EXPECT_EQ(ram_read8(record0 + rec::program), 6u);
}
