// Event slots, the event check, the scanline clock with the vertical blank,
// presentation triggers and interrupt delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "frontend/frame_tail.h"
#include "runtime/events.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/nonlocal.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/machine.h"

namespace {

// Runs the event check at every deadline until the cycle counter passes `until`.
void run_until(CpuContext* ctx, u64 until) {
    while (ctx->deadline <= until) {
        ctx->cycles = ctx->deadline > ctx->cycles ? ctx->deadline : ctx->cycles;
        check_events(ctx);
    }
    ctx->cycles = until;
}

// Interrupt entries since the recent-events ring was cleared, from the BIOS's
// "IRQ enter" entries.
u32 irq_entries() {
    u32 n = 0;
    char entry[256];
    for (int i = 0; i < 128; i++)
        if (recent_event_at(i, entry, sizeof entry) && std::string(entry).find("IRQ enter") != std::string::npos) n++;
    return n;
}

std::vector<int> slot_order;
template <int N>
void record_slot(CpuContext*) {
    slot_order.push_back(N);
}

struct SavedActions {
    EventAction saved[event_slot_count];
    SavedActions() { std::copy(std::begin(event_actions), std::end(event_actions), saved); }
    ~SavedActions() { std::copy(std::begin(saved), std::end(saved), event_actions); }
};

}  // namespace

TEST(Deadline, IsTheEarliestArmedSlotOrZeroWhileForced) {
    CpuContext* ctx = test_machine_reset();
    EXPECT_EQ(ctx->deadline, ~u64(0));
    ctx->cycles = 1000;
    schedule_event(ctx, slot_cd_sector, 500);
    schedule_event(ctx, slot_dma3_done, 200);
    EXPECT_EQ(ctx->deadline, 1200u);
    cancel_event(ctx, slot_dma3_done);
    EXPECT_EQ(ctx->deadline, 1500u);
    request_event_check(ctx);
    EXPECT_EQ(ctx->deadline, 0u);
    deadline_refresh(ctx);
    EXPECT_EQ(ctx->deadline, 0u);  // the force flag holds until a check runs
    check_events(ctx);
    EXPECT_EQ(ctx->deadline, 1500u);
}

TEST(Scanline, AFrameIs263LinesWithTheVerticalBlankAtLine240) {
    CpuContext* ctx = test_machine_reset();
    schedule_event(ctx, slot_scanline, scanline_cycles);
    run_until(ctx, scanline_cycles * 239);
    EXPECT_EQ(scanline_current(), 239u);
    EXPECT_EQ(i_stat & irq_vblank, 0u);
    run_until(ctx, scanline_cycles * 240);
    EXPECT_EQ(scanline_current(), 240u);
    EXPECT_EQ(i_stat & irq_vblank, irq_vblank);
    EXPECT_EQ(gpu.frame_counter, 1u);
    run_until(ctx, scanline_cycles * 263);
    EXPECT_EQ(scanline_current(), 0u);  // line 262 is followed by line 0
    run_until(ctx, scanline_cycles * 240 + frame_cycles);
    EXPECT_EQ(gpu.frame_counter, 2u);
    EXPECT_EQ(frame_cycles, 564398u);
}

TEST(Scanline, ALateCheckRunsEveryMissedLineAndKeepsThePhase) {
    CpuContext* ctx = test_machine_reset();
    schedule_event(ctx, slot_scanline, scanline_cycles);
    u64 first = sched.deadline[slot_scanline];
    ctx->cycles = first + 10000;
    check_events(ctx);
    EXPECT_EQ(scanline_current(), 5u);
    EXPECT_EQ(sched.deadline[slot_scanline], first + 5 * scanline_cycles);
    EXPECT_EQ(ctx->deadline, first + 5 * scanline_cycles);
}

