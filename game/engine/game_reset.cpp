#include "game/engine/game_reset.h"

#include "game/draw2d/flame_texture.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/random.h"
#include "game/lights/lobj_system.h"
#include "game/menus/menu_data.h"
#include "game/models/gravity.h"
#include "game/models/model_sets.h"
#include "game/object_core/script_records.h"
#include "game/pad/port_records.h"
#include "game/passes/fade_slots.h"
#include "game/passes/screen_messages.h"
#include "game/passes/screen_tint.h"
#include "game/script/level_load.h"
#include "game/script/respawn_triggers.h"
#include "game/sound/sound_bank.h"
#include "game/sound/sound_system.h"
#include "game/stream/movie_screen.h"
#include "game/world/world_grid.h"

using namespace kit;

FRAME_CHOSEN(object_list_destroy, 32, ra, 24, s1, 20, s0, 16);
FRAME_CHOSEN(objects_destroy_all, 24, ra, 16);
// The reference vector at sp+16.
FRAME_CHOSEN(game_reset, 40, ra, 32, s0, 28);

namespace {

constexpr u32 object_next = 28;
constexpr u32 object_flags = 78;
constexpr u32 flag_keep = 0x20;     // survives a reset
constexpr u32 entry_destroy = 1;    // class entry: a1 = 3 destroys, unlinks and frees

constexpr u32 list_player = 0x800ff5a0;
constexpr u32 list_camera = 0x800ff904;
constexpr u32 list_enemies = 0x800ff4e8;
constexpr u32 list_actors_a = 0x800ff5dc;
constexpr u32 list_script_objects = 0x800ff8a0;
constexpr u32 list_actors_b = 0x800ff204;
constexpr u32 list_actors_c = 0x800ff220;
constexpr u32 list_dormant = 0x800ff5e0;

constexpr u32 word_a67c8 = 0x800a67c8;     // u16, 256 after a reset
constexpr u32 progress_byte = 0x800a53e1;  // cleared by a full reset
constexpr u32 frame_word = 0x800ff2f0;
constexpr u32 wake_radius = 0x800ff5ec;
constexpr u32 word_ff380 = 0x800ff380;
constexpr u32 word_ff038 = 0x800ff038;     // u16
constexpr u32 reset_seed = 0x12a6cc58;

}  // namespace

// a0 = the first object of a list (0: empty). Destroys every object of the
// list through entry 1 of its class (a1 = 3), which unlinks and frees it; an
// object whose flags have bit 0x20 set stays. Each object's successor is
// read before its destructor runs.
void object_list_destroy(CpuContext* ctx) {
    prologue(ctx, object_list_destroy_frame);
    move(ctx, s0, a0);
    charge(ctx, 7);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, object_list_destroy_frame);
        charge(ctx, 5);
        return;
    }
    for (;;) {
        set(ctx, s1, lw(ctx, ctx->r[s0] + object_next));
        set(ctx, v0, lhu(ctx, ctx->r[s0] + object_flags) & flag_keep);
        charge(ctx, 5);
        if (ctx->r[v0] == 0) {
            set(ctx, a1, 3);
            charge(ctx, 1);
            class_call(ctx, ctx->r[s0], entry_destroy, CHOSEN(0x800711a4));
        }
        move(ctx, s0, s1);
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, object_list_destroy_frame);
    charge(ctx, 5);
}

// Destroys the objects of the eight actor lists (player, camera, enemies,
// three further actor lists, script objects and dormant actors), then the
// respawn triggers, the transient light objects, the on-screen messages and
// the overlay nodes.
void objects_destroy_all(CpuContext* ctx) {
    prologue(ctx, objects_destroy_all_frame);
    set(ctx, a0, lw(ctx, list_player));
    charge(ctx, 5);
    CALL(object_list_destroy, CHOSEN(0x800711e4));
    set(ctx, a0, lw(ctx, list_camera));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x800711f0));
    set(ctx, a0, lw(ctx, list_enemies));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x800711fc));
    set(ctx, a0, lw(ctx, list_actors_a));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x80071208));
    set(ctx, a0, lw(ctx, list_script_objects));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x80071214));
    set(ctx, a0, lw(ctx, list_actors_b));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x80071220));
    set(ctx, a0, lw(ctx, list_actors_c));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x8007122c));
    set(ctx, a0, lw(ctx, list_dormant));
    charge(ctx, 3);
    CALL(object_list_destroy, CHOSEN(0x80071238));
    charge(ctx, 2);
    CALL(triggers_destroy_all, CHOSEN(0x80071240));
    charge(ctx, 2);
    CALL(lobj_delete_transient, CHOSEN(0x80071248));
    charge(ctx, 2);
    CALL(screen_message_clear, CHOSEN(0x80071250));
    charge(ctx, 2);
    CALL(fade_slots_init, CHOSEN(0x80071258));
    epilogue(ctx, objects_destroy_all_frame);
    charge(ctx, 4);
}

