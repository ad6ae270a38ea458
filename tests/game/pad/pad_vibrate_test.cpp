// Vibration requests: the actuator buffer handed to the real controller
// library, the mapping request with its retry, the value and its duration.
#include <gtest/gtest.h>

#include "tests/game/pad/controller_machine.h"
#include "tests/support/call_trace.h"

using namespace ctlt;

namespace {

constexpr u32 pad_vibrate = 0x8007011c, pad_read = 0x8009c858, act_buffer_set = 0x8009cc0c,
              act_align_request = 0x8009cb8c, port_clear = 0x80070288;
constexpr u32 req_state = 70, req_param = 32;

// The library's view of a port: its connection state, and whether a request
// would be refused.
bool refuse_requests = false;

CpuContext* vibrate_reset(u32 port_state, u32 index = 0) {
    CpuContext* ctx = controller_reset();
    refuse_requests = false;
    seam_replace(padt::task_check, [](CpuContext* c) { c->r[2] = refuse_requests ? 1 : 0; });
    ram_write8(padt::port_channel(index) + padw::ch_cfg_result, u8(port_state));
    for (u32 i = 0; i < 6; i++) ram_write8(portw::act_mapping + i, u8(0x10 + i));
    return ctx;
}

// The calls pad_vibrate made itself, in order.
CallTrace own_calls() {
    CallTrace own;
    for (const TracedCall& c : call_trace())
        if (c.ra > pad_vibrate && c.ra < port_clear) own.push_back(c);
    return own;
}

}  // namespace

TEST(PadVibrate, HandsOverTheBufferAndAsksForTheMappingOnce) {
    struct Case {
        const char* what;
        u32 state;
        u8 ready_before;
        bool buffer, request;
        u8 ready_after;
    } cases[] = {
        {"found without modes", 2, 0, true, false, 1},
        {"found with modes", 6, 0, true, true, 1},
        {"set up already", 6, 1, false, false, 1},
        {"searching again: redone", 1, 1, true, false, 0},
        {"other states", 5, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = vibrate_reset(c.state);
        ram_write8(portw::port1 + portw::act_ready, c.ready_before);
        call_trace_start();
        run(ctx, pad_vibrate, 0, 4, 1, 120);
        CallTrace expected{traced_call(pad_read, 0x80070190, {0})};
        if (c.buffer) expected.push_back(traced_call(act_buffer_set, 0x800701e4, {0, portw::port1 + portw::act_value, 2}));
        if (c.request) expected.push_back(traced_call(act_align_request, 0x80070218, {0, portw::act_mapping}));
        EXPECT_EQ(own_calls(), expected) << c.what;
        EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), c.ready_after) << c.what;
        EXPECT_EQ(ram_read8(portw::port1 + portw::act_value + 1), 120u) << c.what;
        EXPECT_EQ(ram_read16(portw::port1 + portw::act_timer + 2), 4u) << c.what;
        if (c.buffer) {
            EXPECT_EQ(ram_read32(padt::port1 + padw::ch_act_buf), portw::port1 + portw::act_value) << c.what;
            EXPECT_EQ(ram_read8(padt::port1 + padw::ch_act_len), 2u) << c.what;
        }
        EXPECT_EQ(ram_read8(padt::port1 + req_state), c.request ? 1u : 0u) << c.what;
        if (c.request) EXPECT_EQ(ram_read32(padt::port1 + req_param), portw::act_mapping) << c.what;
    }
}

TEST(PadVibrate, ARefusedMappingIsAskedForAgainOnTheNextCall) {
    CpuContext* ctx = vibrate_reset(6, 1);
    refuse_requests = true;
    run(ctx, pad_vibrate, 1, 4, 0, 1);
    EXPECT_EQ(ram_read8(portw::port2 + portw::act_ready), 0u);
    EXPECT_EQ(ram_read8(padt::port2 + req_state), 0u);
    EXPECT_EQ(ram_read8(portw::port2 + portw::act_value), 1u);  // the value is written all the same
    refuse_requests = false;
    call_trace_start();
    run(ctx, pad_vibrate, 1, 4, 0, 1);
    EXPECT_EQ(own_calls(), (CallTrace{traced_call(pad_read, 0x80070190, {0x10}),
                                      traced_call(act_buffer_set, 0x800701e4, {0x10, portw::port2 + portw::act_value, 2}),
                                      traced_call(act_align_request, 0x80070218, {0x10, portw::act_mapping})}));
    EXPECT_EQ(ram_read8(portw::port2 + portw::act_ready), 1u);
    EXPECT_EQ(ram_read8(padt::port2 + req_state), 1u);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 0u);
}

TEST(PadVibrate, NothingDuringADemoOrWithoutAController) {
    struct Case {
        const char* what;
        u32 mode, state;
    } cases[] = {{"recording", 1, 6}, {"playback", 2, 6}, {"no controller", 0, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = vibrate_reset(c.state);
        ram_write32(portw::demo_mode, c.mode);
        ram_write16(portw::port1 + portw::act_value, 0x3c01);
        ram_write32(portw::port1 + portw::act_timer, 0x00020003);
        call_trace_start();
        run(ctx, pad_vibrate, 0, 4, 1, 255);
        CallTrace own = own_calls();
        EXPECT_EQ(own.size(), c.mode ? 0u : 1u) << c.what;  // only the state read
        EXPECT_EQ(ram_read16(portw::port1 + portw::act_value), 0x3c01u) << c.what;
        EXPECT_EQ(ram_read32(portw::port1 + portw::act_timer), 0x00020003u) << c.what;
        EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 0u) << c.what;
    }
}

TEST(PadVibrate, LowBytesPickThePortAndTheLastCallWins) {
    CpuContext* ctx = vibrate_reset(2);
    run(ctx, pad_vibrate, 0x100, 0x10004, 0x101, 0x13c);  // port 1, 4 processings, actuator 1, 60
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value + 1), 60u);
    EXPECT_EQ(ram_read16(portw::port1 + portw::act_timer + 2), 4u);
    run(ctx, pad_vibrate, 0, 7, 1, 255);  // a second call in the same processing
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value + 1), 255u);
    EXPECT_EQ(ram_read16(portw::port1 + portw::act_timer + 2), 7u);
    EXPECT_EQ(ram_read8(portw::port2 + portw::act_value + 1), 0u);
}

TEST(PadVibrate, ADurationOf0KeepsTheValueUntilCleared) {
    CpuContext* ctx = vibrate_reset(2);
    run(ctx, pad_vibrate, 0, 0, 0, 1);
    run(ctx, pad_vibrate, 0, 2, 1, 60);
    for (int i = 0; i < 3; i++) process(ctx);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value), 1u);
    EXPECT_EQ(ram_read16(portw::port1 + portw::act_timer), 0u);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value + 1), 0u);  // its 2 ran out
    run(ctx, port_clear, 0, 0);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value), 0u);
}
