// The end of a level: the progress moved on to the next level and the
// level-end screen's words, the kill percentage through the addend switch,
// the heading through the heading switch, the last level, and each entry copy.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/game/engine/progress_machine.h"

using namespace pm;

namespace {

constexpr u32 update_flag = 0x800ff008;
constexpr u32 lives_timer = 0x800ff758;
constexpr u32 show_statistics = 0x800ff040;
constexpr u32 kill_percent = 0x800ffb54;
constexpr u32 percent_extra = 0x800ffb58;
constexpr u32 statistics_line = 0x800ff044;
constexpr u32 heading_text = 0x800ff030;
constexpr u32 heading_extra = 0x800ff034;
constexpr u32 pause_state = 0x800ff080;
constexpr u32 end_frame = 0x800ffb50;
constexpr u32 level_number = 0x800ff378;
constexpr u32 kill_count = 0x800ff30c;
constexpr u32 enemy_count = 0x800ff308;
constexpr u32 start_health = 0x800a0578;
constexpr u32 frame_counter = 0x800ff64c;
constexpr u32 addend_table = 0x800a063c;
constexpr u32 heading_table = 0x800a066c;
constexpr u32 headings = 0x800a551c;
constexpr u32 default_heading = 0x800ff090;

struct AddendLabel {
    u32 label, addend;
};
constexpr AddendLabel addend_labels[] = {
    {0x800175b4, 5},  {0x800175bc, 22}, {0x800175c4, 26}, {0x800175cc, 11},
    {0x800175d4, 23}, {0x800175dc, 3},  {0x800175e4, 18}, {0x800175ec, 0},
};
constexpr u32 heading_labels[] = {0x80017688, 0x80017698, 0x800176a8, 0x800176b8, 0x800176c8, 0x800176d8,
                                  0x800176e8, 0x800176f8, 0x80017708, 0x80017718, 0x80017728};

// The words the level-end screen reads, in the order of the list above.
std::vector<u32> screen_words() {
    std::vector<u32> w;
    for (u32 a : {show_statistics, kill_percent, percent_extra, statistics_line, heading_text, heading_extra,
                  pause_state, end_frame})
        w.push_back(ram_read32(a));
    return w;
}

// Finishing GATE (the first of three levels) at `level`, with the tables laid
// out: the addend table's entry L is label L % 8, the heading table's entry L
// is label L % 11; heading word i holds 0x80170000 + i.
CpuContext* finish_machine(u32 level, u32 kills, u32 enemies) {
    CpuContext* ctx = reset();
    level_table_put(three_levels);
    ram_write32(pf::level_name_word, ram_read32(lt::start + lt::name));
    for (u32 l = 0; l < 11; l++) ram_write32(addend_table + 4 * l, addend_labels[l % 8].label);
    for (u32 l = 0; l < 13; l++) ram_write32(heading_table + 4 * l, heading_labels[l % 11]);
    for (u32 i = 0; i < 10; i++) ram_write32(headings + 4 * i, 0x80170000 + i);
    ram_write32(level_number, level);
    ram_write32(kill_count, kills);
    ram_write32(enemy_count, enemies);
    ram_write32(start_health, 180);
    ram_write32(frame_counter, 4321);
    ram_write32(lives_timer, 150);
    for (u32 a : {show_statistics, kill_percent, percent_extra, statistics_line, heading_text, heading_extra,
                  pause_state, end_frame, pf::run_exit, update_flag})
        ram_write32(a, 0x5a5a5a5a);
    player_put(40, 3, 1, {1});
    return ctx;
}

}  // namespace