// a0 = keep: 0 for a full reset, which also releases what the level loaded
// (music, sound bank, reverb, model sets but the resident ones, the level
// file, the second heap area, video-memory areas, the screen item); non-zero
// releases only the level's own two model sets. The objects go before any of
// those resources.
void game_reset(CpuContext* ctx) {
    prologue(ctx, game_reset_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    CALL(sound_resume_music_skip, CHOSEN(0x800712a0));
    charge(ctx, 2);
    CALL(music_flags_reset, CHOSEN(0x800712a8));
    sh(ctx, word_a67c8, 256);
    charge(ctx, 5);
    CALL(movie_stream_seek, CHOSEN(0x800712bc));
    charge(ctx, 2);
    CALL(objects_destroy_all, CHOSEN(0x800712c4));
    charge(ctx, 2);
    CALL(script_records_clear, CHOSEN(0x800712cc));
    charge(ctx, 2);
    if (ctx->r[s0] != 0) {
        charge(ctx, 2);
        CALL(world_sets_release, CHOSEN(0x800712dc));
        charge(ctx, 2);
    } else {
        charge(ctx, 2);
        CALL(music_stop_rewind, CHOSEN(0x800712ec));
        charge(ctx, 2);
        CALL(music_release, CHOSEN(0x800712f4));
        charge(ctx, 2);
        CALL(sound_bank_release, CHOSEN(0x800712fc));
        charge(ctx, 2);
        CALL(reverb_off, CHOSEN(0x80071304));
        charge(ctx, 2);
        CALL(model_sets_reset, CHOSEN(0x8007130c));
        charge(ctx, 2);
        CALL(heap_arena_release, CHOSEN(0x80071314));
        charge(ctx, 2);
        CALL(level_free, CHOSEN(0x8007131c));
        charge(ctx, 2);
        CALL(vram_areas_reset, CHOSEN(0x80071324));
        charge(ctx, 2);
        CALL(flame_texture_release, CHOSEN(0x8007132c));
        sb(ctx, progress_byte, 0);
        charge(ctx, 2);
    }
    set(ctx, a0, reset_seed);
    charge(ctx, 3);
    CALL(random_seed, CHOSEN(0x80071340));
    charge(ctx, 2);
    CALL(triggers_clear, CHOSEN(0x80071348));
    charge(ctx, 2);
    CALL(world_grids_clear, CHOSEN(0x80071350));
    charge(ctx, 2);
    CALL(screen_tint_reset, CHOSEN(0x80071358));
    charge(ctx, 2);
    CALL(fade_slots_init, CHOSEN(0x80071360));
    charge(ctx, 2);
    CALL(hud_frames_find, CHOSEN(0x80071368));
    sw(ctx, ctx->r[sp] + 16, 0);
    sw(ctx, ctx->r[sp] + 20, 32768);
    sw(ctx, ctx->r[sp] + 24, 0);
    set(ctx, a0, ctx->r[sp] + 16);
    charge(ctx, 6);
    CALL(gravity_set, CHOSEN(0x80071380));
    sw(ctx, frame_word, 0);
    charge(ctx, 3);
    CALL(port_records_reset, CHOSEN(0x8007138c));
    sw(ctx, wake_radius, 13000);
    sw(ctx, word_ff380, 0);
    sh(ctx, word_ff038, 0xffec);
    epilogue(ctx, game_reset_frame);
    charge(ctx, 10);
}
