// The game's main function: its start-up, the front end's results, the
// attract mode, the checkpoint tour, the run loop and each run ending, from
// the loop and through its entry copy, with the front end and the level run
// as doubles whose empty script ends the endless loop.
#include <gtest/gtest.h>

#include "runtime/log.h"
#include "runtime/service_hooks.h"
#include "tests/game/engine/main_machine.h"

using namespace mm;

namespace {

using Calls = std::vector<std::pair<u32, u32>>;

// The calls game_main made, with arguments.
CallTrace main_trace() {
    CallTrace out;
    for (const TracedCall& c : call_trace())
        if (c.ra >= game_main && c.ra < main_end) out.push_back(c);
    return out;
}

void death_hook(CpuContext* ctx) {
    state.death_hook_calls++;
    state.death_hook_v1_in = ctx->r[3];
    EXPECT_EQ(ctx->r[2], 0x800a0000u);
    if (state.death_hook_answer >= 0) {
        ctx->r[3] = u32(state.death_hook_answer);
        if (state.death_hook_answer == 1) ram_write32(pf::lives_count, 1);
    }
}

// Puts the death hook back when a test that filled it ends.
struct DeathHookRestore {
    ~DeathHookRestore() { service_hooks.death_tracker = hook_inert::ignore; }
};

}  // namespace

TEST(GameMain, StartsUpThenResetsAndAsksTheFrontEnd) {
    for (u8 start_pressed : {0, 1}) {
        CpuContext* ctx = reset();
        ram_write8(start_button, start_pressed);
        ctx->r[30] = 0x1234;
        call_trace_start();
        run_main(ctx);
        CallTrace expected = {traced_call(init_list_run, 0x80030da4), traced_call(game_init, 0x80030dac, {1})};
        if (!start_pressed) expected.push_back(traced_call(movie_play, 0x80030dc8, {28}));
        expected.push_back(traced_call(game_reset, 0x80030dd4, {0}));
        expected.push_back(traced_call(front_end_run, 0x80030dec));
        SCOPED_TRACE(int(start_pressed));
        EXPECT_EQ(main_trace(), expected);
        EXPECT_EQ(ctx->r[30], 0u);  // the end flag
        // The 72-byte frame holds ra, fp and s7..s0.
        EXPECT_EQ(ctx->r[29], 0x801fff00u - 72);
        EXPECT_EQ(ram_read32(ctx->r[29] + 68), 0x80086240u);
        EXPECT_EQ(ram_read32(ctx->r[29] + 64), 0x1234u);
    }
}

