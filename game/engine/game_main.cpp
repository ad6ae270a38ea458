#include "game/engine/game_main.h"

#include <string>

#include "game/engine/cd_file.h"
#include "game/engine/engine_words.h"
#include "game/engine/game_frame.h"
#include "game/engine/game_init.h"
#include "game/engine/game_reset.h"
#include "game/engine/heap.h"
#include "game/engine/level_records.h"
#include "game/engine/level_table.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress_record.h"
#include "game/math/string_utils.h"
#include "game/menus/loading_bar.h"
#include "game/object_core/object_alloc.h"
#include "game/player/player.h"
#include "game/script/level_entries.h"
#include "game/script/level_spawn.h"
#include "game/startup/bios_stubs.h"
#include "game/startup/entry.h"
#include "game/stream/movie_player.h"
#include "game/title/front_end.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"

using namespace kit;
namespace pf = player_fields;

FRAME(game_main, 72, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, s5, 52, s6, 56, s7, 60, fp, 64, ra, 68);

namespace {

constexpr u32 start_button = 0x800ec1d8;     // u8: pad 1's Start entry
constexpr u32 tour_checkpoint = 0x800ff2e0;  // the name the tour is playing
constexpr u32 vibration_save = 0x800ff2e4;
constexpr u32 demo_index = 0x800ff2e9;       // u8
constexpr u32 vibration = 0x800ff2fc;
constexpr u32 attract_movie = 0x800ff310;
constexpr u32 attract_toggle = 0x800ff314;   // u8
constexpr u32 demo_size = 0x800ff394;
constexpr u32 entry_table = 0x800ff624;
constexpr u32 entry_count = 0x800ff628;
constexpr u32 heap_word_a = 0x800ff748;
constexpr u32 heap_word_b = 0x800ff74c;
constexpr u32 infinite_lives = 0x800ff320;
constexpr u32 starting_lives = 0x800ec522;   // s16
constexpr u32 front_end_return = 0x800fef00;
constexpr u32 new_game_values = 0x800a0518;  // the start record's bytes +4..+111
constexpr u32 demo_records = 0x800a6578;     // 140 bytes each
constexpr u32 demo_record_size = 140;
constexpr u32 demo_file_name = 136;
constexpr u32 tour_input = 0x800a6558;
constexpr u32 progress_save = 0x800ffd68;
constexpr u32 heap_text_a = 0x800a19d4;
constexpr u32 heap_text_b = 0x800a19f0;
constexpr u32 run_end_table = 0x800a1a0c;
constexpr u32 run_end_jump = 0x8003125c;
constexpr u32 camera_block = 580;
constexpr u32 player_block = 656;
constexpr u32 checkpoint_kind = 8;

void words_copy(CpuContext* ctx, u32 from, u32 to, u32 bytes) {
    for (u32 i = 0; i < bytes; i += 4) sw(ctx, to + i, lw(ctx, from + i));
}

std::string text_at(CpuContext* ctx, u32 addr) {
    std::string s;
    for (u32 i = 0; i < 32; i++) {
        const u8 c = lbu(ctx, addr + i);
        if (c == 0) break;
        s += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    }
    return s;
}

}  // namespace

// fp = the end flag (1 after the last level: the text roll runs before the
// next front end). The tour keeps s3 = its level record, s2 = the entry
// index, s1 = the checkpoint name, s0 = the camera, s4 = 3, s5 = the start
// record, s6 = the tour input, s7 = the start record's level name; the
// demonstration keeps its record in s0, the respawn and restart their camera
// block.
void game_main_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, game_main_LABELS)
    prologue(ctx, game_main_frame);
    charge(ctx, 12);
    CALL(init_list_run, 0x80030da4);
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(game_init, 0x80030dac);
    charge(ctx, 3);
    if (lbu(ctx, start_button) == 0) {
        set(ctx, a0, 28);
        charge(ctx, 2);
        CALL(movie_play, 0x80030dc8);
    }
    set(ctx, fp, 0);
    charge(ctx, 1);

front_end:
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(game_reset, 0x80030dd4);
    charge(ctx, 2);
    if (ctx->r[fp] != 0) {
        set(ctx, fp, 0);
        charge(ctx, 2);
        CALL(text_roll_run, 0x80030de4);
    }
    charge(ctx, 2);
    CALL(front_end_run, 0x80030dec);
    {
        const s32 r = s32(ctx->r[v0]);
        charge(ctx, 4);
        if (r == 1) {
            loop_edge(ctx);
            goto front_end;
        }
        if (r == 0) goto game_start;
        if (r == 2) goto tour;
        if (r == 3) goto attract;
        charge(ctx, 2);
        goto run_loop;
    }

