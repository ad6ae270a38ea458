#include "game/engine/level_records.h"

#include <string>

#include "game/engine/cd_file.h"
#include "game/engine/engine_words.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress.h"
#include "game/engine/progress_record.h"
#include "game/engine/random.h"
#include "game/math/string_utils.h"
#include "game/menus/loading_bar.h"
#include "game/object_core/object_alloc.h"
#include "game/player/player.h"
#include "game/script/level_entries.h"
#include "game/sound/music_load.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_system.h"
#include "runtime/log.h"

using namespace kit;
namespace pf = player_fields;
namespace lt = level_table;

FRAME_CHOSEN(level_record_find, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(player_state_restore, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(start_run, 32, s0, 16, s1, 20, s2, 24, ra, 28);

namespace {

constexpr u32 run_seed = 0x12a6cc58;
constexpr u32 starting_lives = 0x800ec522;  // s16: a run starts with at least this many
constexpr u32 player_size = 656;
constexpr u32 camera_size = 580;
constexpr u32 clear_background = 24;  // in a frame record's drawing environment, then red, green, blue

// The name at `addr` for a log line: at most 16 characters, the rest as '?'.
std::string shown_name(CpuContext* ctx, u32 addr) {
    std::string s;
    for (u32 i = 0; i < 16; i++) {
        const u8 c = lbu(ctx, addr + i);
        if (c == 0) break;
        s += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    }
    return s;
}

}  // namespace

// a0 = a name: v0 = the level record whose name equals it with the letters A
// to Z of either case, or 0. The closing record (empty name) is never
// compared, nor any past the 41st. s0 = the record, s1 = the name.
void level_record_find(CpuContext* ctx) {
    prologue(ctx, level_record_find_frame);
    move(ctx, s1, a0);
    set(ctx, s0, lt::start);
    charge(ctx, 7);
    if (lbu(ctx, lw(ctx, ctx->r[s0] + lt::name)) == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, level_record_find_frame);
        charge(ctx, 5);
        return;
    }
    for (;;) {
        set(ctx, a0, lw(ctx, ctx->r[s0] + lt::name));
        move(ctx, a1, s1);
        charge(ctx, 3);
        CALL(string_compare_nocase, CHOSEN(0x800189a4));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            move(ctx, v0, s0);
            break;
        }
        set(ctx, s0, ctx->r[s0] + lt::record_size);
        charge(ctx, 4);
        if (s32(ctx->r[s0]) >= s32(lt::bound) || lbu(ctx, lw(ctx, ctx->r[s0] + lt::name)) == 0) {
            set(ctx, v0, 0);
            charge(ctx, 4);
            break;
        }
        loop_edge(ctx);
    }
    epilogue(ctx, level_record_find_frame);
    charge(ctx, 4);
}

// a0 = a record R: hands the recorded smart bombs (at least 3, raised in R
// too), weapons 1 to 7 with their ammunition and the current weapon to the
// player. Without a player nothing is stored through it; a slot that the
// pickup left empty gets no ammunition. s0 = R, s1 = the player, s2 = id.
void player_state_restore(CpuContext* ctx) {
    prologue(ctx, player_state_restore_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, pf::player_list));
    charge(ctx, 8);
    if (s32(lw(ctx, ctx->r[s0] + progress::bombs)) <= 2) {
        sw(ctx, ctx->r[s0] + progress::bombs, 3);
        charge(ctx, 2);
    }
    charge(ctx, 3);
    if (ctx->r[s1] == 0) {
        log_line(log_core, "player state: no player; the recorded weapons are not handed out");
        epilogue(ctx, player_state_restore_frame);
        charge(ctx, 5);
        return;
    }
    sw(ctx, ctx->r[s1] + pf::bombs, lw(ctx, ctx->r[s0] + progress::bombs));
    set(ctx, s2, 1);
    charge(ctx, 3);
    for (;;) {
        charge(ctx, 5);
        if ((lbu(ctx, ctx->r[s0] + progress::weapon_bits) >> ctx->r[s2]) & 1) {
            move(ctx, a0, s1);
            set(ctx, a1, ctx->r[s2] & 0xffff);
            charge(ctx, 2);
            CALL(weapon_pickup, CHOSEN(0x80018bd0));
            const u32 weapon = lw(ctx, ctx->r[s1] + pf::weapon_slots + 4 * ctx->r[s2]);
            charge(ctx, 5);
            if (weapon != 0) {
                sw(ctx, weapon + pf::weapon_ammo, lw(ctx, ctx->r[s0] + progress::ammo + 4 * ctx->r[s2]));
                charge(ctx, 3);
            }
        }
        set(ctx, s2, ctx->r[s2] + 1);
        charge(ctx, 3);
        if (ctx->r[s2] >= progress::weapon_count) break;
        loop_edge(ctx);
    }
    sw(ctx, ctx->r[s1] + pf::current_weapon, lbu(ctx, ctx->r[s0] + progress::current_weapon));
    epilogue(ctx, player_state_restore_frame);
    charge(ctx, 7);
}