TEST(EventCheck, DueSlotsRunInDeadlineOrderWithTheSerialPortLast) {
    SavedActions keep;
    CpuContext* ctx = test_machine_reset();
    event_actions[slot_cd_response] = record_slot<1>;
    event_actions[slot_dma3_done] = record_slot<4>;
    event_actions[slot_cd_sector] = record_slot<2>;
    event_actions[slot_sio] = record_slot<11>;
    slot_order.clear();
    ctx->cycles = 100;
    schedule_event(ctx, slot_dma3_done, 50);
    schedule_event(ctx, slot_cd_response, 50);  // same deadline: the lower slot first
    schedule_event(ctx, slot_sio, 50);          // ties with the others: after them
    schedule_event(ctx, slot_cd_sector, 10);
    ctx->cycles = 150;
    check_events(ctx);
    EXPECT_EQ(slot_order, (std::vector<int>{2, 1, 4, 11}));
    EXPECT_EQ(ctx->deadline, ~u64(0));

    // The serial port runs before a slot whose deadline is later.
    slot_order.clear();
    schedule_event(ctx, slot_sio, 0);
    schedule_event(ctx, slot_cd_sector, 1);
    ctx->cycles += 1;
    check_events(ctx);
    EXPECT_EQ(slot_order, (std::vector<int>{11, 2}));
}

TEST(EventCheck, SlotsArmedByAnActionRunInTheSameCheckWhenDue) {
    SavedActions keep;
    CpuContext* ctx = test_machine_reset();
    slot_order.clear();
    event_actions[slot_cd_response] = [](CpuContext* c) {
        slot_order.push_back(1);
        if (slot_order.size() < 3) schedule_event(c, slot_cd_response, 0);
    };
    schedule_event(ctx, slot_cd_response, 0);
    check_events(ctx);
    EXPECT_EQ(slot_order.size(), 3u);
}

TEST(Interrupts, StatusWritesAcknowledgeAndDeliveryNeedsTheEnableBits) {
    CpuContext* ctx = test_machine_reset();
    i_stat = 0x0701;
    irq_register_write(ctx, 0, 0xFFFFFFFE);
    EXPECT_EQ(i_stat, 0x0700u);
    irq_register_write(ctx, 1, 0xFFFFFFFF);
    EXPECT_EQ(i_mask, 0x7FFu);

    struct Case {
        u32 sr;
        bool delivered;
    };
    for (Case c : {Case{0x401, true}, Case{0x001, false}, Case{0x400, false}}) {
        test_machine_reset();
        recent_events_clear();
        ctx->cop0[cop0_sr] = c.sr;
        i_mask = 0x01;
        raise_irq(ctx, irq_vblank);
        EXPECT_EQ(ctx->deadline == 0, c.delivered) << c.sr;  // forced check only when deliverable
        check_events(ctx);
        EXPECT_EQ(irq_entries(), c.delivered ? 1u : 0u) << c.sr;
    }
}

TEST(Interrupts, EnteredOnlyFromTheOutermostCheck) {
    SavedActions keep;
    CpuContext* ctx = test_machine_reset();
    recent_events_clear();
    ctx->cop0[cop0_sr] = 0x401;
    i_mask = irq_cdrom;
    event_actions[slot_cd_response] = [](CpuContext* c) {
        raise_irq(c, irq_cdrom);
        c->deadline = 0;
        check_events(c);  // game code run by a handler checks again: no entry in there
        EXPECT_EQ(irq_entries(), 0u);
    };
    schedule_event(ctx, slot_cd_response, 0);
    check_events(ctx);
    EXPECT_EQ(irq_entries(), 1u);
}

TEST(Presentation, HeldFrameOnLine22DependsOnTheNewImageHistory) {
    struct Case {
        u8 history;
        bool presented_on_line_22;
    };
    for (Case c : {Case{0xFF, false}, Case{0x55, true}, Case{0x3F, true}, Case{0x7F, false}}) {
        CpuContext* ctx = test_machine_reset();
        schedule_event(ctx, slot_scanline, scanline_cycles);
        run_until(ctx, scanline_cycles * 240);  // first vertical blank: a picture is now pending
        present_state.new_image_history = c.history;
        u64 before = frame_tails();
        run_until(ctx, scanline_cycles * 262);  // line 240 + 22
        EXPECT_EQ(frame_tails() - before, c.presented_on_line_22 ? 1u : 0u) << int(c.history);
        run_until(ctx, scanline_cycles * 240 + frame_cycles);
        EXPECT_EQ(frame_tails() - before, 1u) << int(c.history);  // else at the next blank
    }
}

