// What a level holds from its first frame: script records of the world-object
// entries, the objects present from the start, respawn triggers of the
// entries that appear when the player comes near, and level effects.
#include "game/script/level_spawn.h"

#include "game/engine/zeroed_alloc.h"
#include "game/object_classes1/halo_emitter_create.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_spawn.h"
#include "game/object_core/script_records.h"
#include "game/script/level_entries.h"
#include "game/script/level_entry_reads.h"
#include "game/script/level_words.h"
#include "game/script/respawn_triggers.h"

using namespace kit;

// The effect's nine further values at sp+16..sp+48, the scratch position at sp+56.
FRAME_CHOSEN(level_spawn_initial, 88, s0, 72, s1, 76, s2, 80, ra, 84);

namespace {

// The trigger of a kind-5 or kind-7 entry s0, with no remembered health.
void trigger_place(CpuContext* ctx) {
    set(ctx, a0, trigger::size);
    charge(ctx, 2);
    CALL(heap_alloc_zeroed, CHOSEN(0x80065f28));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) return;
    move(ctx, a0, v0);
    move(ctx, a1, s0);
    set(ctx, a2, 0xffffffffu);
    charge(ctx, 3);
    CALL(trigger_add, CHOSEN(0x80065f3c));
}

// The level effect of entry s0 (kind 500): the light object is taken from the
// effects' side while it is allocated.
void effect_create(CpuContext* ctx) {
    set(ctx, a0, ctx->r[sp] + 56);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(level_entry_get, CHOSEN(0x80065f78));
    move(ctx, s2, v0);
    sw(ctx, level::effect_alloc_side, 0);
    set(ctx, a0, 100);
    charge(ctx, 4);
    CALL(lobj_alloc, CHOSEN(0x80065f8c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        const u32 p = ctx->r[s2];
        sw(ctx, ctx->r[sp] + 16, lhu(ctx, p + 2));
        sw(ctx, ctx->r[sp] + 20, lhu(ctx, p + 4));
        sw(ctx, ctx->r[sp] + 24, lhu(ctx, p + 6));
        for (u32 k = 0; k < 6; k++) sw(ctx, ctx->r[sp] + 28 + 4 * k, lbu(ctx, p + 8 + 2 * k));
        move(ctx, a0, v0);
        set(ctx, a1, ctx->r[sp] + 56);
        move(ctx, a2, s0);
        set(ctx, a3, lhu(ctx, p));
        charge(ctx, 24);
        CALL(halo_emitter_create, CHOSEN(0x80066024));
    }
    set(ctx, v0, 1);
    sw(ctx, level::effect_alloc_side, ctx->r[v0]);
    charge(ctx, 2);
}

// The address of the id after entry s1's list (kinds 2, 6 and 9).
u32 world_object_id_at(CpuContext* ctx) {
    u32 a = ctx->r[s1] + 4 + (u32(lhu(ctx, ctx->r[s1] + 2)) << 1);
    if (a & 3) a += 2;
    charge(ctx, 6);
    return a;
}

}  // namespace

void level_spawn_initial(CpuContext* ctx) {
    prologue(ctx, level_spawn_initial_frame);
    set(ctx, s0, 0);
    charge(ctx, 6);
    while (ctx->r[s0] < lw(ctx, level::entry_count)) {
        set(ctx, s1, lw(ctx, lw(ctx, level::entries) + (ctx->r[s0] << 2)));
        const s32 kind = s16(lhu(ctx, ctx->r[s1]));
        charge(ctx, 9);
        if (kind == 6 || kind == 2 || kind == 9) {
            const u32 a = world_object_id_at(ctx);
            set(ctx, a0, lw(ctx, a));
            move(ctx, a1, s0);
            set(ctx, a2, kind == 6 ? a + 4 : level::world_object_script);
            charge(ctx, 3);
            if (kind == 6) CALL(script_record_create, CHOSEN(0x80065e7c));
            else CALL(script_record_create, CHOSEN(0x80065eb0));
        } else if (kind == 1 || kind == 7) {
            set(ctx, a0, 1);
            set(ctx, a1, ctx->r[s1] + 8 + (u32(lhu(ctx, ctx->r[s1] + 6)) << 1));
            charge(ctx, 5);
            if (kind == 1) CALL(entry_flags_has, CHOSEN(0x80065ed4));
            else CALL(entry_flags_has, CHOSEN(0x80065f04));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                if (kind == 1) {
                    move(ctx, a0, s0);
                    charge(ctx, 1);
                    CALL(object_spawn, CHOSEN(0x80065ee8));
                } else {
                    trigger_place(ctx);
                }
            }
        } else if (kind == 5) {
            set(ctx, a0, ctx->r[sp] + 56);
            move(ctx, a1, s0);
            charge(ctx, 2);
            CALL(level_entry_get, CHOSEN(0x80065f54));
            charge(ctx, 3);
            if (lhu(ctx, ctx->r[v0]) == 1) trigger_place(ctx);
        } else if (kind == 500) {
            effect_create(ctx);
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, level_spawn_initial_frame);
    charge(ctx, 6);
}
