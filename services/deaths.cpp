#include "services/deaths.h"

#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/rewind_hint.h"
#include "runtime/game_memory.h"
#include "runtime/log.h"
#include "runtime/speculative_run.h"
#include "services/frame_services_state.h"
#include "services/game_words.h"
#include "services/rewind.h"
#include "services/state_files.h"

std::string last_checkpoint_level;
ProgressRecord gameover_source{};
ProgressRecord gameover_record{};
u64 gameover_reload_frame = 0;

namespace {

constexpr u32 boss_checkpoint_slot = 98;

struct RestartCheckpoint {
    const char* level;
    const char* checkpoint;
};
constexpr RestartCheckpoint restart_checkpoints[] = {
    {"wh_t", "Re_WH_Start"},      {"war_t", "Re_Start_War"},    {"bst_t", "Re_Bst_Start"},
    {"prsn_t", "Re_Start_Prsn"},  {"sewr_t", "Re_Start_Sewer"}, {"city_t", "Re_Start_City"},
    {"roof_t", "Re_Roof_Start"},  {"grav_t", "Re_Grav_Start"},  {"pest_t", "Re_Start_Pest"},
    {"tube_t", "Re_Start_Tube"},  {"death_t", "Re_Start_Death"},
};

u32 lives_shown(u32 lives) { return std::clamp<u32>(lives, 1, 99); }

// A new game: prsn_t from its start, with the starting lives.
ProgressRecord hard_record(CpuContext* ctx) {
    const ProgressRecord live = progress_read(ctx);
    ProgressRecord r{};
    progress_put_text(r, progress_level_at, progress_level_size, "prsn_t");
    progress_put_text(r, progress_checkpoint_at, progress_checkpoint_size, "Re_Start_Prsn");
    std::copy(live.begin() + 37, live.begin() + 66, r.begin() + 37);
    r[66] = 1;
    r[67] = 0;
    progress_put_word(r, 68, 1000);
    progress_put_word(r, 100, 100);
    progress_put_word(r, 104, 3);
    progress_put_word(r, progress_lives_at, lives_shown(game_read16(ctx, starting_lives_half)));
    std::copy(live.begin() + 112, live.end(), r.begin() + 112);
    return r;
}

// The start of the current level from the record of its first checkpoint;
// false when none is known (the game's own game over then runs).
bool level_start_record(CpuContext* ctx) {
    if (last_checkpoint_level.empty()) {
        gameover_source = progress_read(ctx);
        last_checkpoint_level = progress_text(gameover_source, progress_level_at, progress_level_size);
        if (!last_checkpoint_level.empty()) progress_seal(gameover_source);
        if (last_checkpoint_level.empty()) return false;
    }
    if (!progress_record_valid(gameover_source)) return false;
    gameover_record = gameover_source;
    for (const RestartCheckpoint& r : restart_checkpoints)
        if (last_checkpoint_level == r.level)
            progress_put_text(gameover_record, progress_checkpoint_at, progress_checkpoint_size, r.checkpoint);
    return true;
}

}  // namespace

void death_tracker(CpuContext* ctx) {
    if (in_speculative_run()) return;
    const u32 lives = ctx->r[3];
    const ProgressNames names = progress_names(ctx);
    log_line(log_core, "player died in %s (last checkpoint %s): %u lives left", names.level.c_str(),
             names.checkpoint.c_str(), lives);

    const u32 boss = game_read32(ctx, current_boss_word);
    if (lives != 0 && boss_checkpoint_taken && boss == tracked_boss && actor_health(ctx, boss) > 0) {
        pending_boss_lives = s32(lives);
        pending_load = boss_checkpoint_slot;
        log_line(log_core, "death in the boss fight: back to its checkpoint with %u lives", lives);
        return;
    }
    if (rewind_possible()) notify_rewind_hint();
    if (lives != 0) return;

    // A reload needs a level being drawn; until the game has drawn one, its
    // own game over stands.
    if (last_draw_frame == 0) return;
    const bool hard = game_read32(ctx, difficulty_word) == difficulty_hard;
    if (hard) {
        gameover_record = hard_record(ctx);
    } else if (!level_start_record(ctx)) {
        return;
    }
    progress_seal(gameover_record);
    const u32 shown = lives_shown(progress_word(gameover_record, progress_lives_at));

    gameover_reload_frame = emulated_frame_count() + (rewind_possible() ? 180 : 30);
    game_write32(ctx, lives_count_word, 1);
    ctx->r[3] = 1;
    checkpoint_pending = 0;
    const std::string where =
        hard ? "hard, back to the start of the game" : "back to the start of " + last_checkpoint_level;
    log_line(log_core, "game over: %s with %u lives", where.c_str(), shown);
}

void game_over_reload(CpuContext* ctx) {
    const u64 f = emulated_frame_count();
    if (gameover_reload_frame == 0 || gameover_reload_frame > f) return;
    const u32 player = game_read32(ctx, player_list_word);
    if (in_speculative_run() || player == 0 || f > last_draw_frame + 2) return;
    if (actor_health(ctx, player) < 1) return;
    gameover_reload_frame = 0;
    log_line(log_core, "game over: loading %s %s",
             progress_text(gameover_record, progress_level_at, progress_level_size).c_str(),
             progress_text(gameover_record, progress_checkpoint_at, progress_checkpoint_size).c_str());
    progress_write(ctx, gameover_record);
    game_write32(ctx, run_exit_word, 3);
    checkpoint_pending = 0;
    last_checkpoint_level.clear();
}

void forget_checkpoint_level() { last_checkpoint_level.clear(); }

void deaths_after_load() {
    gameover_reload_frame = 0;
    if (last_checkpoint_level.empty()) return;
    if (progress_names(&cpu).level != last_checkpoint_level) last_checkpoint_level.clear();
}