// a0 = a record R (the start record): prepares a level run from it. s0 = R,
// s1 = the level record (0: the name is not in the table: no sound is loaded
// and no picture named), s2 = the player.
void start_run(CpuContext* ctx) {
    prologue(ctx, start_run_frame);
    move(ctx, s0, a0);
    set(ctx, a0, run_seed);
    charge(ctx, 8);
    CALL(random_seed, CHOSEN(0x80018c50));
    set(ctx, a0, ctx->r[s0] + progress::level_name);
    sw(ctx, pf::level_name_word, ctx->r[a0]);
    charge(ctx, 3);
    CALL(level_record_find, CHOSEN(0x80018c60));
    move(ctx, s1, v0);
    set(ctx, a0, lw(ctx, pf::level_name_word));
    charge(ctx, 4);
    if (ctx->r[s1] != 0) {
        set(ctx, a1, lw(ctx, ctx->r[s1] + lt::picture));
    } else {
        log_line(log_core, "level \"%s\" is not in the level table; started without its sound and picture",
                 shown_name(ctx, ctx->r[a0]).c_str());
        set(ctx, a1, 0);
    }
    charge(ctx, 1);
    CALL(loading_bar_begin, CHOSEN(0x80018c78));
    charge(ctx, 1);
    if (ctx->r[s1] != 0) {
        charge(ctx, 1);
        CALL(music_stop_rewind, CHOSEN(0x80018c88));
        charge(ctx, 1);
        CALL(music_release, CHOSEN(0x80018c90));
        charge(ctx, 1);
        CALL(sound_bank_release, CHOSEN(0x80018c98));
        set(ctx, a0, lw(ctx, ctx->r[s1] + lt::sound_bank));
        charge(ctx, 2);
        CALL(sound_bank_load, CHOSEN(0x80018ca4));
        set(ctx, a0, lw(ctx, ctx->r[s1] + lt::music));
        charge(ctx, 2);
        CALL(music_load, CHOSEN(0x80018cb0));
    }
    set(ctx, a0, 2000);
    charge(ctx, 2);
    CALL(cd_setting_store, CHOSEN(0x80018cbc));
    set(ctx, a0, lw(ctx, pf::level_name_word));
    charge(ctx, 2);
    CALL(level_load, CHOSEN(0x80018cc8));
    charge(ctx, 1);
    CALL(loading_bar_end, CHOSEN(0x80018cd0));
    set(ctx, a0, 4);
    charge(ctx, 2);
    CALL(cd_setting_store, CHOSEN(0x80018cdc));
    set(ctx, a0, player_size);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80018ce8));
    move(ctx, s2, v0);
    charge(ctx, 3);
    if (ctx->r[s2] != 0) {
        move(ctx, a0, v0);
        charge(ctx, 1);
        CALL(player_create, CHOSEN(0x80018cf8));
        move(ctx, s2, v0);
        charge(ctx, 1);
    }
    charge(ctx, 3);
    if (ctx->r[s2] != 0) {
        sh(ctx, ctx->r[s2] + pf::health, lw(ctx, ctx->r[s0] + progress::health) & 0xffff);
        charge(ctx, 2);
    } else {
        log_line(log_core, "level run: no block for the player; its recorded state is not set");
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(player_state_restore, CHOSEN(0x80018d10));
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + progress::checkpoint) != 0) {
        set(ctx, a0, ctx->r[s0] + progress::checkpoint);
        charge(ctx, 1);
        CALL(checkpoint_find, CHOSEN(0x80018d24));
    }
    {
        const u32 recorded = lw(ctx, ctx->r[s0] + progress::lives);
        const u32 least = lh(ctx, starting_lives);
        sw(ctx, pf::lives_count, recorded);
        charge(ctx, 6);
        if (s32(recorded) < s32(least)) {
            sw(ctx, pf::lives_count, least);
            charge(ctx, 1);
        }
    }
    set(ctx, a0, camera_size);
    charge(ctx, 2);
    CALL(object_alloc_clear, CHOSEN(0x80018d48));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, v0);
        move(ctx, a1, s2);
        charge(ctx, 2);
        CALL(camera_object_create, CHOSEN(0x80018d58));
    }
    charge(ctx, 1);
    CALL(checkpoint_start, CHOSEN(0x80018d60));
    charge(ctx, 1);
    CALL(record_progress, CHOSEN(0x80018d68));
    charge(ctx, 1);
    CALL(lives_display_show, CHOSEN(0x80018d70));
    {
        const u32 camera = lw(ctx, pf::camera_list);
        charge(ctx, 3);
        if (camera != 0) {
            sw(ctx, camera + pf::camera_mode, 3);
            charge(ctx, 2);
        }
    }
    for (u32 frame : {engine::frame_record0, engine::frame_record1}) {
        sb(ctx, frame + clear_background, 1);
        sb(ctx, frame + clear_background + 1, 0);
        sb(ctx, frame + clear_background + 2, 0);
        sb(ctx, frame + clear_background + 3, 0);
        charge(ctx, 5);
    }
    epilogue(ctx, start_run_frame);
    charge(ctx, 6);
}