attract:
    charge(ctx, 3);
    if (lbu(ctx, attract_toggle) == 0) {
        set(ctx, v0, 1);
        sw(ctx, attract_movie, ctx->r[v0]);
        set(ctx, a0, 28);
        charge(ctx, 4);
        CALL(movie_play, 0x80030f60);
        sb(ctx, attract_toggle, lbu(ctx, attract_toggle) ^ 1);
        charge(ctx, 4);
        loop_edge(ctx);
        goto front_end;
    }
    sw(ctx, vibration_save, lw(ctx, vibration));
    sw(ctx, vibration, 0);
    words_copy(ctx, progress::record, progress_save, progress::size);
    set(ctx, s0, demo_records + demo_record_size * lbu(ctx, demo_index));
    move(ctx, a0, s0);
    charge(ctx, 8 + 2 * progress::words + 6);
    CALL(start_run, 0x80030ec8);
    set(ctx, a0, lw(ctx, ctx->r[s0] + demo_file_name));
    charge(ctx, 2);
    CALL(cd_file_find, 0x80030ef4);
    sw(ctx, demo_size, ctx->r[v0]);
    move(ctx, a0, v0);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    charge(ctx, 5);
    CALL(heap_alloc, 0x80030f08);
    sw(ctx, engine::demo_data, ctx->r[v0]);
    move(ctx, a0, v0);
    charge(ctx, 3);
    CALL(cd_file_read, 0x80030f1c);
    charge(ctx, 1);
    CALL(cd_file_wait, 0x80030f24);
    set(ctx, v0, 2);
    sw(ctx, engine::demo_mode, ctx->r[v0]);
    sw(ctx, engine::demo_position, lw(ctx, engine::demo_data));
    sb(ctx, attract_toggle, lbu(ctx, attract_toggle) ^ 1);
    charge(ctx, 8);
    goto run_loop;

game_start:
    set(ctx, a0, progress::start_record + progress::level_name);
    set(ctx, a1, lw(ctx, level_table::start + level_table::name));
    charge(ctx, 4);
    CALL(string_compare_nocase, 0x80030f8c);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, a0, 2);
        charge(ctx, 2);
        CALL(movie_play, 0x80030f9c);
    }
    charge(ctx, 1);
    goto run_start;

tour:
    words_copy(ctx, new_game_values, progress::start_record + progress::level_name, 108);
    set(ctx, s3, level_table::start);
    set(ctx, s4, 3);
    set(ctx, s5, progress::start_record);
    set(ctx, s6, tour_input);
    set(ctx, s7, progress::start_record + progress::level_name);
    charge(ctx, 2 * 27 + 12);
tour_level:
    charge(ctx, 4);
    if (lbu(ctx, lw(ctx, ctx->r[s3] + level_table::name)) == 0) set(ctx, s3, level_table::start);
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(game_reset, 0x80031044);
    charge(ctx, 2);
    if (ctx->r[s3] == level_table::start) {
        set(ctx, a0, heap_text_a);
        set(ctx, a1, lw(ctx, heap_word_a));
        charge(ctx, 4);
        CALL(bios_printf, 0x80031068);
        set(ctx, a0, heap_text_b);
        set(ctx, a1, lw(ctx, heap_word_b));
        charge(ctx, 4);
        CALL(bios_printf, 0x8003107c);
    }
    set(ctx, a0, lw(ctx, ctx->r[s3] + level_table::name));
    move(ctx, a1, s7);
    charge(ctx, 3);
    CALL(string_copy, 0x80031090);
    sb(ctx, progress::start_record + progress::checkpoint, 0);
    move(ctx, a0, s5);
    charge(ctx, 3);
    CALL(start_run, 0x8003109c);
    set(ctx, s2, 0);
    charge(ctx, 1);
    for (;;) {
        charge(ctx, 3);
        if (s32(ctx->r[s2]) >= s32(lw(ctx, entry_count))) break;
        {
            const u32 e = lw(ctx, lw(ctx, entry_table) + 4 * ctx->r[s2]);
            charge(ctx, 7);
            if (s32(lh(ctx, e)) != s32(checkpoint_kind)) {
                set(ctx, s2, ctx->r[s2] + 1);
                charge(ctx, 1);
                loop_edge(ctx);
                continue;
            }
        }
        set(ctx, a0, ctx->r[sp] + 16);
        move(ctx, a1, s2);
        charge(ctx, 2);
        CALL(level_entry_get, 0x800310e4);
        set(ctx, s1, ctx->r[v0] + 6);
        set(ctx, a0, 1);
        charge(ctx, 3);
        CALL(game_reset, 0x800310f0);
        charge(ctx, 1);
        CALL(level_spawn_initial, 0x800310f8);
        set(ctx, a0, camera_block);
        charge(ctx, 2);
        CALL(object_alloc_clear, 0x80031100);
        move(ctx, s0, v0);
        charge(ctx, 2);
        if (ctx->r[s0] != 0) {
            set(ctx, a0, player_block);
            charge(ctx, 2);
            CALL(object_alloc_clear, 0x80031114);
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                move(ctx, a0, v0);
                charge(ctx, 2);
                CALL(player_create, 0x80031124);
            }
            move(ctx, a1, v0);
            move(ctx, a0, s0);
            charge(ctx, 3);
            CALL(camera_object_create, 0x80031130);
            move(ctx, s0, v0);
        }
        // The game stores the mode through a camera it never tests.
        if (ctx->r[s0] != 0) {
            sw(ctx, ctx->r[s0] + pf::camera_mode, ctx->r[s4]);
        } else {
            log_line(log_core, "checkpoint tour: no memory for the camera; the checkpoint runs without one");
        }
        move(ctx, a0, s1);
        charge(ctx, 3);
        CALL(checkpoint_find, 0x80031140);
        sw(ctx, tour_checkpoint, ctx->r[s1]);
        charge(ctx, 2);
        CALL(checkpoint_start, 0x8003114c);
        sw(ctx, engine::demo_data, ctx->r[s6]);
        set(ctx, v0, 2);
        sw(ctx, engine::demo_mode, ctx->r[v0]);
        charge(ctx, 5);
        CALL(game_frame, 0x80031168);
        set(ctx, v1, lw(ctx, engine::run_exit));
        sw(ctx, engine::demo_data, 0);
        charge(ctx, 4);
        if (ctx->r[v1] == 5) {
            sw(ctx, engine::demo_mode, 0);
            sw(ctx, tour_checkpoint, 0);
            charge(ctx, 3);
            loop_edge(ctx);
            goto front_end;
        }
        set(ctx, s2, ctx->r[s2] + 1);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    set(ctx, s3, ctx->r[s3] + level_table::record_size);
    charge(ctx, 2);
    loop_edge(ctx);
    goto tour_level;

