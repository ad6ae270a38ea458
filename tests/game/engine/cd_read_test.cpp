// The read of the file found last, step by step on a scripted CD-ROM library:
// its states, refusals and failed polls with the red rectangle, the restart
// after five failures in a row, the empty file, and waiting for the end.
#include <gtest/gtest.h>

#include "game/engine/cd_file.h"
#include "game/engine/engine_words.h"
#include "game/engine/frame_wait.h"
#include "game/engine/voice_stream.h"
#include "tests/game/engine/archive_fixture.h"
#include "tests/game/engine/engine_doubles.h"

namespace {

using namespace archive;
using namespace doubles;

constexpr u32 buffer = 0x80120000;
constexpr u32 poll_buffer = 0x801fff00 - 40 + 16;  // in cd_sectors_read's frame
constexpr u32 failed = 0xffffffff;

struct ReadMachine {
    CdScript cd;
    std::vector<Fill> fills;
    std::string events;  // 'R' a red fill, 'L' the loading bar, in order
    CpuContext* ctx = startup_reset();
    explicit ReadMachine(u32 size = 5000, u32 offset = 0x2800, u32 wad = 1000) {
        game_data();
        cd_script_install(cd);
        seam_replace(vram_fill_rect, [this](CpuContext* c) {
            u32 r = c->r[4];
            fills.push_back({s16(ram_read16(r)), s16(ram_read16(r + 2)), s16(ram_read16(r + 4)),
                             s16(ram_read16(r + 6)), c->r[5], c->r[6], c->r[7]});
            events += 'R';
        });
        seam_replace(loading_bar_step, [this](CpuContext*) { events += 'L'; });
        quiet({movie_stream_seek, bios_printf});
        // The file: found in the directory, then requested.
        std::vector<u8> dir = directory_bytes({{"FILE", offset, std::vector<u8>(size)}});
        directory_put(dir);
        ram_write32(wad_sector, wad);
        put_text(0x80100000, "file");
        run(ctx, cd_file_find_addr, 0x80100000);
        run(ctx, cd_file_read_addr, buffer);
    }
    void step() { run(ctx, cd_sectors_read_addr); }
    u32 state() const { return ram_read32(read_state); }
};

const Fill red_here{8, 216, 16, 8, 255, 0, 0};
const Fill red_there{8, 472, 16, 8, 255, 0, 0};

}  // namespace

TEST(CdFileRead, StartsOverFromTheSectorHoldingTheFirstByte) {
    struct Case {
        u32 offset, sector;
    };
    for (Case c : {Case{0, 1000}, Case{2047, 1000}, Case{2048, 1001}, Case{0x2801, 1005}}) {
        ReadMachine m(10, c.offset);
        ram_write32(read_state, 3);  // a read under way is replaced
        ram_write32(voice::active, 1);
        ram_write32(voice::done, 0);
        ram_write32(0x800ff2c0, 9);
        ram_write32(bytes_done, 2048);
        call_trace_start();
        run(m.ctx, cd_file_read_addr, buffer + 4);
        EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(cd_file_read_addr, test_return, {buffer + 4}),
                                           traced_call(movie_stream_seek, 0x8006b248),
                                           traced_call(cd_sector_to_pos, 0x8006b26c, {c.sector, read_location})}))
            << c.offset;
        EXPECT_EQ(ram_read32(read_location), c.sector);  // the double writes the sector as it is
        EXPECT_EQ(ram_read32(read_buffer), buffer + 4);
        EXPECT_EQ(m.state(), 1u);
        EXPECT_EQ(ram_read32(voice::active), 0u);
        EXPECT_EQ(ram_read32(voice::done), 1u);
        EXPECT_EQ(ram_read32(0x800ff2c0), 0u);
        EXPECT_EQ(ram_read32(bytes_done), 0u);
    }
}

TEST(CdSectorsRead, AReadGoesThroughItsStatesToTheEnd) {
    ReadMachine m(5000);  // three sectors
    m.cd.polls = {2, 1, 0};
    call_trace_start();
    std::vector<u32> states;
    for (int i = 0; i < 6; i++) {
        m.step();
        states.push_back(m.state());
    }
    EXPECT_EQ(states, (std::vector<u32>{2, 3, 3, 3, 3, 0}));
    CallTrace expected = {
        traced_call_by_address(cd_sectors_read_addr, test_return),
        traced_call(cd_command, 0x8006b2ec, {2, read_location, 0}),
        traced_call(loading_bar_step, 0x8006b42c),
        traced_call_by_address(cd_sectors_read_addr, test_return),
        traced_call(cd_read, 0x8006b32c, {3, buffer, 0x180}),
        traced_call(loading_bar_step, 0x8006b42c),
    };
    for (int i = 0; i < 3; i++) {
        expected.push_back(traced_call_by_address(cd_sectors_read_addr, test_return));
        expected.push_back(traced_call(cd_read_sync, 0x8006b374, {1, poll_buffer}));
        expected.push_back(traced_call(loading_bar_step, 0x8006b42c));
    }
    expected.push_back(traced_call_by_address(cd_sectors_read_addr, test_return));
    expected.push_back(traced_call(loading_bar_step, 0x8006b42c));
    EXPECT_EQ(call_trace(), expected);
    EXPECT_EQ(ram_read32(bytes_done), 6144u);
    EXPECT_EQ(ram_read32(found_flag), 0u);
    EXPECT_EQ(ram_read32(read_failures), 0u);
    EXPECT_EQ(m.events, "LLLLLL");
    // Idle from then on: the loading bar only.
    m.step();
    EXPECT_EQ(m.state(), 0u);
    EXPECT_EQ(m.events, "LLLLLLL");
}

