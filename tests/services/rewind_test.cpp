// Rewind: the byte delta between two states, and the ring of deltas behind
// the newest state driven frame by frame: captures, steps back, the window,
// the byte bound, and what a step back leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "devices/gpu_state.h"
#include "frontend/frontend.h"
#include "frontend/scripted_input.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "runtime/settings.h"
#include "services/deaths.h"
#include "services/rewind.h"
#include "services/rewind_delta.h"
#include "services/save_state.h"
#include "services/state_files.h"
#include "services/state_resume.h"
#include "services/voice_clips_standin.h"
#include "tests/services/state_machine.h"
#include "tests/support/input_seam.h"
#include "tests/support/machine.h"
#include "tests/support/saves_folder.h"

namespace {

u32 get_u32(const std::vector<u8>& b, size_t at) {
    u32 v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::vector<u8> u32s(std::initializer_list<u32> words) {
    std::vector<u8> out;
    for (u32 w : words) {
        u8 b[4];
        std::memcpy(b, &w, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

std::vector<u8> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<u8> v(n);
    for (u8& b : v) b = u8(rng());
    return v;
}

// Builds the delta from older to newer and applies it to newer.
std::vector<u8> round_trip(const std::vector<u8>& older, const std::vector<u8>& newer, std::vector<u8>* delta_out = nullptr) {
    std::vector<u8> delta;
    rewind_delta_build(older, newer, delta);
    std::vector<u8> state = newer;
    EXPECT_TRUE(rewind_delta_apply(state, delta));
    if (delta_out) *delta_out = delta;
    return state;
}

TEST(RewindDelta, ApplyOfBuildGivesTheOlderStateForRandomPairs) {
    std::mt19937 rng(38);
    for (int round = 0; round < 400; round++) {
        const size_t n = rng() % 300;
        std::vector<u8> older = random_bytes(rng, n);
        std::vector<u8> newer = older;
        switch (round % 6) {
            case 0: break;  // equal
            case 1:
                if (n) newer[rng() % n] ^= u8(1 + rng() % 255);
                break;
            case 2:  // changes with 7 or 8 equal bytes between them
            case 3:
                for (size_t i = rng() % 4; i < n; i += (round % 6 == 2 ? 8 : 9)) newer[i] ^= 0x5A;
                break;
            case 4:  // newer shorter, changed here and there
                newer.resize(rng() % (n + 1));
                for (size_t i = 0; i < newer.size(); i += 1 + rng() % 20) newer[i] = u8(rng());
                break;
            case 5:  // newer longer
                for (size_t i = 0, extra = 1 + rng() % 40; i < extra; i++) newer.push_back(u8(rng()));
                for (size_t i = 0; i < n; i += 1 + rng() % 30) newer[i] = u8(rng());
                break;
        }
        ASSERT_EQ(round_trip(older, newer), older) << "round " << round;
    }
}

TEST(RewindDelta, RunsAreCutWhereEightBytesInARowAreEqual) {
    std::vector<u8> older(64, 0x11);
    std::vector<u8> delta;

    round_trip(older, older, &delta);
    EXPECT_EQ(delta, u32s({64})) << "identical states: the length alone";

    std::vector<u8> one = older;
    one[13] = 0x33;
    round_trip(older, one, &delta);
    std::vector<u8> want = u32s({64, 13, 1});
    want.push_back(0x11 ^ 0x33);
    EXPECT_EQ(delta, want);

    std::vector<u8> seven = older;  // changes at 10 and 18: 7 equal bytes between
    seven[10] = 0x10;
    seven[18] = 0x13;
    round_trip(older, seven, &delta);
    want = u32s({64, 10, 9});
    want.insert(want.end(), {0x01, 0, 0, 0, 0, 0, 0, 0, 0x02});
    EXPECT_EQ(delta, want);

    std::vector<u8> eight = older;  // changes at 10 and 19: 8 equal bytes between
    eight[10] = 0x10;
    eight[19] = 0x13;
    round_trip(older, eight, &delta);
    want = u32s({64, 10, 1});
    want.push_back(0x01);
    const std::vector<u8> second = u32s({8, 1});
    want.insert(want.end(), second.begin(), second.end());
    want.push_back(0x02);
    EXPECT_EQ(delta, want);

    std::vector<u8> last = older;  // a change in the last byte, after the 8-byte steps
    last[63] = 0;
    round_trip(older, last, &delta);
    want = u32s({64, 63, 1});
    want.push_back(0x11);
    EXPECT_EQ(delta, want);
}

TEST(RewindDelta, AShorterNewerStateEndsInTheOlderTailVerbatim) {
    std::mt19937 rng(7);
    const std::vector<u8> older = random_bytes(rng, 1000);
    const std::vector<u8> newer(older.begin(), older.end() - 100);
    std::vector<u8> delta;
    EXPECT_EQ(round_trip(older, newer, &delta), older);
    ASSERT_EQ(delta.size(), 4u + 8u + 100u);
    EXPECT_EQ(get_u32(delta, 0), 1000u);
    EXPECT_EQ(get_u32(delta, 4), 900u);
    EXPECT_EQ(get_u32(delta, 8), 100u);
    EXPECT_TRUE(std::equal(delta.begin() + 12, delta.end(), older.end() - 100));

    // A longer newer state is cut back to the older length.
    const std::vector<u8> longer = [&] {
        std::vector<u8> v = older;
        v.resize(1300, 0xEE);
        return v;
    }();
    EXPECT_EQ(round_trip(older, longer, &delta), older);
    EXPECT_EQ(delta, u32s({1000}));
}

TEST(RewindDelta, ADamagedDeltaNeverReachesOutsideEitherBuffer) {
    struct Case {
        const char* what;
        std::vector<u8> delta;
    };
    const std::vector<u8> with_byte = [] {
        std::vector<u8> d = u32s({16, 15, 1});
        d.push_back(1);
        return d;
    }();
    const Case cases[] = {
        {"shorter than its length word", {1, 0}},
        {"skip past the stored length", u32s({16, 17, 0})},
        {"count past the stored length", u32s({16, 10, 7})},
        {"skip and count wrapping", u32s({16, 8, 0xFFFFFFFC})},
        {"count past the delta's end", u32s({16, 0, 5, 0})},
        {"bytes left over that make no run", [&] {
             std::vector<u8> d = with_byte;
             d.insert(d.end(), {0, 0, 0});
             return d;
         }()},
    };
    for (const Case& c : cases) {
        std::vector<u8> state(16, 0xAA);
        EXPECT_FALSE(rewind_delta_apply(state, c.delta)) << c.what;
    }
    std::vector<u8> state(16, 0xAA);
    EXPECT_TRUE(rewind_delta_apply(state, with_byte));
    EXPECT_EQ(state[15], 0xAB);
}

class Rewind : public ::testing::Test {
protected:
    InTempFolder folder{"rewind"};
    CpuContext* ctx = test_machine_reset();
    s32 rewind_setting = settings.rewind;
    std::map<u64, std::vector<u8>> captured;  // the base after each capture, by frame

    void SetUp() override {
        seed_machine(ctx, 38);
        settings.rewind = 1;
        forget();
    }
    void TearDown() override {
        forget();
        settings.rewind = rewind_setting;
        test_machine_reset();
    }
    static void forget() {
        rewind_reset();
        rewind_scratch = {};
        rewind_spare = {};
        last_step_frame = rewind_no_frame;
        last_capture_frame = rewind_no_frame;
        rewind_delta_bytes_most = 256ull << 20;
        test_input_reset();
        press_entries.clear();
        emulated_frames.store(0);
        resume_pending = 0;
    }
    // One frame of play: RAM and video memory change a little.
    void play(u64 f) {
        ram[0x10000 + (f % 4096)] += 1;
        gpu_vram[(f * 37) % vram_pixels] += 1;
    }
    // Calls the step at frame f; true when it stepped back (left by StateLoaded).
    bool step_at(u64 f, bool allowed = true) {
        emulated_frames.store(f);
        const u64 captures = last_capture_frame;
        try {
            rewind_step(ctx, state_resume_site, allowed);
        } catch (const StateLoaded&) {
            return true;
        }
        if (last_capture_frame != captures && !rewind_base.empty()) captured[f] = rewind_base;
        return false;
    }
    // Plays and captures frames first .. last.
    void run(u64 first, u64 last) {
        for (u64 f = first; f <= last; f++) {
            play(f);
            ASSERT_FALSE(step_at(f));
        }
    }
};

TEST_F(Rewind, TheFirstCaptureOnlyFillsTheBaseAndTheNextLeadsBackToIt) {
    play(100);
    EXPECT_FALSE(step_at(100));
    EXPECT_TRUE(rewind_ring.empty());
    EXPECT_FALSE(rewind_possible());
    const std::vector<u8> first = rewind_base;
    EXPECT_EQ(first, machine_state(ctx)) << "a capture is the whole machine";

    play(101);
    step_at(101);  // captures every second frame only
    EXPECT_TRUE(rewind_ring.empty());
    play(102);
    step_at(102);
    ASSERT_EQ(rewind_ring.size(), 1u);
    EXPECT_EQ(rewind_ring.back().frame, 102u);
    EXPECT_EQ(get_u32(rewind_ring.back().delta, 0), first.size());
    EXPECT_LT(rewind_ring.back().delta.size(), 100u) << "two changed bytes make a small delta";
    EXPECT_TRUE(rewind_possible());
    std::vector<u8> back = rewind_base;
    ASSERT_TRUE(rewind_delta_apply(back, rewind_ring.back().delta));
    EXPECT_EQ(back, first);
}

TEST_F(Rewind, TheRingKeepsTheLast600Frames) {
    run(1000, 1700);
    ASSERT_FALSE(rewind_ring.empty());
    EXPECT_EQ(rewind_ring.back().frame, 1700u);
    EXPECT_LE(rewind_ring.back().frame - rewind_ring.front().frame, 600u);
    EXPECT_EQ(rewind_ring.front().frame, 1100u);
    EXPECT_EQ(rewind_ring.size(), 301u);
}

TEST_F(Rewind, HoldingTheControlStepsEverySecondFramePoppingTwoEntries) {
    run(100, 120);  // base at 120, entries 102 .. 120
    ASSERT_EQ(rewind_ring.size(), 10u);
    test_hold_rewind(true);
    voice_clips_standin = VoiceClipsStandin{};
    gameover_reload_frame = 5000;

    EXPECT_TRUE(step_at(121));
    EXPECT_TRUE(rewind_active());
    EXPECT_EQ(rewind_ring.size(), 8u);
    EXPECT_EQ(rewind_base, captured[116]);
    EXPECT_EQ(machine_state(ctx), captured[116]) << "the machine is the capture of four frames ago";
    EXPECT_EQ(resume_address, state_resume_site);
    EXPECT_EQ(resume_pending, 1);
    EXPECT_EQ(gameover_reload_frame, 0u);
    EXPECT_EQ(voice_clips_standin.resets, 1u);
    EXPECT_EQ(voice_clips_standin.last_reset_full, 1);

    EXPECT_FALSE(step_at(121)) << "the resumed frame calls again in the same frame";
    EXPECT_FALSE(step_at(122)) << "the frame between steps runs forwards";
    EXPECT_TRUE(step_at(123));
    EXPECT_EQ(rewind_ring.size(), 6u);
    EXPECT_EQ(machine_state(ctx), captured[112]);
    for (u64 f = 125; f <= 131; f += 2) EXPECT_TRUE(step_at(f));
    EXPECT_TRUE(rewind_ring.empty());
    EXPECT_EQ(rewind_base, captured[100]);

    // At the oldest point the base is loaded again and again.
    ram[5] ^= 0xFF;
    EXPECT_TRUE(step_at(133));
    EXPECT_EQ(machine_state(ctx), captured[100]);

    // Released: captures go on from the state loaded, the dropped future is gone.
    test_hold_rewind(false);
    play(134);
    EXPECT_FALSE(step_at(134));
    EXPECT_FALSE(rewind_active());
    ASSERT_EQ(rewind_ring.size(), 1u);
    std::vector<u8> back = rewind_base;
    ASSERT_TRUE(rewind_delta_apply(back, rewind_ring.back().delta));
    EXPECT_EQ(back, captured[100]);
}

TEST_F(Rewind, AScriptedRewindEntryHoldsTheControl) {
    ASSERT_TRUE(parse_press_option("REWIND@110+4"));
    run(100, 109);
    EXPECT_TRUE(step_at(110));
    EXPECT_TRUE(step_at(112));
    EXPECT_FALSE(step_at(114)) << "the entry has ended";
    EXPECT_FALSE(rewind_active());
}

TEST_F(Rewind, SwitchingTheSettingOffEmptiesEverything) {
    run(100, 110);
    settings.rewind = 0;
    EXPECT_FALSE(rewind_possible());
    test_hold_rewind(true);
    EXPECT_FALSE(step_at(111));
    EXPECT_TRUE(rewind_ring.empty());
    EXPECT_TRUE(rewind_base.empty());
    EXPECT_FALSE(rewind_active());

    settings.rewind = 1;
    EXPECT_FALSE(step_at(112)) << "nothing to step back to";
    EXPECT_FALSE(rewind_active());
    EXPECT_FALSE(rewind_base.empty()) << "a new first capture";
    EXPECT_TRUE(rewind_ring.empty());
}

TEST_F(Rewind, AFrameWithoutCaptureKeepsTheRing) {
    run(100, 110);
    test_hold_rewind(true);
    EXPECT_TRUE(step_at(111));
    const size_t entries = rewind_ring.size();
    const std::vector<u8> base = rewind_base;
    EXPECT_FALSE(step_at(113, false));
    EXPECT_FALSE(rewind_active());
    test_hold_rewind(false);
    play(115);
    EXPECT_FALSE(step_at(115, false));
    EXPECT_EQ(rewind_ring.size(), entries);
    EXPECT_EQ(rewind_base, base);
    EXPECT_EQ(last_capture_frame, 110u);
}

TEST_F(Rewind, TheDeltaBytesStayWithinTheirBoundUnderHeavyChange) {
    rewind_delta_bytes_most = 6ull << 20;
    std::mt19937 rng(3);
    testing::internal::CaptureStderr();
    for (u64 f = 100; f <= 140; f++) {
        // About 1 MB of RAM changes between captures.
        for (u32 i = 0; i < (1u << 20) / 2; i++) ram[(rng() % (ram_size / 4)) * 4] = u8(rng());
        ASSERT_FALSE(step_at(f));
        EXPECT_LE(rewind_delta_bytes, rewind_delta_bytes_most);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rewind_ring.back().frame, 140u);
    EXPECT_GT(rewind_ring.front().frame, 100u + 2) << "the oldest entries were dropped";
    u64 held = 0;
    for (const RewindEntry& e : rewind_ring) held += e.delta.capacity();
    EXPECT_EQ(held, rewind_delta_bytes);
    EXPECT_NE(log.find("rewind: the deltas passed 6 MiB; the oldest are dropped"), std::string::npos) << log;

    // Quiet play afterwards is not charged for the heavy entries' storage.
    for (u64 f = 141; f <= 800; f++) {
        play(f);
        ASSERT_FALSE(step_at(f));
    }
    EXPECT_LT(rewind_delta_bytes, 1u << 20);
    EXPECT_GE(rewind_ring.size(), 300u);
}

TEST_F(Rewind, ADamagedStepIsNotLoadedAndRewindStartsAgain) {
    struct Case {
        const char* what;
        void (*damage)();
    };
    const Case cases[] = {
        {"a delta whose run passes the state", [] { rewind_ring.back().delta[8] = 0xFF; }},
        {"a base that does not check", [] { rewind_base.resize(rewind_base.size() / 2); rewind_ring.clear(); }},
    };
    for (const Case& c : cases) {
        forget();
        captured.clear();
        run(100, 110);
        c.damage();
        const std::vector<u8> before = machine_state(ctx);
        test_hold_rewind(true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(step_at(111)) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("rewind: a damaged"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(machine_state(ctx), before) << c.what;
        EXPECT_TRUE(rewind_ring.empty()) << c.what;
        EXPECT_TRUE(rewind_base.empty()) << c.what;
        EXPECT_FALSE(rewind_active()) << c.what;
        EXPECT_FALSE(step_at(113)) << c.what << ": the next frame captures anew";
        EXPECT_FALSE(rewind_base.empty()) << c.what;
    }
}

TEST_F(Rewind, AStateLoadedFromAFileForgetsTheRing) {
    ASSERT_TRUE(save_state_to_file(3, ctx, state_resume_site));
    run(100, 110);
    ASSERT_TRUE(rewind_possible());
    request_state_load(3);
    testing::internal::CaptureStderr();
    EXPECT_THROW(state_load_file(ctx), StateLoaded);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rewind_possible());
    EXPECT_TRUE(rewind_base.empty());
}

}  // namespace