run_start:
    set(ctx, a0, progress::start_record);
    charge(ctx, 2);
    CALL(start_run, 0x800314c4);
    charge(ctx, 2);
    loop_edge(ctx);

run_loop:
    charge(ctx, 1);
    CALL(game_frame, 0x80031198);
    set(ctx, a0, lw(ctx, engine::demo_data));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, 0x800311b4);
        sw(ctx, engine::demo_data, 0);
        set(ctx, v0, 4);
        sw(ctx, engine::run_exit, ctx->r[v0]);
        charge(ctx, 3);
    }
    set(ctx, v1, lw(ctx, engine::demo_mode));
    charge(ctx, 4);
    if (ctx->r[v1] == 2) {
        sw(ctx, vibration, lw(ctx, vibration_save));
        words_copy(ctx, progress_save, progress::record, progress::size);
        charge(ctx, 4 + 2 * progress::words + 4);
    }
    set(ctx, v1, lw(ctx, engine::run_exit));
    sw(ctx, engine::demo_mode, 0);
    set(ctx, v0, ctx->r[v1] - 1);
    charge(ctx, 6);
    if (ctx->r[v0] >= 7) {
        loop_edge(ctx);
        goto front_end;
    }
    {
        const u32 target = lw(ctx, run_end_table + 4 * ctx->r[v0]);
        charge(ctx, 5);
        MIPS_DISPATCH(run_end_jump, target, game_main_LABELS)
    }

MIPS_LABEL(0x80031264)  // death
    set(ctx, v1, lw(ctx, pf::lives_count));
    charge(ctx, 3);
    if (ctx->r[v1] == 0) goto game_over;
    charge(ctx, 3);
    if (lw(ctx, infinite_lives) == 0) {
        sw(ctx, pf::lives_count, ctx->r[v1] - 1);
        set(ctx, v1, lw(ctx, pf::lives_count));
        charge(ctx, 3);
    }
    // The host follows the death in place of nine game instructions.
    set(ctx, v0, 0x800a0000);
    service_hooks.death_tracker(ctx);
    sw(ctx, ctx->r[v0] + 0x5440, ctx->r[v1]);
    charge(ctx, 2);
    if (ctx->r[v1] == 0) goto game_over;
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(game_reset, 0x800312d4);
    charge(ctx, 1);
    CALL(level_spawn_initial, 0x800312dc);
    set(ctx, a0, camera_block);
    charge(ctx, 2);
    CALL(object_alloc_clear, 0x800312e4);
    move(ctx, s0, v0);
    charge(ctx, 2);
    if (ctx->r[s0] != 0) {
        set(ctx, a0, player_block);
        charge(ctx, 2);
        CALL(object_alloc_clear, 0x800312f8);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            move(ctx, a0, v0);
            charge(ctx, 2);
            CALL(player_create, 0x80031308);
        }
        move(ctx, a1, v0);
        move(ctx, a0, s0);
        charge(ctx, 3);
        CALL(camera_object_create, 0x80031314);
        move(ctx, s0, v0);
    }
    if (ctx->r[s0] != 0) {
        set(ctx, v0, 3);
        sw(ctx, ctx->r[s0] + pf::camera_mode, ctx->r[v0]);
    } else {
        log_line(log_core, "respawn: no memory for the camera; the run goes on without one");
    }
    set(ctx, a0, progress::record);
    charge(ctx, 4);
    CALL(player_state_restore, 0x8003132c);
    charge(ctx, 1);
    goto checkpoint_resume;