TEST(Presentation, ANewImageIsShownAtOnceAndOncePerFrame) {
    CpuContext* ctx = test_machine_reset();
    frame_tail_view_begin();
    gpu_gp1_write(ctx, 0x03000000);  // display on, so that the picture shows its lines
    schedule_event(ctx, slot_scanline, scanline_cycles);
    run_until(ctx, scanline_cycles * 240);
    EXPECT_EQ(frame_tails(), 0u);
    gpu_gp1_write(ctx, 0x05000000 | (240 << 10) | 0);  // display start 0,240: a new image
    run_until(ctx, scanline_cycles * 241);
    ASSERT_EQ(frame_tails(), 1u);
    EXPECT_EQ(presented_display_y(), 240u);
    gpu_gp1_write(ctx, 0x05000000);
    run_until(ctx, scanline_cycles * 250);
    EXPECT_EQ(frame_tails(), 1u);  // one per frame; the next at the blank
    run_until(ctx, scanline_cycles * 240 + frame_cycles);
    EXPECT_EQ(frame_tails(), 1u);  // nothing pending: presented already
}

TEST(Presentation, AnEarlyFrameReplacesTheDisplayStartUntilCleared) {
    CpuContext* ctx = test_machine_reset();
    frame_tail_view_begin();
    schedule_event(ctx, slot_scanline, scanline_cycles);
    run_until(ctx, scanline_cycles * 240);
    // A 320 x 240 display showing 0,0 while a full frame is drawn at 0,256.
    gpu_gp1_write(ctx, 0x03000000);
    gpu_gp1_write(ctx, 0x08000001);
    gpu_gp0_write(ctx, 0xE3000000 | (256 << 10));
    gpu_gp0_write(ctx, 0xE4000000 | (495 << 10) | 319);
    present_early(ctx);
    ASSERT_EQ(frame_tails(), 1u);
    EXPECT_EQ(presented_display_y(), 256u);
    EXPECT_EQ(present_state.early_presented, 1u);
    present_early(ctx);  // nothing pending any more
    EXPECT_EQ(frame_tails(), 1u);
    // Nothing is pending at the next blank; the held frame on the 22nd line
    // after it keeps the early frame's start.
    present_state.new_image_history = 0;
    convert_buffer.clear();
    run_until(ctx, scanline_cycles * 240 + frame_cycles);
    EXPECT_EQ(frame_tails(), 1u);
    run_until(ctx, scanline_cycles * 262 + frame_cycles);
    ASSERT_EQ(frame_tails(), 2u);
    EXPECT_EQ(presented_display_y(), 256u);
    early_present_clear();
    EXPECT_EQ(present_state.early_presented, 0u);
}

// The machine runs on its own with the inert host: pictures go nowhere and no
// controller answers; once the host asks to quit, the next presentation leaves
// the event check for main.
TEST(Presentation, TheMachineNeedsNoFrontEndAndAQuitLeavesAtThePresentation) {
    CpuContext* ctx = test_machine_reset();
    host = host_inert();
    static u64 pictures;
    static bool quit;
    pictures = 0;
    quit = false;
    schedule_event(ctx, slot_scanline, scanline_cycles);
    run_until(ctx, 3 * frame_cycles);
    EXPECT_EQ(frame_tails(), 0u);  // the front end is never reached but through the host
    EXPECT_EQ(host.pad_word(0, false) & 0x1FFFF, 0xFFFFu);  // no controller

    host.end_frame = [](const GpuDisplayInfo&) { pictures++; };
    host.quit_requested = [] { return quit; };
    run_until(ctx, 4 * frame_cycles);
    EXPECT_EQ(pictures, 1u);
    quit = true;
    EXPECT_THROW(run_until(ctx, 5 * frame_cycles), QuitRequested);
    EXPECT_EQ(pictures, 2u);
    test_machine_reset();
}

TEST(StackCheck, ReportsAnOutOfRangeStackOnce) {
    CpuContext* ctx = test_machine_reset();
    for (u32 sp : {0x801FFF00u, 0xA01FFF00u, 0x80000000u}) {
        ctx->r[29] = sp;
        testing::internal::CaptureStderr();
        check_events(ctx);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("stack pointer out of range"), std::string::npos);
    }
    for (u32 sp : {0x00000000u, 0x80800000u}) {
        ctx->r[29] = sp;
        testing::internal::CaptureStderr();
        check_events(ctx);
        std::string out = testing::internal::GetCapturedStderr();
        bool first = sp == 0;
        EXPECT_EQ(out.find("stack pointer out of range: sp=00000000") != std::string::npos, first);
        EXPECT_EQ(out.find("  history: cycles=") != std::string::npos, first);
        EXPECT_EQ(out.find("--- recent events ---") != std::string::npos, first);
    }
}
