// Deaths through the hook in game_main: lives left, the boss checkpoint, the
// game over that arms a reload (to the level's first checkpoint, or on hard to
// a new game) and the reload once a level is drawn and the player lives; what
// loads and the main menu do to it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "frontend/frontend.h"
#include "frontend/ui/notice.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "runtime/reset_after_load.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "runtime/test_seam.h"
#include "services/deaths.h"
#include "services/frame_services_state.h"
#include "services/game_words.h"
#include "services/rewind.h"
#include "services/state_files.h"
#include "tests/support/machine.h"
#include "tests/support/saves_folder.h"

namespace {

constexpr u32 game_main = 0x80030D74;
constexpr u32 player = 0x80100000;
constexpr u32 boss = 0x80101000;
constexpr u64 now = 1000;

ProgressRecord record_of(const std::string& level, const std::string& checkpoint, u32 lives = 3, u32 seed = 1) {
    ProgressRecord r{};
    for (u32 i = 40; i < progress_record_size; i++) r[i] = u8(seed * 11 + i);
    progress_put_text(r, progress_level_at, progress_level_size, level);
    progress_put_text(r, progress_checkpoint_at, progress_checkpoint_size, checkpoint);
    progress_put_word(r, progress_lives_at, lives);
    progress_seal(r);
    return r;
}

// A level being played: the progress record, the player with its health, a
// level drawn this frame, normal difficulty.
CpuContext* level_machine(const ProgressRecord& live) {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;
    progress_write(ctx, live);
    ram_write32(player_list_word, player);
    ram_write16(player + actor_health_at, 100);
    ram_write32(difficulty_word, 1);
    ram_write32(lives_count_word, 0);
    ram_write16(starting_lives_half, 5);
    emulated_frames.store(now);
    last_draw_frame = now;
    // The test's game_main: the death has cost a life, v1 holds what is left.
    seam_replace(game_main, [](CpuContext* c) { service_hooks.death_tracker(c); });
    return ctx;
}

// Enters game_main with v1 = lives left; returns v1 as the game reads it back.
u32 die(CpuContext* ctx, u32 lives_left) {
    ctx->r[3] = lives_left;
    call_mips(ctx, game_main);
    return ctx->r[3];
}

struct RewindPossible {
    s32 before = settings.rewind;
    explicit RewindPossible(bool on) {
        settings.rewind = on;
        rewind_ring.push_back(RewindEntry{});
    }
    ~RewindPossible() {
        settings.rewind = before;
        rewind_reset();
    }
};

std::string captured_death(CpuContext* ctx, u32 lives_left, u32* v1_out) {
    testing::internal::CaptureStderr();
    *v1_out = die(ctx, lives_left);
    return testing::internal::GetCapturedStderr();
}

bool has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

}  // namespace