TEST(GameMain, FrontEndResultsChooseWhatFollows) {
    struct Case {
        const char* what;
        s32 result;
        std::string level;  // the start record's level name
        Calls after;        // calls after the first front_end_run
    };
    const Case cases[] = {
        {"again", 1, "GATE", {{game_reset, 0x80030dd4}, {front_end_run, 0x80030dec}}},
        {"first level", 0, "GATE",
         {{string_compare_nocase, 0x80030f8c}, {movie_play, 0x80030f9c}, {start_run, 0x800314c4},
          {game_frame, 0x80031198}}},
        {"first level, other case", 0, "gAtE",
         {{string_compare_nocase, 0x80030f8c}, {movie_play, 0x80030f9c}, {start_run, 0x800314c4},
          {game_frame, 0x80031198}}},
        {"later level", 0, "DEEP",
         {{string_compare_nocase, 0x80030f8c}, {start_run, 0x800314c4}, {game_frame, 0x80031198}}},
        {"4", 4, "GATE", {{game_frame, 0x80031198}}},
        {"9", 9, "GATE", {{game_frame, 0x80031198}}},
        {"negative", -1, "GATE", {{game_frame, 0x80031198}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = reset();
        put_text(start + progress::level_name, c.level);
        state.results = {c.result};
        call_trace_start();
        run_main(ctx);
        Calls calls = main_calls();
        ASSERT_GE(calls.size(), 4u);
        Calls after(calls.begin() + 4, calls.end());
        SCOPED_TRACE(c.what);
        EXPECT_EQ(after, c.after);
        for (const TracedCall& t : main_trace()) {
            if (t.target == movie_play && t.ra == 0x80030f9c) {
                EXPECT_EQ(t.a[0], 2u);
            }
            if (t.target == start_run) {
                EXPECT_EQ(t.a[0], start);
            }
            if (t.target == string_compare_nocase) {
                EXPECT_EQ(t.a[0], start + 4);
                EXPECT_EQ(t.a[1], ram_read32(lt::start + lt::name));
            }
        }
    }
}

TEST(GameMain, AttractTurnsAlternateIntroAndDemonstration) {
    CpuContext* ctx = reset();
    ram_write32(vibration, 2);
    for (u32 i = 0; i < progress::size; i += 4) ram_write32(record + i, 0x10000 + i);
    ram_write8(demo_index, 1);
    demo_records_put({"DEMO1.DAT", "DEMO2.DAT", "DEMO3.DAT"});
    // The demonstration changes the progress record and the vibration word;
    // a button press ends it with 5.
    u32 mode_seen = 0, data_seen = 0, position_seen = 0, vibration_seen = 9;
    state.on_frame = [&] {
        mode_seen = ram_read32(demo_mode);
        data_seen = ram_read32(demo_data);
        position_seen = ram_read32(demo_position);
        vibration_seen = ram_read32(vibration);
        for (u32 i = 0; i < progress::size; i += 4) ram_write32(record + i, 0xbad);
        ram_write32(vibration, 1);
    };
    state.results = {3, 3};
    state.exits = {5};
    call_trace_start();
    run_main(ctx);
    const u32 d = demo_records + 140;
    const CallTrace expected = {
        traced_call(front_end_run, 0x80030dec),
        // The intro turn.
        traced_call(movie_play, 0x80030f60, {28}),
        traced_call(game_reset, 0x80030dd4, {0}),
        traced_call(front_end_run, 0x80030dec),
        // The demonstration of record 1.
        traced_call(start_run, 0x80030ec8, {d}),
        traced_call(cd_file_find, 0x80030ef4, {ram_read32(d + 136)}),
        traced_call(heap_alloc, 0x80030f08, {demo_file_size, 1, 1}),
        traced_call(cd_file_read, 0x80030f1c, {demo_block}),
        traced_call(cd_file_wait, 0x80030f24),
        traced_call(game_frame, 0x80031198),
        traced_call(heap_free, 0x800311b4, {demo_block}),
        // Ended with 4 whatever ended it: the next demonstration.
        traced_call(game_reset, 0x800313d0, {0}),
        traced_call(game_reset, 0x80030dd4, {0}),
        traced_call(front_end_run, 0x80030dec),
    };
    CallTrace seen = main_trace();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(CallTrace(seen.begin() + 3, seen.end()), expected);
    EXPECT_EQ(ram_read32(attract_movie), 1u);
    EXPECT_EQ(ram_read8(attract_toggle), 0u);
    EXPECT_EQ(mode_seen, 2u);
    EXPECT_EQ(data_seen, demo_block);
    EXPECT_EQ(position_seen, demo_block);
    EXPECT_EQ(vibration_seen, 0u);
    EXPECT_EQ(ram_read32(demo_size), demo_file_size);
    // Afterwards: the record and the vibration option as before, playback off,
    // the data word cleared and the next record chosen.
    for (u32 i = 0; i < progress::size; i += 4) ASSERT_EQ(ram_read32(record + i), 0x10000 + i) << i;
    EXPECT_EQ(ram_read32(vibration), 2u);
    EXPECT_EQ(ram_read32(vibration_save), 2u);
    EXPECT_EQ(ram_read32(demo_mode), 0u);
    EXPECT_EQ(ram_read32(demo_data), 0u);
    EXPECT_EQ(ram_read32(run_exit), 4u);
    EXPECT_EQ(ram_read8(demo_index), 2u);
}

TEST(GameMain, NextDemonstrationWrapsTheIndex) {
    struct Case {
        u8 index, next;
    };
    // Records 0 and 1 have files, record 2's name is empty.
    const Case cases[] = {{0, 1}, {1, 0}, {255, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = reset();
        ram_write8(demo_index, c.index);
        run_main(ctx, next_demo);
        EXPECT_EQ(ram_read8(demo_index), c.next) << int(c.index);
    }
}

TEST(GameMain, CheckpointTourPlaysEveryCheckpointOfEveryLevelUntilFive) {
    CpuContext* ctx = reset();
    level_table_put({"GATE", "DEEP"});
    // Three entries: checkpoints at 0 and 2, another kind at 1.
    ram_write32(entry_table, entries + 0x100);
    for (u32 i = 0; i < 3; i++) {
        ram_write32(entries + 0x100 + 4 * i, entries + 0x40 * i);
        ram_write16(entries + 0x40 * i, i == 1 ? 3 : 8);
        put_text(names + 0x20 * i, "CP" + std::to_string(i));
    }
    ram_write32(entry_count, 3);
    for (u32 i = 0; i < 108; i += 4) ram_write32(new_game_values + i, 0x4e000000 + i);
    for (u32 i = 0; i < progress::size; i += 4) ram_write32(start + i, 0x5a000000 + i);
    ram_write32(heap_word_a, 111);
    ram_write32(heap_word_b, 222);
    struct Seen {
        u32 checkpoint, data, mode;
        std::string level;
    };
    std::vector<Seen> seen;
    state.on_frame = [&] {
        seen.push_back({ram_read32(tour_checkpoint), ram_read32(demo_data), ram_read32(demo_mode),
                        text_at(start + progress::level_name)});
    };
    state.results = {2};
    state.exits = {1, 2, 3, 7, 1, 5, 1};
    call_trace_start();
    run_main(ctx);
    ASSERT_EQ(seen.size(), 6u);
    const char* levels[] = {"GATE", "GATE", "DEEP", "DEEP", "GATE", "GATE"};
    for (u32 i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].checkpoint, names + 0x20 * (i % 2 ? 2 : 0));
        EXPECT_EQ(seen[i].data, tour_input);
        EXPECT_EQ(seen[i].mode, 2u);
        EXPECT_EQ(seen[i].level, levels[i]);
    }
    EXPECT_EQ(state.printed, (std::vector<std::string>{"a:111", "b:222", "a:111", "b:222"}));
    // One level's calls: the reset, the heap log at the first level, the name,
    // the run, then per checkpoint entry the respawn and one level run.
    Calls calls = main_calls();
    const Calls gate = {
        {game_reset, 0x80031044},       {bios_printf, 0x80031068},      {bios_printf, 0x8003107c},
        {string_copy, 0x80031090},      {start_run, 0x8003109c},        {level_entry_get, 0x800310e4},
        {game_reset, 0x800310f0},       {level_spawn_initial, 0x800310f8}, {object_alloc_clear, 0x80031100},
        {object_alloc_clear, 0x80031114}, {player_create, 0x80031124},   {camera_object_create, 0x80031130},
        {checkpoint_find, 0x80031140},  {checkpoint_start, 0x8003114c}, {game_frame, 0x80031168},
    };
    ASSERT_GE(calls.size(), 4 + gate.size());
    EXPECT_EQ(Calls(calls.begin() + 4, calls.begin() + 4 + long(gate.size())), gate);
    // After the 5: playback off, no name shown, the front end again.
    EXPECT_EQ(calls.back(), std::make_pair(front_end_run, 0x80030dec));
    EXPECT_EQ(ram_read32(demo_mode), 0u);
    EXPECT_EQ(ram_read32(tour_checkpoint), 0u);
    EXPECT_EQ(ram_read32(demo_data), 0u);
    EXPECT_EQ(state.exits, std::deque<u32>{1});
    // The start record: the new-game values past the level name, no checkpoint,
    // its checksum word and options snapshot untouched.
    EXPECT_EQ(ram_read32(start), 0x5a000000u);
    for (u32 i = 112; i < progress::size; i += 4) EXPECT_EQ(ram_read32(start + i), 0x5a000000u + i) << i;
    for (u32 i = 16; i < 108; i += 4) EXPECT_EQ(ram_read32(start + 4 + i), 0x4e000000u + i) << i;
    EXPECT_EQ(ram_read8(start + progress::checkpoint), 0u);
    // The camera of the last checkpoint run in mode 3, a0 of its creation the
    // 580-byte block and a1 the player.
    for (const TracedCall& t : main_trace())
        if (t.target == camera_object_create) {
            EXPECT_EQ(ram_read32(t.a[0] + pf::camera_mode), 3u);
            EXPECT_EQ(t.a[1], t.a[0] + 592);
        }
}

TEST(GameMain, TourPassesOverLevelsWithoutCheckpoints) {
    CpuContext* ctx = reset();
    level_table_put({"GATE", "DEEP"});
    ram_write32(entry_count, 0);
    // No checkpoint anywhere: the tour would go on for ever; a state load ends it.
    u32 runs = 0;
    seam_replace(start_run, [&](CpuContext*) {
        if (++runs == 5) throw StateLoaded{};
    });
    state.results = {2};
    run_main(ctx);
    EXPECT_EQ(state.frames, 0u);
    EXPECT_EQ(state.printed.size(), 6u);  // the first level three times
}

namespace {

struct Ending {
    const char* what;
    u32 exit;   // the run exit value that reaches it through the table
    u32 label;  // its entry copy
    u32 lives, infinite;
    s32 hook_answer;  // -1: the hook leaves v1
    u32 progress;     // the progress record's word 0
    std::string level;
    // Expected: the calls from the label on, the lives count, the record's
    // lives field, the front-end return word, the hook's calls and its v1.
    Calls after;
    u32 lives_after, record_lives, return_word, hook_calls, hook_v1;
};

const Calls game_over_calls = {{game_reset, 0x80030dd4}, {front_end_run, 0x80030dec}};
const Calls respawn_calls = {{game_reset, 0x800312d4},         {level_spawn_initial, 0x800312dc},
                             {object_alloc_clear, 0x800312e4}, {object_alloc_clear, 0x800312f8},
                             {player_create, 0x80031308},      {camera_object_create, 0x80031314},
                             {player_state_restore, 0x8003132c}, {checkpoint_start, 0x80031390},
                             {lives_display_show, 0x80031398}, {game_frame, 0x80031198}};
const Calls restart_calls = {{game_reset, 0x8003133c},         {level_spawn_initial, 0x80031344},
                             {object_alloc_clear, 0x8003134c}, {object_alloc_clear, 0x80031360},
                             {player_create, 0x80031370},      {camera_object_create, 0x8003137c},
                             {checkpoint_start, 0x80031390},   {lives_display_show, 0x80031398},
                             {game_frame, 0x80031198}};
const Calls next_level_calls = {{game_reset, 0x8003142c}, {level_record_find, 0x8003143c}, {movie_play, 0x80031448},
                                {start_run, 0x800314c4},  {game_frame, 0x80031198}};
const Calls last_level_calls = {{game_reset, 0x8003142c},    {level_record_find, 0x8003143c},
                                {movie_play, 0x80031448},    {game_reset, 0x80030dd4},
                                {text_roll_run, 0x80030de4}, {front_end_run, 0x80030dec}};
const Calls unknown_level_calls = {{game_reset, 0x8003142c}, {level_record_find, 0x8003143c},
                                   {start_run, 0x800314c4}, {game_frame, 0x80031198}};

constexpr u32 untouched = 0x77;
constexpr u32 starting = 4;

const Ending endings[] = {
    {"no life left", 1, death, 0, 0, -1, 0, "GATE", game_over_calls, starting, untouched, 20, 0, 0},
    {"last life, hook leaves it", 2, death, 1, 0, -1, 0, "GATE", game_over_calls, starting, 0, 20, 1, 0},
    {"last life, hook gives one", 1, death, 1, 0, 1, 0, "GATE", respawn_calls, 1, 1, 0, 1, 0},
    {"three lives", 1, death, 3, 0, -1, 0, "GATE", respawn_calls, 2, 2, 0, 1, 2},
    {"infinite lives", 1, death, 3, 1, -1, 0, "GATE", respawn_calls, 3, 3, 0, 1, 3},
    {"restart", 5, restart, 3, 0, -1, 0, "GATE", restart_calls, 3, untouched, 0, 0, 0},
    {"front end with 5", 6, return5, 3, 0, -1, 0, "GATE", game_over_calls, 3, untouched, 5, 0, 0},
    {"front end with 20", 7, return20, 3, 0, -1, 0, "GATE", game_over_calls, 3, untouched, 20, 0, 0},
    {"next level", 3, level_end, 3, 0, -1, 0x1234, "DEEP", next_level_calls, 3, 0x1234, 0, 0, 0},
    {"last level", 3, level_end, 3, 0, -1, 0, "SPIRE", last_level_calls, 3, untouched, 0, 0, 0},
    {"level not in the table", 3, level_end, 3, 0, -1, 0x1234, "NOWHERE", unknown_level_calls, 3, 0x1234, 0, 0, 0},
};

// The machine for an ending: the lives, the level just ended, a progress
// record whose lives field is `untouched` (and word 0 the given progress).
CpuContext* ending_machine(const Ending& e) {
    CpuContext* ctx = reset();
    ram_write32(pf::lives_count, e.lives);
    ram_write32(infinite_lives, e.infinite);
    ram_write16(starting_lives, starting);
    for (u32 i = 0; i < progress::size; i += 4) ram_write32(record + i, 0x3000 + i);
    ram_write32(record, e.progress);
    ram_write32(record + progress::lives, e.progress ? e.progress : untouched);
    put_text(texts + 0xf00, e.level);
    ram_write32(pf::level_name_word, texts + 0xf00);
    ram_write32(front_end_return, 0);
    state.death_hook_answer = e.hook_answer;
    service_hooks.death_tracker = death_hook;
    return ctx;
}

void ending_check(const Ending& e, const Calls& after) {
    EXPECT_EQ(after, e.after);
    EXPECT_EQ(ram_read32(pf::lives_count), e.lives_after);
    EXPECT_EQ(ram_read32(record + progress::lives), e.record_lives);
    EXPECT_EQ(ram_read32(front_end_return), e.return_word);
    EXPECT_EQ(state.death_hook_calls, e.hook_calls);
    if (e.hook_calls) {
        EXPECT_EQ(state.death_hook_v1_in, e.hook_v1);
    }
    for (const TracedCall& t : main_trace()) {
        if (t.target == camera_object_create) {
            EXPECT_EQ(ram_read32(t.a[0] + pf::camera_mode), 3u);
        }
        if (t.target == player_state_restore) {
            EXPECT_EQ(t.a[0], record);
        }
        if (t.target == start_run) {
            EXPECT_EQ(t.a[0], start);
        }
        if (t.target == movie_play && t.ra == 0x80031448) {
            EXPECT_EQ(t.a[0], e.level == "DEEP" ? 41u : 42u);
        }
    }
    if (e.label == level_end && e.progress != 0) {
        for (u32 i = 4; i < progress::size; i += 4) ASSERT_EQ(ram_read32(start + i), ram_read32(record + i)) << i;
    }
}

}  // namespace

TEST(GameMain, EachRunEndingFromTheRunLoop) {
    const DeathHookRestore restore;
    for (const Ending& e : endings) {
        CpuContext* ctx = ending_machine(e);
        state.results = {7};  // straight to the run loop
        state.exits = {e.exit};
        call_trace_start();
        run_main(ctx);
        Calls calls = main_calls();
        ASSERT_GE(calls.size(), 5u);
        SCOPED_TRACE(e.what);
        EXPECT_EQ(calls[4], std::make_pair(game_frame, 0x80031198u));
        ending_check(e, Calls(calls.begin() + 5, calls.end()));
    }
}

TEST(GameMain, EachRunEndingThroughItsEntryCopy) {
    const DeathHookRestore restore;
    for (const Ending& e : endings) {
        CpuContext* ctx = ending_machine(e);
        call_trace_start();
        run_main(ctx, e.label);
        SCOPED_TRACE(e.what);
        ending_check(e, main_calls());
    }
}

TEST(GameMain, ALevelNotInTheTableIsLoggedAndPlaysNoMovie) {
    const DeathHookRestore restore;
    CpuContext* ctx = ending_machine(endings[10]);
    const u32 mask = log_mask;
    log_mask = 1u << log_core;
    testing::internal::CaptureStderr();
    run_main(ctx, level_end);
    const std::string log = testing::internal::GetCapturedStderr();
    log_mask = mask;
    EXPECT_NE(log.find("level \"NOWHERE\" is not in the level table"), std::string::npos) << log;
}

TEST(GameMain, StartingLivesAreSignExtendedAfterAGameOver) {
    const DeathHookRestore restore;
    CpuContext* ctx = ending_machine(endings[0]);
    ram_write16(starting_lives, 0xffff);
    run_main(ctx, death);
    EXPECT_EQ(ram_read32(pf::lives_count), 0xffffffffu);
}

TEST(GameMain, AFailedAllocationStoresNothingThroughAMissingCamera) {
    const DeathHookRestore restore;
    struct Case {
        const char* what;
        u32 label;
        std::vector<u32> failing;
        bool camera_made;
        u32 player;  // a1 of the camera's creation
    };
    const Case cases[] = {
        {"respawn, camera block", death, {580}, false, 0},
        {"respawn, player block", death, {656}, true, 0},
        {"restart, camera block", restart, {580}, false, 0},
        {"restart, both", restart, {580, 656}, false, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = ending_machine(endings[3]);
        state.allocations_failing = c.failing;
        ram_write32(0x00000234, 0x5a5a5a5a);  // where a store through a null camera would land
        call_trace_start();
        run_main(ctx, c.label);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ram_read32(0x00000234), 0x5a5a5a5au);
        bool made = false;
        for (const TracedCall& t : main_trace())
            if (t.target == camera_object_create) {
                made = true;
                EXPECT_EQ(t.a[1], c.player);
                EXPECT_EQ(ram_read32(t.a[0] + pf::camera_mode), 3u);
            }
        EXPECT_EQ(made, c.camera_made);
        EXPECT_EQ(state.frames, 1u);  // the run goes on
    }
}

TEST(GameMainDeathTest, ATableWordThatIsNoLabelEndsTheRun) {
    EXPECT_DEATH(
        {
            CpuContext* ctx = reset();
            ram_write32(run_end_table + 4 * 2, 0x80031270);
            state.results = {7};
            state.exits = {3};
            run_main(ctx);
        },
        "jump table at 8003125C: target 80031270 not in table");
}

TEST(GameMain, ExitValuesOutsideTheTableReturnToTheFrontEnd) {
    for (u32 exit : {0u, 8u, 9u, 0xffffffffu}) {
        CpuContext* ctx = reset();
        state.results = {7};
        state.exits = {exit};
        call_trace_start();
        run_main(ctx);
        const Calls calls = main_calls();
        SCOPED_TRACE(exit);
        EXPECT_EQ(Calls(calls.begin() + 4, calls.end()),
                  (Calls{{game_frame, 0x80031198}, {game_reset, 0x80030dd4}, {front_end_run, 0x80030dec}}));
        EXPECT_EQ(ram_read32(demo_mode), 0u);
    }
}

TEST(GameMain, TheTourWithoutMemoryForACameraStoresNothingThroughIt) {
    CpuContext* ctx = reset();
    level_table_put({"GATE"});
    ram_write32(entry_table, entries + 0x100);
    ram_write32(entries + 0x100, entries);
    ram_write16(entries, 8);
    put_text(names, "CP0");
    ram_write32(entry_count, 1);
    state.allocations_failing = {580};
    ram_write32(0x00000234, 0x5a5a5a5a);  // where a store through a null camera would land
    state.results = {2};
    state.exits = {5};
    call_trace_start();
    run_main(ctx);
    EXPECT_EQ(ram_read32(0x00000234), 0x5a5a5a5au);
    EXPECT_EQ(state.frames, 1u);
    for (const auto& [target, ra] : main_calls()) {
        EXPECT_NE(target, camera_object_create);
        EXPECT_NE(target, player_create);
    }
}
