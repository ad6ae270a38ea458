// Drive commands through the library on the started drive: the attempts, the
// extra get status and set location, missing parameters, the form that does
// not wait, completion waits and the first response's time-out.
#include <gtest/gtest.h>

#include "tests/game/stream/cd_lib_machine.h"
#include "tests/support/call_trace.h"

using namespace cd_test;

namespace {

constexpr u32 params = 0x80100000;
constexpr u32 result = 0x80100010;

// The calls of cd_command_issue: command, parameters, result buffer, "no wait".
std::vector<std::vector<u32>> issues() {
    std::vector<std::vector<u32>> out;
    for (const TracedCall& t : call_trace())
        if (t.target == cd_command_issue_addr) out.push_back({t.a[0], t.a[1], t.a[2], t.a[3]});
    return out;
}

}  // namespace

TEST(CdCommand, ARefusedCommandIsTriedFourTimesWithItsCallbackPutBack) {
    CpuContext* ctx = started();
    cd_faults.command[14] = cd_fault_error;
    ram_write8(params, 0x80);
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_command_addr, 14, params, result), 0u);
    EXPECT_EQ(issues(), (std::vector<std::vector<u32>>(4, {14, params, result, 0})));
    EXPECT_EQ(ram_read8(last_mode), 0x80u);
    EXPECT_EQ(ram_read32(sync_callback), 0x80097bd0u);
    EXPECT_EQ(ram_read8(result) & 1, 1u);  // the error response was copied
    EXPECT_EQ(ram_read8(result + 1), 0x80u);

    cd_faults.command[14] = cd_fault_none;
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_command_addr, 14, params, result), 1u);
    EXPECT_EQ(issues().size(), 1u);
    EXPECT_EQ(cd_drive.mode, 0x80u);
}

TEST(CdCommand, MissingParametersNeverReachTheDrive) {
    CpuContext* ctx = started();
    ram_write32(debug_level, 1);
    ram_write8(last_command, 12);
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_command_addr, 2, 0, 0), 0u);
    EXPECT_EQ(issues().size(), 4u);
    EXPECT_EQ(ram_read8(last_command), 12u);
    EXPECT_TRUE(cd_drive.queue.empty());
    EXPECT_EQ(printed(), std::vector<std::string>(4, "set location: no param\n"));
    EXPECT_EQ(run(ctx, cd_command_issue_addr, 2, 0, 0, 0), u32(-2));
}

TEST(CdCommand, ExtraGetStatusWithTheShellOpenButNotForGetStatusItself) {
    struct Case {
        u32 command;
        std::vector<std::vector<u32>> expected;
    };
    const Case cases[] = {
        {12, {{1, 0, 0, 0}, {12, 0, 0, 0}}},
        {1, {{1, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        ram_write32(last_status, 0x12);
        call_trace_start();
        EXPECT_EQ(run(ctx, cd_command_addr, c.command, 0, 0), 1u);
        EXPECT_EQ(issues(), c.expected) << c.command;
    }
}

TEST(CdCommand, PositionCommandsSetTheLocationFirstOnlyWithAPosition) {
    const LibDisc& disc = lib_disc();
    for (bool with_position : {true, false}) {
        CpuContext* ctx = started();
        put_position(params, disc.file_lba + 3);
        call_trace_start();
        EXPECT_EQ(run(ctx, cd_command_wait_addr, 22, with_position ? params : 0, result), 1u);
        if (with_position) {
            EXPECT_EQ(issues(), (std::vector<std::vector<u32>>{{2, params, result, 0}, {22, params, result, 0}}));
            EXPECT_EQ(cd_drive.position, disc.file_lba + 3);
            EXPECT_EQ(ram_read32(last_pos), ram_read32(params));
        } else {
            EXPECT_EQ(issues(), (std::vector<std::vector<u32>>{{22, 0, result, 0}}));
            EXPECT_EQ(cd_drive.position, 0u);
        }
        EXPECT_EQ(status_byte(sync_status), 2u);
    }
}

TEST(CdCommand, TheFormThatDoesNotWaitReturnsBeforeTheAnswer) {
    CpuContext* ctx = started();
    std::vector<u32> sync_seen;
    seam_replace(0x80050200, [&](CpuContext* c) { sync_seen.push_back(c->r[4]); });
    ram_write32(sync_callback, 0x80050200);
    cd_faults.command[11] = cd_fault_error;
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_command_alt_addr, 11, params, result), 1u);
    EXPECT_EQ(issues(), (std::vector<std::vector<u32>>{{11, params, 0, 1}}));
    EXPECT_EQ(status_byte(sync_status), 0u);  // not answered yet
    EXPECT_TRUE(sync_seen.empty());
    time_passes(ctx, 200000);
    EXPECT_EQ(status_byte(sync_status), 5u);  // the error arrives later
    EXPECT_EQ(sync_seen, (std::vector<u32>{5}));
    EXPECT_EQ(run(ctx, cd_sync_wait_addr, 1, 0), 5u);
    EXPECT_EQ(status_byte(sync_status), 2u);
}

TEST(CdCommand, TheCompletionWaitReportsWhetherTheCommandCompleted) {
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, cd_command_wait_addr, 9, 0, result), 1u);
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(ram_read8(result) & 0x1d, 0u);
    cd_faults.command[19] = cd_fault_error;
    EXPECT_EQ(run(ctx, cd_command_wait_addr, 19, 0, result), 0u);
}