MIPS_LABEL(0x80031334)  // restart at the checkpoint
    set(ctx, a0, 1);
    charge(ctx, 2);
    CALL(game_reset, 0x8003133c);
    charge(ctx, 1);
    CALL(level_spawn_initial, 0x80031344);
    set(ctx, a0, camera_block);
    charge(ctx, 2);
    CALL(object_alloc_clear, 0x8003134c);
    move(ctx, s0, v0);
    charge(ctx, 2);
    if (ctx->r[s0] != 0) {
        set(ctx, a0, player_block);
        charge(ctx, 2);
        CALL(object_alloc_clear, 0x80031360);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            move(ctx, a0, v0);
            charge(ctx, 2);
            CALL(player_create, 0x80031370);
        }
        move(ctx, a1, v0);
        move(ctx, a0, s0);
        charge(ctx, 3);
        CALL(camera_object_create, 0x8003137c);
        move(ctx, s0, v0);
    }
    if (ctx->r[s0] != 0) {
        set(ctx, v0, 3);
        sw(ctx, ctx->r[s0] + pf::camera_mode, ctx->r[v0]);
    } else {
        log_line(log_core, "restart: no memory for the camera; the run goes on without one");
    }
    charge(ctx, 3);
checkpoint_resume:
    charge(ctx, 1);
    CALL(checkpoint_start, 0x80031390);
    charge(ctx, 1);
    CALL(lives_display_show, 0x80031398);
    charge(ctx, 2);
    loop_edge(ctx);
    goto run_loop;

MIPS_LABEL(0x800313a0)  // back to the front end with 5
    set(ctx, v0, 5);
    sw(ctx, front_end_return, ctx->r[v0]);
    charge(ctx, 3);
    loop_edge(ctx);
    goto front_end;

MIPS_LABEL(0x800313b4)  // back to the front end with 20
    set(ctx, v0, 20);
    sw(ctx, front_end_return, ctx->r[v0]);
    charge(ctx, 3);
    loop_edge(ctx);
    goto front_end;

MIPS_LABEL(0x800313c8)  // the next demonstration
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(game_reset, 0x800313d0);
    {
        const u32 index = (lbu(ctx, demo_index) + 1) & 0xff;
        sb(ctx, demo_index, index);
        const u32 name = lw(ctx, demo_records + demo_record_size * index + demo_file_name);
        charge(ctx, 14);
        if (lbu(ctx, name) == 0) {
            sb(ctx, demo_index, 0);
            charge(ctx, 1);
        }
    }
    charge(ctx, 1);
    loop_edge(ctx);
    goto front_end;

MIPS_LABEL(0x80031424)  // the level end
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(game_reset, 0x8003142c);
    set(ctx, a0, lw(ctx, pf::level_name_word));
    charge(ctx, 2);
    CALL(level_record_find, 0x8003143c);
    charge(ctx, 2);
    // The game reads the movie through a record it never tests.
    if (ctx->r[v0] != 0) {
        set(ctx, a0, lbu(ctx, ctx->r[v0] + level_table::end_movie));
        charge(ctx, 1);
        CALL(movie_play, 0x80031448);
    } else {
        log_line(log_core, "level end: level \"%s\" is not in the level table; no movie plays",
                 text_at(ctx, lw(ctx, pf::level_name_word)).c_str());
    }
    charge(ctx, 3);
    if (lw(ctx, progress::record + progress::checksum) != 0) {
        words_copy(ctx, progress::record, progress::start_record, progress::size);
        charge(ctx, 2 * progress::words + 3);
        loop_edge(ctx);
        goto run_start;
    }
    set(ctx, fp, 1);
    charge(ctx, 2);
    loop_edge(ctx);
    goto front_end;

game_over:
    sw(ctx, pf::lives_count, lh(ctx, starting_lives));
    set(ctx, v0, 20);
    sw(ctx, front_end_return, ctx->r[v0]);
    charge(ctx, 6);
    loop_edge(ctx);
    goto front_end;
}
void game_main(CpuContext* ctx) { game_main_body(ctx, game_main_addr); }
MIPS_ENTRY_COPIES(game_main_LABELS)
