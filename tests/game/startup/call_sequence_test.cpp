// The whole call sequence of the start-up and kernel-call routines whose
// return addresses are known, each pinned in one assertion: a changed return
// address, a call too many or too few, or a call in another order fails.
#include <gtest/gtest.h>

#include <vector>

#include "devices/dma.h"
#include "runtime/bus.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"
#include "tests/support/call_trace.h"

namespace {

using Returns = std::vector<std::pair<u32, u32>>;

constexpr u32 intr_callbacks_init = 0x8008655c;
constexpr u32 intr_handler_set = 0x8008658c;
constexpr u32 dma_callback_set = 0x800865bc;
constexpr u32 vsync_callback_slot_set = 0x80086620;
constexpr u32 intr_callbacks_stop = 0x80086650;
constexpr u32 intr_callbacks_restart = 0x80086680;
constexpr u32 intr_op_init = 0x800866f0;
constexpr u32 intr_resume = 0x80086758;
constexpr u32 intr_dispatch = 0x800867c8;
constexpr u32 intr_op_handler_set = 0x80086998;
constexpr u32 intr_op_stop = 0x80086ae0;
constexpr u32 intr_op_restart = 0x80086b80;
constexpr u32 words_clear = 0x80086bf8;
constexpr u32 vsync_irq_start = 0x80086c6c;
constexpr u32 vsync_irq_handler = 0x80086cc4;
constexpr u32 dma_irq_start = 0x80086d8c;
constexpr u32 dma_irq_handler = 0x80086dd8;
constexpr u32 critical_enter = 0x80085e6c;
constexpr u32 critical_leave = 0x80085e7c;
constexpr u32 bios_setjmp = 0x8008bf4c;
constexpr u32 bios_printf = 0x8008bf9c;
constexpr u32 vsync_wait = 0x8008632c;
constexpr u32 vsync_wait_until = 0x800864a4;
constexpr u32 handler = 0x80050000;

void loop_edge_now(CpuContext* ctx) {
    ctx->deadline = 0;
    check_events(ctx);
}

// One interrupt taken: the BIOS enters the resume point, which calls the
// dispatcher; the dispatcher's handler calls; the return from the interrupt.
Returns interrupt_taken(std::initializer_list<std::pair<u32, u32>> handled) {
    Returns r = {{intr_resume, 0}, {intr_dispatch, 0x80086768}};
    r.insert(r.end(), handled.begin(), handled.end());
    r.push_back({0xB0, 0x80086978});
    return r;
}

}  // namespace

TEST(CallSequence, InterruptLibraryStart) {
    CpuContext* ctx = startup_reset();
    intr_game_data();
    call_trace_start();
    run(ctx, intr_callbacks_init);
    EXPECT_EQ(call_trace(),
              (CallTrace{
                  traced_call_by_address(intr_callbacks_init, test_return),
                  traced_call_by_address(intr_op_init, 0x8008657c),
                  traced_call(words_clear, 0x80086750, {intr::state_block, intr::state_block_words}),
                  traced_call(bios_setjmp, 0x80086758, {intr::exit_buffer}),
                  traced_bios('A', 0x13, 0x80086758, {intr::exit_buffer}),
                  traced_bios('B', 0x19, 0x80086780, {intr::exit_buffer}),
                  traced_call(vsync_irq_start, 0x8008678c),
                  traced_call(0x80086d5c, 0x80086c9c, {0x800f827c, 8}),
                  traced_call(intr_handler_set, 0x80086cac, {0, vsync_irq_handler}),
                  traced_call_by_address(intr_op_handler_set, 0x800865ac, {0, vsync_irq_handler}),
                  traced_bios('B', 0x5B, 0x80086a5c, {0}),
                  traced_bios('C', 0x0A, 0x80086a68, {3, 0}),
                  traced_call(dma_irq_start, 0x8008679c),
                  traced_call(0x80087004, 0x80086da4, {0x800f82b0, 8}),
                  traced_call(intr_handler_set, 0x80086dc0, {3, dma_irq_handler}),
                  traced_call_by_address(intr_op_handler_set, 0x800865ac, {3, dma_irq_handler}),
                  traced_bios('A', 0x72, 0x800867ac),
                  traced_call(critical_leave, 0x800867b4),
              }));
}

