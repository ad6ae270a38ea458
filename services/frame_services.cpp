#include "services/frame_services.h"

#include <algorithm>
#include <string>

#include "devices/gpu.h"
#include "frontend/frontend.h"
#include "frontend/screens/settings_screen.h"
#include "frontend/toast.h"
#include "runtime/bios.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "services/autosave.h"
#include "services/chapters.h"
#include "services/cheats.h"
#include "services/deaths.h"
#include "services/frame_services_state.h"
#include "services/game_words.h"
#include "services/notice.h"
#include "services/progress_record.h"
#include "services/rewind.h"
#include "services/sim60.h"
#include "services/state_files.h"
#include "services/subtitles.h"
#include "services/voice_clips.h"

namespace {

constexpr s32 boss_checkpoint_slot = 98;
constexpr u64 boss_retry_frames = 300;
constexpr u64 checkpoint_settle_frames = 90;

// The memory card, once per run: a valid auto-save kept only in the file goes
// onto a card without one; otherwise the game's save file is made sure of.
// A busy card is set up at a later frame.
void card_setup(CpuContext* ctx) {
    ProgressRecord record;
    const CardWrite done = !autosave_read_card(record) && autosave_read_file(record) ? autosave_to_card(ctx, record)
                                                                                      : card_save_file_ensure(ctx);
    card_setup_done = done != CardWrite::busy;
}

bool capture_allowed(u64 f) {
    return last_draw_frame != 0 && f <= last_draw_frame + 2 && pending_load < 0 && pending_boss_lives < 0 &&
           !bios_card_busy() && !gpu_movie_playing() && !replacement_hooks.movie_playing() && !settings_screen_open &&
           !sim60_is_drawing();
}

void autosave_load(CpuContext* ctx, u64 f) {
    autosave_load_requested = 0;
    if (f >= last_draw_frame + 30) return show_toast("Load the auto-save from Load Game");
    ProgressRecord record;
    if (!autosave_record_read(record)) return show_toast("Could not load the auto-save");
    progress_write(ctx, record);
    game_write32(ctx, run_exit_word, 3);
    checkpoint_pending = 0;
    const ProgressNames names = progress_names(ctx);
    autosave_level = names.level;
    autosave_checkpoint = names.checkpoint;
    show_toast("Auto-save loaded");
}

void boss_tracking(CpuContext* ctx, u32 resume, u64 f) {
    const u32 boss = game_read32(ctx, current_boss_word);
    const s32 health = boss ? actor_health(ctx, boss) : 0;
    if (boss_checkpoint_restored) {
        boss_checkpoint_restored = 0;
    } else if (boss != tracked_boss || health > boss_prev_health) {
        tracked_boss = boss;
        boss_start_health = health;
        boss_checkpoint_taken = 0;
        boss_retry_frame = 0;
        boss_checkpoint_logged = 0;
    }
    boss_prev_health = health;

    const u32 player = game_read32(ctx, player_list_word);
    if (!valid_object_address(player) || actor_health(ctx, player) <= 0) return;
    if (boss == 0 || boss_checkpoint_taken || health <= 0 || 2 * health > boss_start_health) return;
    if (f < boss_retry_frame) return;
    boss_checkpoint_taken = save_state_to_file(boss_checkpoint_slot, ctx, resume);
    // A save that fails (a full or read-only disk) is tried again every 300
    // frames, with the fight's line logged once.
    if (!boss_checkpoint_logged)
        log_line(log_core, "boss checkpoint: boss %08X at %d of %d health", boss, health, boss_start_health);
    boss_checkpoint_logged = 1;
    if (boss_checkpoint_taken) notice_show(ctx, "Checkpoint");
    else boss_retry_frame = f + boss_retry_frames;
}

void save_request(CpuContext* ctx, u32 resume) {
    const s32 n = pending_save;
    pending_save = -1;
    show_toast(save_state_to_file(n, ctx, resume) ? "State " + std::to_string(n) + " saved" : "Saving failed");
}

// The auto-save of the checkpoint the live record names; waits for a busy card.
void autosave_checkpoint_write(CpuContext* ctx, const ProgressNames& names) {
    autosave_waiting = 0;
    if (!settings.autosave || (names.level == autosave_level && names.checkpoint == autosave_checkpoint)) return;
    switch (autosave_write(ctx)) {
        case CardWrite::done:
            log_line(log_core, "auto-save: %s %s", names.level.c_str(), names.checkpoint.c_str());
            autosave_level = names.level;
            autosave_checkpoint = names.checkpoint;
            notice_show(ctx, "Auto Saved");
            break;
        case CardWrite::busy: autosave_waiting = 1; break;
        case CardWrite::refused: break;
    }
}

void checkpoint(CpuContext* ctx, u32 resume) {
    checkpoint_pending = 0;
    autosave_waiting = 0;
    const ProgressNames names = progress_names(ctx);
    if (demo_loading || names.level.empty() || names.checkpoint.empty()) return;
    log_line(log_core, "checkpoint: %s %s", names.level.c_str(), names.checkpoint.c_str());
    if (names.level != last_checkpoint_level) {
        last_checkpoint_level = names.level;
        gameover_source = progress_read(ctx);
    }
    chapter_take(names.level, names.checkpoint, ctx, resume);
    if (autosave_level.empty()) {
        // The first checkpoint of a run keeps an auto-save that exists.
        autosave_level = names.level;
        autosave_checkpoint = names.checkpoint;
        ProgressRecord existing;
        if (autosave_read_card(existing) || autosave_read_file(existing)) return;
        autosave_level.clear();
    }
    autosave_checkpoint_write(ctx, names);
}

}  // namespace

void frame_services_hook(CpuContext* ctx, u32 site) {
    if (in_irq_handler() || in_speculative_run()) return;
    const u64 f = emulated_frame_count();
    // The CD library polls the wait thousands of times in one frame.
    if (f == services_frame && pending_load < 0 && pending_save < 0 && !autosave_load_requested) return;
    services_frame = f;

    state_load_file(ctx);
    game_over_reload(ctx);
    if (!card_setup_done) card_setup(ctx);
    rewind_step(ctx, site, capture_allowed(f));
    if (autosave_load_requested) autosave_load(ctx, f);
    subtitles_on_clip(ctx);
    voice_per_frame(ctx);
    cheats_per_frame(ctx);
    boss_tracking(ctx, site, f);
    if (pending_save >= 0) save_request(ctx, site);

    const u32 player = game_read32(ctx, player_list_word);
    if (valid_object_address(player) && actor_health(ctx, player) == 0) return;
    if (checkpoint_pending && f >= std::max(last_print_frame, last_progress_frame) + checkpoint_settle_frames) {
        checkpoint(ctx, site);
    } else if (autosave_waiting && !demo_loading) {
        autosave_checkpoint_write(ctx, progress_names(ctx));
    }
}

void hook_progress_recorded(CpuContext* ctx) {
    if (in_speculative_run()) return;
    if (log_enabled(log_core)) log_line(log_core, "game records progress (ra=%08X)", ctx->r[31]);
    checkpoint_pending = 1;
    last_progress_frame = emulated_frame_count();
}

void hook_clear_voice_state() { voice_reset_after_load(0); }