TEST(CdCommand, AFirstResponseThatNeverComesTimesOutWithTheReportAndTheReset) {
    CpuContext* ctx = started();
    cd_faults.command[1] = cd_fault_swallow;
    ram_write8(ready_status, 1);
    ram_write8(end_status, 4);
    const u32 start = ram_read32(0x800f829c);
    for (u32 i = 0; i < 8; i++) ram_write8(result + i, 0xee);
    EXPECT_EQ(run(ctx, cd_command_issue_addr, 1, 0, result, 0), u32(-1));
    const u32 waited = ram_read32(0x800f829c) - start;
    EXPECT_GT(waited, 10u);
    EXPECT_LE(waited, 961u);
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "issue:(get status) sync=none ready=data\n"}));
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(status_byte(ready_status), 0u);
    EXPECT_EQ(status_byte(end_status), 0u);
    EXPECT_EQ(cd_drive.index, 0u);
    EXPECT_EQ(bytes_at(result, 8), std::vector<u8>(8, 0xee));
}

TEST(CdLibraryWords, SettersReturnThePreviousValueAndGettersReadTheWords) {
    CpuContext* ctx = started();
    const std::pair<u32, u32> setters[] = {
        {cd_sync_callback_set_addr, sync_callback}, {cd_ready_callback_set_addr, ready_callback},
        {cd_read_callback_set_addr, read_end_callback}, {cd_read_flags_set_addr, read_flags},
        {cd_debug_level_set_addr, debug_level},
    };
    for (auto [routine, word] : setters) {
        ram_write32(word, 0x11112222);
        EXPECT_EQ(run(ctx, routine, 0x80123450), 0x11112222u) << std::hex << routine;
        EXPECT_EQ(ram_read32(word), 0x80123450u) << std::hex << routine;
    }
    ram_write32(last_status, 0x1234);
    ram_write8(last_mode, 0xc8);
    ram_write8(last_command, 27);
    EXPECT_EQ(run(ctx, cd_last_status_get_addr), 0x34u);
    EXPECT_EQ(run(ctx, cd_last_mode_get_addr), 0xc8u);
    EXPECT_EQ(run(ctx, cd_last_command_get_addr), 27u);
    EXPECT_EQ(run(ctx, cd_last_pos_get_addr), last_pos);
    EXPECT_EQ(run(ctx, cd_command_name_get_addr, 27), command_name_at(27));
    EXPECT_EQ(run(ctx, cd_command_name_get_addr, 28), text_unknown_name);
    EXPECT_EQ(run(ctx, cd_command_name_get_addr, 0x100), command_name_at(0));
    EXPECT_EQ(run(ctx, cd_status_name_get_addr, 6), status_name_at(6));
    EXPECT_EQ(run(ctx, cd_status_name_get_addr, 7), text_unknown_name);
    run(ctx, cd_test_param_count_set_addr, 3);
    EXPECT_EQ(ram_read32(param_count + 4 * 25), 3u);
}

TEST(CdLibraryWords, DriveStartInModeTwoInstallsTheHandlerWithoutCommands) {
    CpuContext* ctx = machine();
    ram_write32(sync_callback, 0x80050200);
    ram_write8(sync_status, 2);
    call_trace_start();
    EXPECT_EQ(run(ctx, cd_drive_start_addr, 2), 1u);
    EXPECT_TRUE(issues().empty());
    EXPECT_EQ(ram_read32(sync_callback), 0u);
    EXPECT_TRUE(cd_drive.queue.empty());
    // The handler serves the drive's answers from now on.
    EXPECT_EQ(run(ctx, cd_command_issue_addr, 1, 0, 0, 0), 0u);
    EXPECT_TRUE(printed().empty());
}

TEST(CdLibraryWords, TheDefaultCallbacksDeliverTheLibrarysEvents) {
    CpuContext* ctx = started();
    const std::pair<u32, u32> callbacks[] = {{0x80097bd0, 0x20}, {0x80097bf8, 0x40}, {0x80097c20, 0x40}};
    for (auto [routine, spec] : callbacks) {
        recent_events_clear();
        run(ctx, routine, 2, sync_response);
        std::vector<BiosCallSeen> seen = bios_calls_seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].vector, 'B');
        EXPECT_EQ(seen[0].function, 0x07u);
        EXPECT_EQ(seen[0].a0, 0xf0000003u);
        EXPECT_EQ(seen[0].a1, spec);
    }
}