TEST(LevelFinish, MovesTheRecordOnAndOpensTheLevelEndScreen) {
    CpuContext* ctx = finish_machine(5, 7, 20);
    call_trace_start();
    run(ctx, level_finish, 1);
    EXPECT_EQ(text_at(record + progress::level_name), "DEEP");
    EXPECT_EQ(ram_read8(record + progress::checkpoint), 0);
    EXPECT_EQ(ram_read32(record + progress::health), 180u);
    // The seal of the recording, not recomputed for the next level.
    EXPECT_NE(ram_read32(record), 0u);
    EXPECT_NE(ram_read32(record), checksum_of(record));
    EXPECT_EQ(ram_read32(update_flag), 1u);
    EXPECT_EQ(ram_read32(lives_timer), 0u);
    EXPECT_EQ(ram_read32(pf::run_exit), 0x5a5a5a5au);
    // Level 5: addend 3, (3 + 7) x 100 / 20 = 50; heading word 5.
    EXPECT_EQ(screen_words(), (std::vector<u32>{1, 50, 0, 43, 0x80170005, 0, 5, 4321}));
    const u32 gate = lt::start;
    const u32 name = ram_read32(gate + lt::name);
    EXPECT_EQ(call_trace(), (CallTrace{
        traced_call_by_address(level_finish, test_return, {1}),
        traced_call(player_weapon_call, 0x800174e0, {player}),
        traced_call(screen_message_clear, 0x800174e8),
        traced_call(pad_port_clear, 0x800174f4, {0, 0}),
        traced_call(pad_port_clear, 0x80017500, {0, 1}),
        traced_call(record_progress, 0x8001750c),
        traced_call(level_entry_get, 0x80018a4c),
        traced_call(options_snapshot, 0x80018b18),
        traced_call(progress_checksum, 0x80018b24),
        traced_call(level_record_find, 0x80017518, {name}),
        traced_call(string_compare_nocase, 0x800189a4, {name, name}),
        traced_call(string_copy, 0x80017548, {ram_read32(gate + 24 + lt::name), record + progress::level_name}),
    }));
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(LevelFinish, KillPercentageAndHeadingByLevelNumber) {
    struct Case {
        u32 level, kills, enemies, percent, heading;
    };
    const Case cases[] = {
        {5, 7, 20, 50, 0x80170005},   // addend 3
        {7, 2, 3, 66, 0x80170007},    // addend 0, truncated
        {0, 20, 20, 125, 0x80170000}, // addend 5, not capped
        {1, 0, 20, 0, 0x80170001},    // no kills: 0 whatever the addend
        {2, 9, 0, 0, 0x80170002},     // no enemies: nothing divides
        {3, 1, 1000, 1, 0x80170003},  // (11 + 1) x 100 / 1000
        {10, 5, 10, 310, default_heading},  // addend 26 (entry 10 = label 2); heading entry 10 = the default label
        {11, 5, 10, 50, 0x80170000},  // no addend; heading entry 11 = label 0
        {12, 5, 10, 50, 0x80170001},
        {13, 5, 10, 50, default_heading},
        {0xffffffff, 5, 10, 50, default_heading},
        {4, 3, 0xfffffffe, u32(-(23 + 3) * 100 / 2), 0x80170004},  // a signed division
    };
    for (const Case& c : cases) {
        CpuContext* ctx = finish_machine(c.level, c.kills, c.enemies);
        run(ctx, level_finish, 1);
        EXPECT_EQ(ram_read32(kill_percent), c.percent) << c.level << " " << c.kills << "/" << c.enemies;
        EXPECT_EQ(ram_read32(heading_text), c.heading) << c.level;
        EXPECT_EQ(ram_read32(pause_state), 5u);
    }
}

TEST(LevelFinish, WithoutStatisticsThePercentageWordsKeepTheirValues) {
    CpuContext* ctx = finish_machine(5, 7, 20);
    ram_write32(pf::player_list, 0);
    call_trace_start();
    run(ctx, level_finish, 0);
    EXPECT_EQ(screen_words(), (std::vector<u32>{0, 0x5a5a5a5a, 0x5a5a5a5a, 0x5a5a5a5a, 0x80170005, 0, 5, 4321}));
    for (const TracedCall& c : call_trace()) EXPECT_NE(c.target, player_weapon_call);
}

// The record after the last level has an empty title: the progress is
// cleared and the run ends; the level-end screen is not touched.
TEST(LevelFinish, TheLastLevelClearsTheRecordAndEndsTheRun) {
    CpuContext* ctx = finish_machine(2, 7, 20);
    ram_write32(pf::level_name_word, ram_read32(lt::start + 2 * 24 + lt::name));
    run(ctx, level_finish, 1);
    EXPECT_EQ(ram_read32(record), 0u);
    EXPECT_EQ(ram_read32(pf::run_exit), 3u);
    EXPECT_EQ(text_at(record + progress::level_name), "SPIRE");
    EXPECT_EQ(screen_words(), std::vector<u32>(8, 0x5a5a5a5a));
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

// A level name from a memory card that the table does not hold ends the run
// as the last level does, instead of taking a record from address 24.
TEST(LevelFinish, ALevelNotInTheTableEndsTheRunAsTheLastLevel) {
    CpuContext* ctx = finish_machine(2, 7, 20);
    put_text(level_name_text, "NOWHERE");
    ram_write32(pf::level_name_word, level_name_text);
    // What the record "after" address 0 would hold: a title and a name.
    ram_write32(24, texts);
    ram_write32(28, texts);
    run(ctx, level_finish, 1);
    EXPECT_EQ(ram_read32(record), 0u);
    EXPECT_EQ(ram_read32(pf::run_exit), 3u);
    EXPECT_EQ(text_at(record + progress::level_name), "NOWHERE");
    EXPECT_EQ(screen_words(), std::vector<u32>(8, 0x5a5a5a5a));
}

// A next level's name longer than the field is cut there and does not run
// over the checkpoint name's bytes after its first.
TEST(LevelFinish, AnOverlongNextLevelNameIsCutAtItsField) {
    CpuContext* ctx = finish_machine(5, 7, 20);
    std::vector<Level> levels = three_levels;
    levels[1].name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    level_table_put(levels);
    ram_write32(pf::level_name_word, ram_read32(lt::start + lt::name));
    put_text(entry + 6, "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqq");
    run(ctx, level_finish, 1);
    EXPECT_EQ(text_at(record + progress::level_name), "ABCDEFGH");
    EXPECT_EQ(ram_read8(record + progress::checkpoint), 0);
    EXPECT_EQ(text_at(record + progress::checkpoint + 1), std::string(29, 'q'));
}

// Each entry copy, entered with the registers and the frame the jump leaves
// (s0 = the flag, s1 = the next level record, the frame open), runs the rest
// of the routine: an addend label goes on with the percentage and the heading
// switch, a heading label with the final stores; both close the frame.
TEST(LevelFinish, EachEntryCopyRunsTheRestFromItsLabel) {
    struct Case {
        u32 label, percent, heading;
    };
    std::vector<Case> cases;
    for (const AddendLabel& a : addend_labels) cases.push_back({a.label, (a.addend + 7) * 100 / 20, 0x80170006});
    for (u32 i = 0; i < 11; i++) cases.push_back({heading_labels[i], 0x5a5a5a5a, i < 10 ? 0x80170000 + i : default_heading});
    for (const Case& c : cases) {
        CpuContext* ctx = finish_machine(6, 7, 20);
        const u32 top = ctx->r[kit::sp];
        const u32 frame = top - 32;
        ram_write32(frame + 16, 0x11111111);  // the caller's s0, s1 and ra in their slots
        ram_write32(frame + 20, 0x22222222);
        ram_write32(frame + 24, test_return);
        ctx->r[kit::sp] = frame;
        ctx->r[kit::s0] = 1;
        ctx->r[kit::s1] = lt::start + 24;
        call_trace_start();
        call_mips(ctx, c.label);
        EXPECT_EQ(ram_read32(kill_percent), c.percent) << std::hex << c.label;
        EXPECT_EQ(ram_read32(heading_text), c.heading) << std::hex << c.label;
        EXPECT_EQ(ram_read32(pause_state), 5u);
        EXPECT_EQ(ram_read32(end_frame), 4321u);
        EXPECT_EQ(ram_read32(show_statistics), 0x5a5a5a5au) << "set before the switches";
        EXPECT_EQ(ctx->r[kit::sp], top);
        EXPECT_EQ(ctx->r[kit::s0], 0x11111111u);
        EXPECT_EQ(ctx->r[kit::s1], 0x22222222u);
        EXPECT_EQ(ctx->r[kit::ra], test_return);
        EXPECT_EQ(call_trace().size(), 1u) << "no calls after the switches";
    }
}

TEST(LevelFinishDeathTest, TableWordsThatAreNoLabelsOfTheirSwitchAreFatal) {
    struct Case {
        u32 table, word;
        const char* message;
    };
    const Case cases[] = {
        {addend_table, 0x800175b8, "jump table at 800175AC: target 800175B8 not in table"},
        {addend_table, 0x80017688, "jump table at 800175AC: target 80017688 not in table"},
        {heading_table, 0x800175b4, "jump table at 80017680: target 800175B4 not in table"},
        {heading_table, 0x80017690, "jump table at 80017680: target 80017690 not in table"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                CpuContext* ctx = finish_machine(4, 7, 20);
                ram_write32(c.table + 16, c.word);
                run(ctx, level_finish, 1);
            },
            ::testing::KilledBySignal(SIGABRT), c.message);
    }
}
