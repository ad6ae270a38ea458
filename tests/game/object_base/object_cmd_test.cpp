// The command-stream runner: the end code, codes passed over, class entries 8
// and 9 with their adjustments and results, a stream that yields and goes on,
// a runaway stream stopped; the operand reader's literals and value codes.
#include <gtest/gtest.h>

#include "game/object_base/object_cmd.h"
#include "game/object_base/spawned_fields.h"
#include "tests/game/object_base/object_base_machine.h"
#include "tests/support/call_trace.h"

using namespace object_base_test;


TEST(ObjectCmdStep, AStreamOfOnlyTheEndCodeStopsOnIt) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = streaming_actor(log);
    put_stream(stream_at, {0x4100, 0x4001});
    run(ctx, object_cmd_step_addr, o, stream_at);
    EXPECT_EQ(ram_read8(o + spawned::stream_running), 0u);
    EXPECT_EQ(ram_read32(o + spawned::stream), stream_at);
    EXPECT_TRUE(log.calls.empty());
    ram_write8(o + spawned::stream_running, 1);
    run(ctx, object_cmd_step_addr, o, ram_read32(o + spawned::stream));  // meets it again at once
    EXPECT_EQ(ram_read8(o + spawned::stream_running), 0u);
    EXPECT_TRUE(log.calls.empty());
}

TEST(ObjectCmdStep, ClassifiesEachCodeAndCallsEntriesEightAndNineWithTheirAdjustment) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = streaming_actor(log, -8);
    entry_returns(log, class_a, spawned::entry_action, 1);
    entry_returns(log, class_a, spawned::entry_property, 0);  // ignored: a property command never stops the runner
    put_stream(stream_at, {0x0000, 0x1234, 0x8123, 0x6001, 0x2005, 0x9fff, 0x4101, 0xe000, 0x4100});
    call_trace_start();
    run(ctx, object_cmd_step_addr, o, stream_at);
    EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{class_a, 8, o - 8, 0x6001},
                                                          {class_a, 9, o - 8, 0x2005},
                                                          {class_a, 8, o - 8, 0x4101},
                                                          {class_a, 8, o - 8, 0xe000}}));
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(object_cmd_step_addr, test_return, {o, stream_at}),
                                       traced_call_by_address(actors::entry_routine(class_a, 8), 0x8004beec),
                                       traced_call_by_address(actors::entry_routine(class_a, 9), 0x8004bf20),
                                       traced_call_by_address(actors::entry_routine(class_a, 8), 0x8004beec),
                                       traced_call_by_address(actors::entry_routine(class_a, 8), 0x8004beec)}));
    EXPECT_EQ(ram_read32(o + spawned::stream), stream_at + 16);
    EXPECT_EQ(ram_read8(o + spawned::stream_running), 0u);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

// An action command that reads one operand and yields leaves the pointer
// past that operand; the next call goes on from there.
TEST(ObjectCmdStep, AnActionThatYieldsStopsThisCallAndTheNextGoesOn) {
    CpuContext* ctx = object_machine();
    actors::EntryLog log;
    const u32 o = streaming_actor(log);
    std::vector<u32> operands;
    actors::class_entry_also(class_a, spawned::entry_action, log, [&](CpuContext* c) {
        c->r[kit::a0] = o;
        c->r[kit::ra] = test_return;
        call_mips(c, object_cmd_operand_addr);
        operands.push_back(c->r[kit::v0]);
        c->r[kit::v0] = 0;
    });
    put_stream(stream_at, {0x4280, 0x8005, 0x2001, 0x4280, 0x0007, 0x4100});
    run(ctx, object_cmd_step_addr, o, stream_at);
    EXPECT_EQ(operands, (std::vector<u32>{0x8005}));
    EXPECT_EQ(ram_read32(o + spawned::stream), stream_at + 4);
    EXPECT_EQ(ram_read8(o + spawned::stream_running), 1u);
    EXPECT_EQ(log.of(9).size(), 0u);
    run(ctx, object_cmd_step_addr, o, ram_read32(o + spawned::stream));
    EXPECT_EQ(operands, (std::vector<u32>{0x8005, 7}));
    EXPECT_EQ(log.of(9).size(), 1u);
    EXPECT_EQ(ram_read32(o + spawned::stream), stream_at + 10);
    run(ctx, object_cmd_step_addr, o, ram_read32(o + spawned::stream));
    EXPECT_EQ(ram_read8(o + spawned::stream_running), 0u);
    EXPECT_EQ(ram_read32(o + spawned::stream), stream_at + 10);
}

// Game data with no end code over memory that holds none, or a loop that
// never waits, is stopped as if it had ended, with one log line.
TEST(ObjectCmdStep, ARunawayStreamIsStoppedWithALogLine) {
    struct Case {
        const char* name;
        bool loops;
    };
    for (const Case& k : {Case{"codes passed over", false}, Case{"a loop without a wait", true}}) {
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        const u32 o = streaming_actor(log);
        for (u32 a = stream_at; a < stream_at + 2 * object_cmd::runaway_limit + 64; a += 4) ram_write32(a, 0);
        if (k.loops) {
            put_stream(stream_at, {0x4300});
            actors::class_entry_also(class_a, spawned::entry_action, log, [o](CpuContext* c) {
                ram_write32(o + spawned::stream, stream_at);  // a jump back to the start
                c->r[kit::v0] = 1;
            });
        }
        testing::internal::CaptureStderr();
        run(ctx, object_cmd_step_addr, o, stream_at);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("without yielding"), std::string::npos) << k.name << err;
        EXPECT_EQ(ram_read8(o + spawned::stream_running), 0u) << k.name;
        EXPECT_EQ(log.calls.size(), k.loops ? object_cmd::runaway_limit : 0u) << k.name;
    }
}

TEST(ObjectCmdOperand, LiteralsAndValueCodesByBits15And13) {
    struct Case {
        u32 halfword;
        bool value_code;
        u32 entry_result, operand;
    };
    const Case cases[] = {
        {0x2105, true, 0x77, 0x77},       {0xa105, false, 0, 0xa105},       {0x0105, false, 0, 0x0105},
        {0x6001, true, 0x8000, 0x8000},   {0xe000, false, 0, 0xe000},       {0x2150, true, 0xffffffff, 0xffff},
        {0x2150, true, 0x12345, 0x2345},  {0x3fff, true, 0, 0},             {0x8000, false, 0, 0x8000},
    };
    for (const Case& k : cases) {
        CpuContext* ctx = object_machine();
        actors::EntryLog log;
        const u32 o = streaming_actor(log, 12);
        entry_returns(log, class_a, spawned::entry_value_code, k.entry_result);
        put_stream(stream_at, {k.halfword, 0x1111});
        call_trace_start();
        EXPECT_EQ(run(ctx, object_cmd_operand_addr, o), k.operand) << std::hex << k.halfword;
        EXPECT_EQ(ram_read32(o + spawned::stream), stream_at + 2);
        if (k.value_code) {
            EXPECT_EQ(log.calls, (std::vector<actors::EntryCall>{{class_a, 10, o + 12, k.halfword}})) << std::hex
                                                                                                    << k.halfword;
            EXPECT_EQ(call_trace().at(1), traced_call_by_address(actors::entry_routine(class_a, 10), 0x8004cfc8));
        } else {
            EXPECT_TRUE(log.calls.empty()) << std::hex << k.halfword;
        }
    }
}
