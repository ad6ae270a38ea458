#include "game/engine/progress.h"

#include "game/engine/name_copy.h"
#include "game/engine/player_fields.h"
#include "game/engine/progress_record.h"
#include "game/menus/options_snapshot.h"
#include "game/script/level_entries.h"
#include "runtime/service_hooks.h"

using namespace kit;
namespace pf = player_fields;

// A 12-byte area at sp + 16 receives the checkpoint entry's position.
FRAME_CHOSEN(record_progress, 40, s0, 28, s1, 32, ra, 36);

// Fills the progress record from the game: the level name through the
// level-name word, the checkpoint entry's name, the player's weapons with
// their ammunition, health, smart bombs and the lives (only when there is a
// player), the options snapshot, then the checksum. s0 = the record, s1 = the
// player. Both names are cut at their fields.
void record_progress(CpuContext* ctx) {
    service_hooks.hook_progress_recorded(ctx);
    prologue(ctx, record_progress_frame);
    set(ctx, s0, progress::record);
    charge(ctx, 4);
    name_copy::bounded(ctx, lw(ctx, pf::level_name_word), ctx->r[s0] + progress::level_name,
                       progress::level_name_max, "level name");
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, lw(ctx, pf::checkpoint_index));
    charge(ctx, 4);
    CALL(level_entry_get, CHOSEN(0x80018a4c));
    name_copy::bounded(ctx, ctx->r[v0] + 6, ctx->r[s0] + progress::checkpoint, progress::checkpoint_max,
                       "checkpoint name");
    set(ctx, s1, lw(ctx, pf::player_list));
    charge(ctx, 3);
    if (ctx->r[s1] != 0) {
        sw(ctx, ctx->r[s0] + progress::health, u32(s32(lh(ctx, ctx->r[s1] + pf::health))));
        sb(ctx, ctx->r[s0] + progress::weapon_bits, 0);
        sw(ctx, ctx->r[s0] + progress::lives, lw(ctx, pf::lives_count));
        sw(ctx, ctx->r[s0] + progress::bombs, lw(ctx, ctx->r[s1] + pf::bombs));
        charge(ctx, 9);
        for (u32 id = 0; id < progress::weapon_count; id++) {
            const u32 weapon = lw(ctx, ctx->r[s1] + pf::weapon_slots + 4 * id);
            charge(ctx, 4);
            if (weapon != 0) {
                sb(ctx, ctx->r[s0] + progress::weapon_bits,
                   lbu(ctx, ctx->r[s0] + progress::weapon_bits) | (1u << id));
                sw(ctx, ctx->r[s0] + progress::ammo + 4 * id, lw(ctx, weapon + pf::weapon_ammo));
                charge(ctx, 7);
            }
            if (id + 1 < progress::weapon_count) loop_edge(ctx);
        }
        sb(ctx, ctx->r[s0] + progress::current_weapon, lw(ctx, ctx->r[s1] + pf::current_weapon) & 0xff);
        charge(ctx, 2);
    }
    set(ctx, a0, ctx->r[s0] + progress::options);
    charge(ctx, 2);
    CALL(options_snapshot, CHOSEN(0x80018b18));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(progress_checksum, CHOSEN(0x80018b24));
    sw(ctx, ctx->r[s0] + progress::checksum, ctx->r[v0]);
    epilogue(ctx, record_progress_frame);
    charge(ctx, 6);
}

// a0 = a record: v0 = the XOR of its words 1..33 with bit 0 set. The record
// is not changed. Four instructions a word.
void progress_checksum(CpuContext* ctx) {
    set(ctx, v0, 0);
    set(ctx, v1, ctx->r[a0] + 4);
    charge(ctx, 3);
    for (u32 i = 1; i < progress::words; i++) {
        set(ctx, v0, ctx->r[v0] ^ lw(ctx, ctx->r[v1]));
        set(ctx, v1, ctx->r[v1] + 4);
        charge(ctx, 5);
        if (i + 1 < progress::words) loop_edge(ctx);
    }
    set(ctx, v0, ctx->r[v0] | 1);
    charge(ctx, 3);
}
