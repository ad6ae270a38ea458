// Frame pacing and the time arithmetic of interpolated presents, as pure
// functions on a made-up clock; and the pacing step itself in its modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/frame_pacing.h"
#include "frontend/frame_queue.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/sdl_clock.h"
#include "render/hwr_interpolate_standin.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/recording_present.h"

namespace {

constexpr s64 ms = 1000000;
constexpr s64 P = frame_period_ns;

TEST(Pacing, SleepsCatchesUpOrRestarts) {
    struct Case {
        const char* what;
        s64 late;  // now - target
        PaceWait expected;
    };
    const s64 target = 5000 * ms;
    const Case cases[] = {
        {"early: sleeps the rest", -4 * ms, {target, 4 * ms}},
        {"on the dot: no sleep", 0, {target, 0}},
        {"30 ms hitch: no sleep, the target stays to catch up", 30 * ms, {target, 0}},
        {"just under four periods: still catching up", pacing_reset_ns - 1, {target, 0}},
        {"four periods late: restarts at now", pacing_reset_ns, {target + pacing_reset_ns, 0}},
        {"70 ms late: restarts at now", 70 * ms, {target + 70 * ms, 0}},
    };
    for (const Case& c : cases) {
        PaceWait w = pace_wait(target, target + c.late);
        EXPECT_EQ(w.target, c.expected.target) << c.what;
        EXPECT_EQ(w.sleep_ns, c.expected.sleep_ns) << c.what;
    }
}

// After a 30 ms hitch the next frames run without sleeping until they are on
// time again, and then sleep a whole period's rest: the average rate holds.
TEST(Pacing, CatchUpAfterAHitch) {
    s64 target = 0, now = 0;
    std::vector<s64> sleeps;
    for (int frame = 0; frame < 6; frame++) {
        now += frame == 0 ? 30 * ms + P : 5 * ms;  // one slow frame, then quick ones
        target += P;
        PaceWait w = pace_wait(target, now);
        target = w.target;
        sleeps.push_back(w.sleep_ns);
        now += w.sleep_ns;
    }
    EXPECT_EQ(sleeps[0], 0);
    EXPECT_EQ(sleeps[1], 0);  // 30 + 5 - 16.7 ms still behind
    EXPECT_EQ(sleeps[2], 0);
    EXPECT_GT(sleeps[3], 0);  // on time again
    EXPECT_EQ(now, 6 * P);    // back on the original schedule
}

TEST(Pacing, RefreshPeriod) {
    EXPECT_EQ(refresh_period_ns(60.0f), 16666666);
    EXPECT_EQ(refresh_period_ns(144.0f), 6944444);
    EXPECT_EQ(refresh_period_ns(0.0f), 1000000000);  // a display that says 0 Hz counts as 1 Hz
    EXPECT_EQ(refresh_period_ns(-5.0f), 1000000000);
    EXPECT_EQ(refresh_period_ns(1e12f), 1);          // never 0: slots always move on
}

TEST(Interpolation, RateFromTheSettingTheDisplayAndTheRenderer) {
    struct Case {
        const char* what;
        s32 fps;
        bool ff, vsync, hw, sim60, replay;
        float hz;
        s32 rate;
    };
    const Case cases[] = {
        {"144 Hz display, setting 120", 120, false, false, true, true, true, 144.0f, 120},
        {"75 Hz display, setting 90", 90, false, false, true, true, true, 75.0f, 75},
        {"60 Hz display paced by vsync", 75, false, true, true, true, true, 60.0f, 0},
        {"setting 60", 60, false, false, true, true, true, 144.0f, 0},
        {"fast-forward", 120, true, false, true, true, true, 144.0f, 0},
        {"software renderer", 120, false, false, false, true, true, 144.0f, 0},
        {"60 Hz simulation off", 120, false, false, true, false, true, 144.0f, 0},
        {"no replay of recorded frames", 120, false, false, true, true, false, 144.0f, 0},
        {"a 60.4 Hz display rounds to 60: off", 120, false, false, true, true, true, 60.4f, 0},
        {"a 61 Hz display", 120, false, false, true, true, true, 60.6f, 61},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interp_rate_for(c.fps, c.ff, c.vsync, c.hw, c.sim60, c.replay, c.hz), c.rate) << c.what;
}

TEST(Interpolation, DueTimeOfAQueuedFrame) {
    const s64 target = 1000 * ms;
    EXPECT_EQ(queued_frame_due(target, 20 * ms, target + 1 * ms), target + P);          // a period at most
    EXPECT_EQ(queued_frame_due(target, 5 * ms, target + 1 * ms), target + 7 * ms);      // worst lateness + 2 ms
    EXPECT_EQ(queued_frame_due(target, 5 * ms, target + 9 * ms), target + 9 * ms);      // never before now
}

std::vector<QueuedFrame> queue_of(std::initializer_list<s64> dues) {
    std::vector<QueuedFrame> q;
    s32 slot = 0;
    for (s64 d : dues) q.push_back({slot++, d, 240});
    return q;
}

TEST(Interpolation, BlendFactorAndItsClamps) {
    std::vector<QueuedFrame> q = queue_of({100 * ms, 100 * ms + P, 100 * ms + 2 * P});
    struct Case {
        const char* what;
        s64 target;
        size_t entry;
        float t;
    };
    const Case cases[] = {
        {"due exactly at the target: shown as recorded", 100 * ms + P, 1, 1.0f},
        {"half an interval before its due time", 100 * ms + P / 2, 1, 0.5f},
        {"first entry, a period's interval", 100 * ms - P / 4, 0, 0.75f},
        {"far before: never below 0", 100 * ms - 5 * P, 0, 0.0f},
        {"past the last entry: extrapolated, at most 1.5", 100 * ms + 4 * P, 2, 1.5f},
        {"a quarter past the last", 100 * ms + 2 * P + P / 4, 2, 1.25f},
    };
    for (const Case& c : cases) {
        size_t i = interp_entry(q, c.target);
        EXPECT_EQ(i, c.entry) << c.what;
        EXPECT_NEAR(interp_t(q, i, c.target), c.t, 1e-4) << c.what;
    }
    // Two entries due at the same time: an interval of 0 shows the frame, never NaN.
    std::vector<QueuedFrame> same = queue_of({100 * ms, 100 * ms});
    for (s64 target : {90 * ms, 100 * ms, 110 * ms}) {
        float t = interp_t(same, 1, target);
        EXPECT_FALSE(std::isnan(t));
        EXPECT_EQ(t, 1.0f);
    }
    std::vector<QueuedFrame> backwards = queue_of({100 * ms, 90 * ms});
    EXPECT_EQ(interp_t(backwards, 1, 95 * ms), 1.0f);
}

TEST(Interpolation, SlotClock) {
    const s64 p = refresh_period_ns(144.0f);
    EXPECT_EQ(interp_slot_catch_up(1000 * ms, 999 * ms, p), 1000 * ms);  // not due yet
    EXPECT_EQ(interp_slot_catch_up(1000 * ms, 1000 * ms, p), 1000 * ms);
    EXPECT_EQ(interp_slot_catch_up(1000 * ms, 1000 * ms + 1, p), 1000 * ms + p);
    EXPECT_EQ(interp_slot_catch_up(1000 * ms, 1000 * ms + 3 * p, p), 1000 * ms + 3 * p);
    EXPECT_EQ(interp_slot_catch_up(1000 * ms, 1000 * ms + 3 * p + 1, p), 1000 * ms + 4 * p);

    // On time: the lead shrinks by 20 us (not below 1.5 ms); the clock moves a
    // step and the next slot is the first one that holds it.
    const s64 step = 1000000000 / 120;
    InterpTiming on_time = interp_after_present({3 * ms, 1000 * ms, 0}, 1000 * ms, 1000 * ms + 1 * ms, 120, p);
    EXPECT_EQ(on_time.lead_ns, 3 * ms - 20000);
    EXPECT_EQ(on_time.clock_ns, 1000 * ms + step);
    EXPECT_EQ(on_time.slot_ns, 1001 * ms + p);  // k = 1: 1001 ms + 1.5 p holds the clock
    EXPECT_EQ(interp_after_present({1500000, 1000 * ms, 0}, 1000 * ms, 1001 * ms, 120, p).lead_ns, 1500000);

    // Late (past half a period after the slot): the lead grows by 1 ms, up to
    // three quarters of a period, and the next slot follows the missed one.
    InterpTiming late = interp_after_present({3 * ms, 1000 * ms, 0}, 1000 * ms, 1000 * ms + p, 120, p);
    EXPECT_EQ(late.lead_ns, 4 * ms);
    EXPECT_EQ(late.clock_ns, 1000 * ms + step);
    EXPECT_EQ(late.slot_ns, 1000 * ms + 2 * p);
    EXPECT_EQ(interp_after_present({5 * ms, 1000 * ms, 0}, 1000 * ms, 1000 * ms + p, 120, p).lead_ns, p * 3 / 4);

    // A clock far behind or ahead of the slots restarts a step after the base.
    InterpTiming behind = interp_after_present({3 * ms, 900 * ms, 0}, 1000 * ms, 1001 * ms, 120, p);
    EXPECT_EQ(behind.clock_ns, 1001 * ms + step);
    InterpTiming ahead = interp_after_present({3 * ms, 1100 * ms, 0}, 1000 * ms, 1001 * ms, 120, p);
    EXPECT_EQ(ahead.clock_ns, 1001 * ms + step);
    // A rate above a billion has no step; the slot still moves on.
    InterpTiming no_step = interp_after_present({3 * ms, 1000 * ms, 0}, 1000 * ms, 1001 * ms, 2000000000, p);
    EXPECT_EQ(no_step.clock_ns, 1000 * ms);
    EXPECT_GT(no_step.slot_ns, 1001 * ms);
}

// The pacing step itself, on the real clock: by timer it sleeps the rest of
// the period; vertical sync and fast-forward only restart the target.
class PacingStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_tail_reset();
        recording_present_install();
    }
    void TearDown() override {
        vsync_pacing = 0;
        vsync_on = 0;
        recording_present_remove();
        frame_tail_reset();
    }
};