TEST(CdSectorsRead, RefusalsAndFailedPollsShowRedAndRetry) {
    struct Case {
        const char* what;
        std::deque<u32> commands, reads, polls;
        int steps;
        std::vector<u32> states;  // after each step
        std::string events;
        std::vector<u32> failures;  // after each step
    };
    const Case cases[] = {
        {"a refused location stays in state 1", {0}, {}, {}, 3, {1, 2, 3}, "RRLLL", {0, 0, 0}},
        {"a read that does not start goes back to 1", {}, {0}, {}, 3, {2, 1, 2}, "LRRLL", {0, 0, 0}},
        {"four failures then progress",
         {},
         {},
         {failed, failed, failed, failed, 1, 0},
         8,
         {2, 3, 3, 3, 3, 3, 3, 3},
         "LLRRLRRLRRLRRLLL",
         {0, 0, 1, 2, 3, 4, 0, 0}},
        {"five failures in a row start over at the sixth step",
         {},
         {},
         {failed, failed, failed, failed, failed},
         8,
         {2, 3, 3, 3, 3, 3, 1, 2},
         "LLRRLRRLRRLRRLRRLL",
         {0, 0, 1, 2, 3, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        ReadMachine m;
        m.cd.commands = c.commands;
        m.cd.reads = c.reads;
        m.cd.polls = c.polls;
        std::vector<u32> states, failures;
        for (int i = 0; i < c.steps; i++) {
            m.step();
            states.push_back(m.state());
            failures.push_back(ram_read32(read_failures));
        }
        SCOPED_TRACE(c.what);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(m.events, c.events);
        for (size_t i = 0; i < m.fills.size(); i++) EXPECT_EQ(m.fills[i], i % 2 ? red_there : red_here);
    }
}

TEST(CdSectorsRead, TheSixthStepAfterFiveFailuresSetsTheLocationAgain) {
    ReadMachine m;
    m.cd.polls = {failed, failed, failed, failed, failed};
    for (int i = 0; i < 7; i++) m.step();  // location, read, five failed polls
    call_trace_start();
    m.step();
    EXPECT_EQ(call_trace()[1], traced_call(cd_command, 0x8006b2ec, {2, read_location, 0}));
    EXPECT_EQ(m.state(), 2u);
}

TEST(CdSectorsRead, AnEmptyFileCompletesWithoutPolling) {
    ReadMachine m(0);
    EXPECT_EQ(ram_read32(file_sectors), 0u);
    call_trace_start();
    for (int i = 0; i < 3; i++) m.step();
    EXPECT_EQ(m.state(), 0u);
    std::vector<u32> targets;
    for (auto [target, ra] : call_trace_returns()) targets.push_back(target);
    EXPECT_EQ(targets, (std::vector<u32>{cd_sectors_read_addr, cd_command, loading_bar_step, cd_sectors_read_addr,
                                         cd_read, loading_bar_step, cd_sectors_read_addr, loading_bar_step}));
    EXPECT_EQ(call_trace()[4].a[0], 0u);  // a read of no sectors
}

TEST(CdSectorsRead, OtherStatesCountAsIdle) {
    for (u32 state : {0u, 4u, 0xffffffffu}) {
        ReadMachine m;
        ram_write32(read_state, state);
        call_trace_start();
        m.step();
        EXPECT_EQ(m.state(), state);
        EXPECT_EQ(call_trace_returns().size(), 2u) << state;  // the step and its loading bar
        EXPECT_EQ(m.events, "L");
    }
}

TEST(CdFileWait, StepsUntilTheReadEndsAndDoesNothingWhenIdle) {
    ReadMachine m;
    m.cd.polls = {3, 2, 1, 0};
    run(m.ctx, cd_file_wait_addr);
    EXPECT_EQ(m.state(), 0u);
    EXPECT_EQ(m.events, std::string(7, 'L'));  // location, read, four polls, the end

    m.events.clear();
    call_trace_start();
    run(m.ctx, cd_file_wait_addr);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(cd_file_wait_addr, test_return)}));
    EXPECT_EQ(m.events, "");
}

TEST(CdFileWait, VerticalBlanksGoOnWhileItWaits) {
    ReadMachine m;
    intr_library_start(m.ctx);
    run(m.ctx, 0x800865ec, vblank_callback_addr);  // vsync_callback_set
    // The library reports the read running until three frames have passed.
    u32 start = ram_read32(engine::frame_counter);
    seam_replace(cd_read_sync, [start](CpuContext* c) { c->r[2] = ram_read32(engine::frame_counter) - start < 3; });
    run(m.ctx, cd_file_wait_addr);
    EXPECT_EQ(m.state(), 0u);
    EXPECT_EQ(ram_read32(engine::frame_counter) - start, 3u);
}