TEST(CallSequence, DispatcherServesInterruptsUpToTen) {
    // Interrupt 10 is the dispatcher loop's last: alone, and with 0 and 9 in
    // one run, in ascending order, each handler returning to the same place.
    struct Case {
        u32 raised;
        Returns handled;
    };
    const Case cases[] = {
        {1u << 10, {{handler + 10, 0x800868a4}}},
        {(1u << 10) | (1u << 9) | 1u,
         {{vsync_irq_handler, 0x800868a4}, {handler + 9, 0x800868a4}, {handler + 10, 0x800868a4}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        intr_library_start(ctx);
        for (u32 n : {9u, 10u}) {
            seam_replace(handler + n, [](CpuContext*) {});
            run(ctx, intr_handler_set, n, handler + n);
        }
        call_trace_start();
        raise_irq(ctx, c.raised);
        loop_edge_now(ctx);
        Returns expected = interrupt_taken({});
        expected.insert(expected.begin() + 2, c.handled.begin(), c.handled.end());
        EXPECT_EQ(call_trace_returns(), expected) << c.raised;
        EXPECT_EQ(i_stat, 0u);
    }
}

TEST(CallSequence, HandlerSetSwitchesTheTimerAcknowledges) {
    struct Case {
        u32 n;
        Returns calls;  // after the wrapper's two
    };
    const Case cases[] = {
        {0, {{0xB0, 0x80086a5c}, {0xC0, 0x80086a68}}},
        {4, {{0xC0, 0x80086a80}}},
        {5, {{0xC0, 0x80086a98}}},
        {6, {{0xC0, 0x80086aac}}},
        {7, {}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        intr_library_start(ctx);
        run(ctx, intr_handler_set, c.n, 0);  // whatever the library set up for it goes
        call_trace_start();
        run(ctx, intr_handler_set, c.n, handler);
        Returns expected = {{intr_handler_set, test_return}, {intr_op_handler_set, 0x800865ac}};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(call_trace_returns(), expected) << c.n;
    }
}

TEST(CallSequence, StopAndRestart) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    call_trace_start();
    run(ctx, intr_callbacks_stop);
    run(ctx, intr_callbacks_restart);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(intr_callbacks_stop, test_return),
                                traced_call_by_address(intr_op_stop, 0x80086670),
                                traced_call(critical_enter, 0x80086b0c),
                                traced_bios('B', 0x18, 0x80086b68),
                                traced_call_by_address(intr_callbacks_restart, test_return),
                                traced_call_by_address(intr_op_restart, 0x800866a0),
                                traced_bios('B', 0x19, 0x80086bac, {intr::exit_buffer}),
                                traced_call(critical_leave, 0x80086bdc),
                            }));
}

TEST(CallSequence, VsyncWaitOnTheVerticalBlanksItWaitsFor) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    bus_write(ctx, 0x1f801114, 0x100, 4);
    seam_replace(handler, [](CpuContext*) {});
    run(ctx, vsync_callback_slot_set, 1, handler);
    call_trace_start();
    run(ctx, vsync_wait, 2);
    Returns blank = interrupt_taken({{vsync_irq_handler, 0x800868a4}, {handler, 0x80086d0c}});
    Returns expected = {{vsync_wait, test_return}, {vsync_wait_until, 0x800863e4}};
    expected.insert(expected.end(), blank.begin(), blank.end());
    expected.push_back({vsync_wait_until, 0x80086408});
    expected.insert(expected.end(), blank.begin(), blank.end());
    EXPECT_EQ(call_trace_returns(), expected);
}

TEST(CallSequence, VsyncWaitUntilTimingOut) {
    CpuContext* ctx = startup_reset();
    intr_game_data();
    call_trace_start();
    run(ctx, vsync_wait_until, 5, 0);
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(vsync_wait_until, test_return, {5, 0}),
                                traced_call(0x8008bf34, 0x800864f8, {intr::text_vsync_timeout}),
                                traced_bios('B', 0x3F, 0x800864f8, {intr::text_vsync_timeout}),
                                traced_bios('B', 0x5B, 0x80086500, {0}),
                                traced_bios('C', 0x0A, 0x8008650c, {3, 0}),
                            }));
}