TEST_F(PacingStepTest, ByTimerVsyncOrFastForward) {
    vsync_pacing = 0;
    vsync_on = 1;
    s64 start = clock_ns();
    pacing_target_ns = start;
    frontend_pace_frame();
    s64 now = clock_ns();
    EXPECT_GE(now, start + P);
    EXPECT_LT(now, start + P + 50 * ms);
    EXPECT_EQ(pacing_target_ns, start + P);

    // A late frame (30 ms) sleeps nothing and keeps its target.
    pacing_target_ns = clock_ns() - P - 30 * ms;
    s64 kept = pacing_target_ns + P;
    s64 before = clock_ns();
    frontend_pace_frame();
    EXPECT_EQ(pacing_target_ns, kept);
    EXPECT_LT(clock_ns() - before, 5 * ms);

    // 70 ms late: the target restarts at the current time.
    pacing_target_ns = clock_ns() - P - 70 * ms;
    frontend_pace_frame();
    EXPECT_GE(pacing_target_ns, before);

    // Vertical sync paces: no sleep, the target follows the clock.
    vsync_pacing = 1;
    pacing_target_ns = 0;
    before = clock_ns();
    frontend_pace_frame();
    EXPECT_GE(pacing_target_ns, before);
    EXPECT_LT(clock_ns() - before, 5 * ms);

    // Fast-forward turns vertical sync off; leaving it turns it back on.
    vsync_pacing = 0;
    fast_forward = 1;
    frontend_pace_frame();
    EXPECT_EQ(vsync_on, 0);
    EXPECT_FALSE(recording_present.vsync_requested);
    fast_forward = 0;
    pacing_target_ns = clock_ns() - P;
    frontend_pace_frame();
    EXPECT_EQ(vsync_on, 1);
    EXPECT_TRUE(recording_present.vsync_requested);
}

}  // namespace

