// The kill routine: counts, the draw of every call, the gap after any voice
// clip, the bank by level with its draws in order, a history of five lines
// never repeated, and the request at the player's position.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "game/engine/random.h"
#include "game/object_core/kill_voice.h"
#include "game/stream/xa_stream.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;
namespace kv = kill_voice;

namespace {

struct Request {
    u32 bank, clip, position, a3;
    bool operator==(const Request&) const = default;
};
void PrintTo(const Request& r, std::ostream* os) {
    *os << "{bank " << r.bank << " clip " << r.clip << std::hex << " at 0x" << r.position << " a3 " << r.a3 << "}";
}

constexpr u32 player = 0x80140000;

// The routine with the voice request recorded, the history filled with keys
// of no bank (0..4) and the last clip long ago. With `draws` given,
// random_next answers them in turn and records what it was asked.
struct KillMachine {
    CpuContext* ctx = object_machine();
    std::vector<Request> requests;
    std::deque<u32> draws;
    std::vector<u32> asked;
    explicit KillMachine(std::initializer_list<u32> scripted = {}, bool scripted_draws = true) : draws(scripted) {
        seam_replace(voice_clip_request_addr, [this](CpuContext* k) {
            requests.push_back({k->r[kit::a0], k->r[kit::a1], k->r[kit::a2], k->r[kit::a3]});
        });
        if (scripted_draws)
            seam_replace(random_next_addr, [this](CpuContext* k) {
                asked.push_back(k->r[kit::a0]);
                ASSERT_FALSE(draws.empty());
                k->r[kit::v0] = draws.front();
                draws.pop_front();
            });
        for (u32 i = 0; i < kv::history_length; i++) ram_write32(kv::history + 4 * i, i);
        ram_write32(kv::frame_counter, 5000);
        ram_write32(kv::last_clip_frame, 1000);
    }
    void kill(u32 a1 = 0) { run(ctx, kill_count_voice_addr, player, a1); }
    std::vector<u32> history() const {
        std::vector<u32> h;
        for (u32 i = 0; i < kv::history_length; i++) h.push_back(ram_read32(kv::history + 4 * i));
        return h;
    }
};

}  // namespace

TEST(KillCountVoice, TheFourthKillSpeaksOnlyWhenTheFirstDrawIsZero) {
    KillMachine m({0, 0, 0, 1, 0, 5});
    ram_write32(kv::level_kills, 10);
    for (int i = 0; i < 3; i++) m.kill();
    EXPECT_TRUE(m.requests.empty());
    EXPECT_EQ(ram_read32(kv::since_line), 3u);
    EXPECT_EQ(ram_read32(kv::level_kills), 13u);
    m.kill(0x1234);  // the fourth, with a draw of 1: not yet
    EXPECT_TRUE(m.requests.empty());
    m.kill();  // the fifth, with a draw of 0: level 0, bank 2, clip 5
    EXPECT_EQ(m.requests, (std::vector<Request>{{2, 5, player + 4, 0}}));
    EXPECT_EQ(m.asked, (std::vector<u32>{2, 2, 2, 2, 2, 8}));
    EXPECT_EQ(ram_read32(kv::since_line), 0u);
    EXPECT_EQ(ram_read32(kv::level_kills), 15u);
    EXPECT_EQ(m.history(), (std::vector<u32>{1, 2, 3, 4, 2 * 8 + 5}));
    EXPECT_EQ(ram_read32(kv::bank), 2u);
    EXPECT_EQ(ram_read32(kv::clip), 5u);
    EXPECT_EQ(m.ctx->r[29], 0x801fff00u);
}