TEST(CallSequence, DmaHandlerCallsTheCallbackAndReportsABusError) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    seam_replace(handler, [](CpuContext*) {});
    run(ctx, dma_callback_set, 2, handler);
    dma.dicr |= (1u << 18) | (1u << 23) | (1u << 26);  // channel 2 done
    raise_irq(ctx, irq_dma);
    call_trace_start();
    loop_edge_now(ctx);
    EXPECT_EQ(call_trace_returns(), interrupt_taken({{dma_irq_handler, 0x800868a4}, {handler, 0x80086e80}}));

    // A bus error prints its line and one per channel, then serves nothing.
    dma.dicr |= 0x8000;
    raise_irq(ctx, irq_dma);
    call_trace_start();
    loop_edge_now(ctx);
    Returns report = {{dma_irq_handler, 0x800868a4}, {bios_printf, 0x80086f00}, {0xA0, 0x80086f00}};
    for (int channel = 0; channel < 7; channel++) {
        report.push_back({bios_printf, 0x80086f28});
        report.push_back({0xA0, 0x80086f28});
    }
    Returns seen = call_trace_returns();
    ASSERT_GE(seen.size(), report.size() + 2);
    EXPECT_EQ(Returns(seen.begin() + 2, seen.begin() + 2 + long(report.size())), report);
    EXPECT_EQ(call_trace()[5], traced_call(bios_printf, 0x80086f28, {0x800a3ed0, 0, 0}));
}

TEST(CallSequence, DirectorySearchThroughTheDeviceTable) {
    constexpr u32 table = 0x80100200;
    constexpr u32 path = 0x80100000;
    constexpr u32 buffer = 0x80100100;
    CpuContext* ctx = startup_reset();
    ram_write32(0x80000150, table);
    ram_write32(0x80000154, 2 * 80);
    put_text(0x80100800, "mc");
    put_text(0x80100810, "bu");
    ram_write32(table, 0x80100800);
    ram_write32(table + 80, 0x80100810);
    ram_write32(table + 80 + 52, 0x80060100);
    put_text(path, "bu00:*");
    call_trace_start();
    run(ctx, 0x80085eec, path, buffer);
    // Both walks compare names (the first stops at the match, the second looks
    // at every entry), then the first-file call.
    EXPECT_EQ(call_trace_returns(), (Returns{{0x80085eec, test_return},
                                             {0x8008bf5c, 0x80085fa0},
                                             {0xA0, 0x80085fa0},
                                             {0x8008bf5c, 0x80085fa0},
                                             {0xA0, 0x80085fa0},
                                             {0x8008bf5c, 0x80086048},
                                             {0xA0, 0x80086048},
                                             {0x8008bf5c, 0x80086048},
                                             {0xA0, 0x80086048},
                                             {0xB0, 0x8008606c}}));
    seam_replace(0x80060100, [](CpuContext*) {});
    call_trace_start();
    run(ctx, 0x80086088, 0x80100400);
    EXPECT_EQ(call_trace_returns(), (Returns{{0x80086088, test_return},
                                             {0x8008bf5c, 0x80086128},
                                             {0xA0, 0x80086128},
                                             {0x8008bf5c, 0x80086128},
                                             {0xA0, 0x80086128},
                                             {0x80060100, 0x80086164}}));
}

TEST(CallSequence, ControllerLibraryStartAndStopCallTheKernelEntries) {
    CpuContext* ctx = startup_reset();
    run(ctx, 0x8009fbe8, 0x80100000, 34, 0x80100100, 34);
    call_trace_start();
    run(ctx, 0x8009fc78);
    run(ctx, 0x8009fca8);
    EXPECT_EQ(call_trace_returns(), (Returns{{0x8009fc78, test_return},
                                             {0xB0, 0x8009fc88},
                                             {0x8008653c, 0x8009fc90},
                                             {0xB0, 0x8009fc90},
                                             {0x8009fe7c, 0x8009fc98},
                                             {0x8009fca8, test_return},
                                             {0x8009fe90, 0x8009fcb8},
                                             {0xB0, 0x8009fcc4},
                                             {0x8009fd58, 0x8009fccc},
                                             {critical_enter, 0x8009fd68},
                                             {0xC0, 0x8009fd7c},
                                             {critical_leave, 0x8009fd84}}));
}