namespace {

class InterpolatedPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_tail_reset();
        recording_present_install();
        hwr_interpolate_standin = HwrInterpolateStandin{};
        refresh_hz = 144.0f;
        vsync_pacing = 0;
        vsync_on = 1;
    }
    void TearDown() override {
        interp_rate = 0;
        frame_queue.clear();
        present_lead_ns = 3000000;
        refresh_hz = 60.0f;
        vsync_on = 0;
        hwr_interpolate_standin = HwrInterpolateStandin{};
        recording_present_remove();
        frame_tail_reset();
    }
};

// A slot is due: the entry whose time has come is drawn again with its t and
// presented with its source lines; the entries before its predecessor go.
TEST_F(InterpolatedPresentTest, PresentsTheDueEntryAndTrimsTheQueue) {
    hwr_interpolate_standin.image = 77;
    hwr_interpolate_standin.width = 1280;
    hwr_interpolate_standin.height = 960;
    s64 now = clock_ns();
    interp_rate = 120;
    interp_slot_ns = now;  // due now
    interp_clock_ns = now;
    // The slot shows target = slot - P: entry 2 is the first due after it.
    frame_queue = {{0, now - 3 * P, 240}, {1, now - 2 * P, 240}, {2, now - P / 2, 224}};
    EXPECT_TRUE(present_interpolated());
    ASSERT_EQ(hwr_interpolate_standin.calls.size(), 1u);
    EXPECT_EQ(hwr_interpolate_standin.calls[0].slot, 2);
    ASSERT_EQ(recording_present.images.size(), 1u);
    const PresentedImage& img = recording_present.images[0];
    EXPECT_EQ(img.image, 77u);
    EXPECT_EQ(img.w, 1280);
    EXPECT_EQ(img.h, 960);
    EXPECT_EQ(img.lines, 224);
    EXPECT_EQ(presented_image_count(), 1u);
    ASSERT_EQ(frame_queue.size(), 2u);  // entry 1 stays as the start of the interval
    EXPECT_EQ(frame_queue[0].slot, 1);
    EXPECT_GT(interp_slot_ns, now);  // the next slot lies ahead
}