TEST(KillCountVoice, AVoiceClipWithinTheGapHoldsTheLineBackWithTheCountRaised) {
    struct Case {
        u32 frame, last;
        bool speaks;
    };
    for (const Case c : {Case{1899, 1000, false}, Case{1900, 1000, true}, Case{1000, 1000, false},
                         Case{10, 1000, true}}) {  // a restarted counter counts as a long gap
        KillMachine m({0, 3});
        ram_write32(kv::since_line, 6);
        ram_write32(kv::frame_counter, c.frame);
        ram_write32(kv::last_clip_frame, c.last);
        m.kill();
        EXPECT_EQ(m.requests.size(), c.speaks ? 1u : 0u) << c.frame;
        EXPECT_EQ(ram_read32(kv::since_line), c.speaks ? 0u : 7u) << c.frame;
    }
}

TEST(KillCountVoice, TheBankFollowsTheLevelWithItsDrawsInOrder) {
    struct Case {
        s32 level;
        std::initializer_list<u32> draws;  // after the first draw of 0
        std::vector<u32> asked;            // after the first ask of 2
        u32 bank;
    };
    const Case cases[] = {
        {0, {7}, {8}, 2},
        {1, {0, 7}, {4, 8}, 2},
        {1, {3, 5}, {4, 6}, 3},
        {2, {1, 3}, {4, 4}, 4},
        {2, {0, 0, 7}, {4, 2, 8}, 2},
        {2, {0, 1, 5}, {4, 2, 6}, 3},
        {7, {2, 6}, {4, 7}, 5},
        {7, {0, 0, 3}, {4, 3, 4}, 4},
        {7, {0, 2, 1, 7}, {4, 3, 3, 8}, 2},
        {7, {0, 1, 0, 5}, {4, 3, 3, 6}, 3},
        {-1, {1, 6}, {4, 7}, 5},
        {-1, {0, 1, 0, 0}, {4, 3, 3, 6}, 3},
    };
    for (const Case& c : cases) {
        KillMachine m({0});
        m.draws.insert(m.draws.end(), c.draws);
        ram_write32(kv::level, u32(c.level));
        ram_write32(kv::since_line, 9);
        m.kill();
        std::vector<u32> expected{2};
        expected.insert(expected.end(), c.asked.begin(), c.asked.end());
        EXPECT_EQ(m.asked, expected) << c.level;
        ASSERT_EQ(m.requests.size(), 1u);
        EXPECT_EQ(m.requests[0].bank, c.bank) << c.level;
        EXPECT_EQ(m.requests[0].clip, *(c.draws.end() - 1)) << c.level;
        EXPECT_TRUE(m.draws.empty());
    }
}

TEST(KillCountVoice, AKeyAmongTheLastFiveIsDrawnAgainWithEveryDraw) {
    KillMachine m({0, /* bank 2 clip 3: in the history */ 0, 3, /* again */ 0, 3, /* bank 3 clip 3 */ 1, 3});
    ram_write32(kv::level, 1);
    ram_write32(kv::since_line, 9);
    ram_write32(kv::history + 8, 2 * 8 + 3);
    m.kill();
    EXPECT_EQ(m.asked, (std::vector<u32>{2, 4, 8, 4, 8, 4, 6}));
    EXPECT_EQ(m.requests, (std::vector<Request>{{3, 3, player + 4, 0}}));
    EXPECT_EQ(m.history(), (std::vector<u32>{1, 2 * 8 + 3, 3, 4, 3 * 8 + 3}));
}

TEST(KillCountVoice, SixLinesInARowCarrySixKeysAndADeclinedClipStillCounts) {
    KillMachine m({}, false);  // the real generator; the request declines every clip
    ram_write32(kv::level, 2);
    std::vector<u32> keys;
    for (int kill = 0; kill < 200 && keys.size() < 6; kill++) {
        const size_t before = m.requests.size();
        m.kill();
        if (m.requests.size() > before) {
            keys.push_back(m.requests.back().bank * 8 + m.requests.back().clip);
            EXPECT_EQ(ram_read32(kv::since_line), 0u);
            EXPECT_EQ(m.history().back(), keys.back());
        }
    }
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::set<u32>(keys.begin(), keys.end()).size(), 6u);
}