TEST(Deaths, WithLivesLeftTheGameCarriesOnOrTheBossCheckpointLoads) {
    struct Case {
        const char* what;
        bool rewind;
        bool checkpoint_taken;
        u32 boss_word;
        s16 boss_health;
        s32 load;      // pending_load afterwards
        int hints;
        const char* line;
    } cases[] = {
        {"two lives left", false, false, 0, 0, -1, 0, "player died in prsn_t (last checkpoint Yard): 2 lives left"},
        {"two lives left, rewind possible", true, false, 0, 0, -1, 1, "2 lives left"},
        {"in a boss fight after its checkpoint", true, true, boss, 40, 98, 0,
         "death in the boss fight: back to its checkpoint with 2 lives"},
        {"the checkpoint not taken", false, false, boss, 40, -1, 0, "2 lives left"},
        {"another boss than the one followed", false, true, boss + 0x200, 40, -1, 0, "2 lives left"},
        {"the boss already dead", false, true, boss, 0, -1, 0, "2 lives left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = level_machine(record_of("prsn_t", "Yard"));
        ram_write32(lives_count_word, 2);
        ram_write32(current_boss_word, c.boss_word);
        ram_write16(c.boss_word + actor_health_at, u16(c.boss_health));
        tracked_boss = boss;
        boss_checkpoint_taken = c.checkpoint_taken;
        RewindPossible rewind(c.rewind);
        u32 v1 = 0;
        const std::string log = captured_death(ctx, 2, &v1);
        EXPECT_TRUE(has(log, c.line)) << log;
        EXPECT_EQ(v1, 2u);
        EXPECT_EQ(ram_read32(lives_count_word), 2u);
        EXPECT_EQ(pending_load, c.load);
        EXPECT_EQ(pending_boss_lives, c.load == 98 ? 2 : -1);
        EXPECT_EQ(notice.action == 15 ? 1 : 0, c.hints);
        EXPECT_EQ(gameover_reload_frame, 0u);
    }
}

TEST(Deaths, GameOverOnNormalGoesBackToTheLevelsFirstCheckpoint) {
    struct Case {
        const char* what;
        std::string level;
        std::string known;  // last_checkpoint_level before
        bool rewind;
        std::string checkpoint;  // of the record written
        u64 wait;
    } cases[] = {
        {"prsn_t", "prsn_t", "prsn_t", false, "Re_Start_Prsn", 30},
        {"prsn_t with rewind possible", "prsn_t", "prsn_t", true, "Re_Start_Prsn", 180},
        {"death_t", "death_t", "death_t", false, "Re_Start_Death", 30},
        {"a level not in the table", "moon_t", "moon_t", false, "Gate", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = level_machine(record_of(c.level, "Later", 0, 9));
        last_checkpoint_level = c.known;
        gameover_source = record_of(c.level, "Gate", 4, 2);
        checkpoint_pending = 1;
        RewindPossible rewind(c.rewind);
        u32 v1 = 0;
        const std::string log = captured_death(ctx, 0, &v1);
        EXPECT_EQ(v1, 1u);
        EXPECT_EQ(ram_read32(lives_count_word), 1u);
        EXPECT_EQ(checkpoint_pending, 0);
        EXPECT_TRUE(has(log, "game over: back to the start of " + c.level + " with 4 lives")) << log;
        EXPECT_EQ(notice.action == 15, c.rewind);
        ProgressRecord expected = record_of(c.level, c.checkpoint, 4, 2);
        EXPECT_EQ(gameover_record, expected);
        EXPECT_EQ(gameover_reload_frame, now + c.wait);

        // The reload: not before its frame; then only while a level is drawn
        // and the player lives.
        const ProgressRecord untouched = progress_read(ctx);
        for (u64 f = now; f < now + c.wait; f += 7) {
            emulated_frames.store(f);
            last_draw_frame = f;
            game_over_reload(ctx);
        }
        emulated_frames.store(now + c.wait);
        last_draw_frame = now + c.wait - 3;
        game_over_reload(ctx);
        last_draw_frame = now + c.wait;
        ram_write16(player + actor_health_at, 0);
        game_over_reload(ctx);
        EXPECT_EQ(progress_read(ctx), untouched);
        EXPECT_EQ(ram_read32(run_exit_word), 0u);

        ram_write16(player + actor_health_at, 1);
        checkpoint_pending = 1;
        testing::internal::CaptureStderr();
        game_over_reload(ctx);
        const std::string reload = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(has(reload, "game over: loading " + c.level + " " + c.checkpoint)) << reload;
        EXPECT_EQ(progress_read(ctx), expected);
        EXPECT_EQ(ram_read32(run_exit_word), 3u);
        EXPECT_EQ(gameover_reload_frame, 0u);
        EXPECT_EQ(checkpoint_pending, 0);
        EXPECT_EQ(last_checkpoint_level, "");

        ram_write32(run_exit_word, 0);
        emulated_frames.store(now + c.wait + 1);
        game_over_reload(ctx);
        EXPECT_EQ(ram_read32(run_exit_word), 0u) << "once";
    }
}

TEST(Deaths, GameOverOnHardStartsANewGameWithTheStartingLives) {
    for (auto [starting, lives] : {std::pair{0u, 1u}, {3u, 3u}, {150u, 99u}}) {
        SCOPED_TRACE(starting);
        const ProgressRecord live = record_of("sewr_t", "Pipes", 0, 4);
        CpuContext* ctx = level_machine(live);
        ram_write32(difficulty_word, difficulty_hard);
        ram_write16(starting_lives_half, u16(starting));
        last_checkpoint_level = "sewr_t";
        gameover_source = record_of("sewr_t", "Gate", 4, 2);
        u32 v1 = 0;
        const std::string log = captured_death(ctx, 0, &v1);
        EXPECT_EQ(v1, 1u);
        EXPECT_TRUE(has(log, "game over: hard, back to the start of the game with " + std::to_string(lives) + " lives"))
            << log;

        ProgressRecord expected{};
        progress_put_text(expected, 4, 9, "prsn_t");
        progress_put_text(expected, 13, 24, "Re_Start_Prsn");
        std::memcpy(expected.data() + 37, live.data() + 37, 66 - 37);
        expected[66] = 1;
        progress_put_word(expected, 68, 1000);
        progress_put_word(expected, 100, 100);
        progress_put_word(expected, 104, 3);
        progress_put_word(expected, 108, lives);
        std::memcpy(expected.data() + 112, live.data() + 112, 24);
        progress_seal(expected);
        EXPECT_EQ(gameover_record, expected);
        EXPECT_TRUE(progress_record_valid(gameover_record));
        EXPECT_EQ(gameover_reload_frame, now + 30);
    }
}

TEST(Deaths, WithoutAKnownCheckpointTheLiveRecordIsTheSource) {
    CpuContext* ctx = level_machine(record_of("city_t", "Market", 0, 3));
    last_checkpoint_level = "prsn_t";
    forget_checkpoint_level();  // the game built its main menu
    ProgressRecord live = progress_read(ctx);
    live[0] ^= 0x10;  // a stale checksum is recomputed
    progress_write(ctx, live);
    EXPECT_EQ(die(ctx, 0), 1u);
    EXPECT_EQ(last_checkpoint_level, "city_t");
    EXPECT_EQ(gameover_source, record_of("city_t", "Market", 0, 3));
    EXPECT_EQ(gameover_record, record_of("city_t", "Re_Start_City", 0, 3));
}

TEST(Deaths, WhereNoReloadCanBeMadeTheGamesOwnGameOverStands) {
    struct Case {
        const char* what;
        std::function<void(CpuContext*)> arrange;
    } cases[] = {
        {"no level name and no checkpoint known", [](CpuContext* ctx) { progress_write(ctx, ProgressRecord{}); }},
        {"the first checkpoint's record damaged",
         [](CpuContext*) {
             last_checkpoint_level = "prsn_t";
             gameover_source = record_of("prsn_t", "Gate");
             gameover_source[0] ^= 2;
         }},
        {"no level drawn yet", [](CpuContext*) { last_draw_frame = 0; }},
        {"a speculative run", [](CpuContext*) { spec_run.active = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = level_machine(record_of("prsn_t", "Yard"));
        c.arrange(ctx);
        EXPECT_EQ(die(ctx, 0), 0u);
        spec_run.active = 0;
        EXPECT_EQ(ram_read32(lives_count_word), 0u);
        EXPECT_EQ(gameover_reload_frame, 0u);
    }
}

TEST(Deaths, LoadsDisarmTheReloadAndForgetAnotherLevelsCheckpoint) {
    CpuContext* ctx = level_machine(record_of("prsn_t", "Yard"));
    last_checkpoint_level = "prsn_t";
    gameover_reload_frame = now + 30;
    reset_after_load();  // a rewind step within the level
    EXPECT_EQ(gameover_reload_frame, 0u);
    EXPECT_EQ(last_checkpoint_level, "prsn_t");

    // A chapter of another level, through the state loader.
    InTempFolder folder("deaths_load");
    progress_write(ctx, record_of("city_t", "Market"));
    ASSERT_TRUE(save_state_to_file(5, ctx, 0x8008632C));
    progress_write(ctx, record_of("prsn_t", "Yard"));
    gameover_reload_frame = now + 30;
    pending_load = 5;
    bool loaded = false;
    try {
        state_load_file(ctx);
    } catch (const StateLoaded&) {
        loaded = true;
    }
    ASSERT_TRUE(loaded);
    EXPECT_EQ(last_checkpoint_level, "");
    EXPECT_EQ(gameover_reload_frame, 0u);

    // The next game over goes back to the loaded level.
    emulated_frames.store(now);
    last_draw_frame = now;
    EXPECT_EQ(die(ctx, 0), 1u);
    EXPECT_EQ(gameover_record, record_of("city_t", "Re_Start_City"));
}