// The back end cannot draw the frame: nothing is presented, and pacing leaves
// its loop instead of asking again and again until the frame's end.
TEST_F(InterpolatedPresentTest, NoImageMakesNoProgressAndPacingMovesOn) {
    s64 now = clock_ns();
    interp_rate = 120;
    present_lead_ns = 3 * ms;
    interp_slot_ns = now + 2 * ms;  // within the lead: due to be tried, not yet passed
    frame_queue = {{0, now, 240}};
    pacing_target_ns = now;  // the frame ends a period from now
    frontend_pace_frame();
    EXPECT_GE(clock_ns(), now + P);
    EXPECT_TRUE(recording_present.images.empty());
    // One try at this slot, perhaps one at each later slot of the period; not a spin.
    EXPECT_LE(hwr_interpolate_standin.calls.size(), 4u);
    EXPECT_GE(hwr_interpolate_standin.calls.size(), 1u);
}

// Time arithmetic is signed: a slot earlier than the lead (slot - lead below
// zero) is simply due.
TEST_F(InterpolatedPresentTest, ASlotBelowTheLeadIsDue) {
    hwr_interpolate_standin.image = 5;
    interp_rate = 120;
    present_lead_ns = 3 * ms;
    interp_slot_ns = 1 * ms;
    frame_queue = {{0, clock_ns(), 240}};
    EXPECT_TRUE(present_interpolated());
    EXPECT_EQ(recording_present.images.size(), 1u);
    EXPECT_GT(interp_slot_ns, clock_ns() - P);
}

TEST_F(InterpolatedPresentTest, NothingBeforeTheSlotNorWhenOff) {
    s64 now = clock_ns();
    interp_rate = 120;
    interp_slot_ns = now + 100 * ms;
    frame_queue = {{0, now, 240}};
    EXPECT_FALSE(present_interpolated());
    interp_rate = 0;
    interp_slot_ns = now;
    frontend_present_pending();
    EXPECT_TRUE(hwr_interpolate_standin.calls.empty());
}

}  // namespace
