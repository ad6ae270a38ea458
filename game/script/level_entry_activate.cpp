// Activating level entries: objects spawned, a world-object script run at
// once (nested in the run that activates it), an entry's light object made,
// a level effect created; every other kind does nothing.
#include "game/script/level_entry_activate.h"

#include "game/object_classes1/halo_emitter_create.h"
#include "game/object_classes2/path_emitter_entry.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_spawn.h"
#include "game/object_core/script_records.h"
#include "game/script/level_entries.h"
#include "game/script/level_words.h"
#include "game/script/script_run.h"

using namespace kit;

// The effect's nine further values at sp+16..sp+48, the scratch position at sp+56.
FRAME_CHOSEN(level_entry_activate, 80, s0, 68, s1, 72, ra, 76);
FRAME_CHOSEN(level_entry_list_activate, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 scratch = 56;

// The level effect of entry s0 (kind 501), taken from the effects' side of
// the light-object allocator while it is allocated.
void effect_create(CpuContext* ctx) {
    set(ctx, a0, ctx->r[sp] + scratch);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(level_entry_get, CHOSEN(0x80064978));
    move(ctx, s1, v0);
    sw(ctx, level::effect_alloc_side, 0);
    set(ctx, a0, 100);
    charge(ctx, 4);
    CALL(lobj_alloc, CHOSEN(0x8006498c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        const u32 p = ctx->r[s1];
        sw(ctx, ctx->r[sp] + 16, lhu(ctx, p + 2));
        sw(ctx, ctx->r[sp] + 20, lhu(ctx, p + 4));
        sw(ctx, ctx->r[sp] + 24, lhu(ctx, p + 6));
        for (u32 k = 0; k < 6; k++) sw(ctx, ctx->r[sp] + 28 + 4 * k, lbu(ctx, p + 8 + 2 * k));
        move(ctx, a0, v0);
        set(ctx, a1, ctx->r[sp] + scratch);
        move(ctx, a2, s0);
        set(ctx, a3, lhu(ctx, p));
        charge(ctx, 24);
        CALL(halo_emitter_create, CHOSEN(0x800649e8));
    }
    set(ctx, v0, 1);
    sw(ctx, level::effect_alloc_side, ctx->r[v0]);
    charge(ctx, 2);
}

}  // namespace

// a0 = entry index; acts by the entry's kind, read signed.
void level_entry_activate(CpuContext* ctx) {
    prologue(ctx, level_entry_activate_frame);
    move(ctx, s0, a0);
    const s32 kind = s16(lhu(ctx, lw(ctx, lw(ctx, level::entries) + (ctx->r[s0] << 2))));
    charge(ctx, 9);
    if (kind == 1 || kind == 5 || kind == 7) {
        move(ctx, a0, s0);
        charge(ctx, 6);
        CALL(object_spawn, CHOSEN(0x800648d4));
    } else if (kind == 6) {
        move(ctx, a0, s0);
        charge(ctx, 8);
        CALL(script_instance_find, CHOSEN(0x800648fc));
        move(ctx, s1, v0);
        charge(ctx, 3);
        if (ctx->r[s1] != 0) {
            sb(ctx, ctx->r[s1] + 7, lbu(ctx, ctx->r[s1] + 7) + 1);
            set(ctx, a0, lw(ctx, ctx->r[s1]));
            move(ctx, a1, s0);
            set(ctx, a2, 0);
            charge(ctx, 7);
            CALL(script_run, CHOSEN(0x80064924));
        }
    } else if (kind == 10) {
        move(ctx, a0, s0);
        charge(ctx, 10);
        CALL(path_emitter_activate, CHOSEN(0x80064944));
    } else if (kind == 501) {
        charge(ctx, 11);
        effect_create(ctx);
    } else {
        charge(ctx, 11);
    }
    epilogue(ctx, level_entry_activate_frame);
    charge(ctx, 5);
}

// a0 = an entry list {u16 count, u16 index[count]}: every index activated in
// list order, the count read again after each activation.
void level_entry_list_activate(CpuContext* ctx) {
    prologue(ctx, level_entry_list_activate_frame);
    move(ctx, s1, a0);
    set(ctx, s0, 0);
    charge(ctx, 6);
    while (s32(ctx->r[s0]) < s32(lh(ctx, ctx->r[s1]))) {
        set(ctx, a0, lhu(ctx, ctx->r[s1] + 2 + (ctx->r[s0] << 1)));
        charge(ctx, 8);
        CALL(level_entry_activate, CHOSEN(0x80064a40));
        set(ctx, s0, ctx->r[s0] + 1);
        loop_edge(ctx);
    }
    epilogue(ctx, level_entry_list_activate_frame);
    charge(ctx, 6);
}
