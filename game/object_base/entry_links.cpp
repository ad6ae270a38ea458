#include "game/object_base/entry_links.h"

#include "game/object_core/actor_object.h"
#include "game/object_core/object_removal.h"
#include "game/script/level_entry_activate.h"

using namespace kit;
namespace ao = actor_object;
namespace el = entry_links;

FRAME_CHOSEN(object_remove_with_links, 24, s0, 16, ra, 20);
FRAME_CHOSEN(object_entry_links_activate, 24, ra, 16);

// a0 = actor: unless its removal is pending, its entry links are woken, its
// removal requested and it is hidden at once.
void object_remove_with_links(CpuContext* ctx) {
    prologue(ctx, object_remove_with_links_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(object_remove_pending, CHOSEN(0x8004b8dc));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_entry_links_activate, CHOSEN(0x8004b8ec));
        const u32 o = ctx->r[s0];
        sh(ctx, o + ao::list_flags, lhu(ctx, o + ao::list_flags) | ao::list_remove);
        sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | 1);
        charge(ctx, 8);
    }
    epilogue(ctx, object_remove_with_links_frame);
    charge(ctx, 4);
}

// a0 = actor: the counted list in its level entry woken, once in its life;
// an actor without an entry is left unmarked.
void object_entry_links_activate(CpuContext* ctx) {
    prologue(ctx, object_entry_links_activate_frame);
    const u32 o = ctx->r[a0];
    set(ctx, v0, lbu(ctx, o + el::links_done));
    charge(ctx, 4);
    if (ctx->r[v0] == 0) {
        set(ctx, v1, lhu(ctx, o + ao::entry_index));
        charge(ctx, 4);
        if (ctx->r[v1] != 0xffff) {
            set(ctx, v0, 1);
            sb(ctx, o + el::links_done, ctx->r[v0]);
            set(ctx, v0, lw(ctx, lw(ctx, el::entry_table) + 4 * ctx->r[v1]));
            set(ctx, a0, ctx->r[v0] + el::list_in_entry);
            charge(ctx, 9);
            CALL(level_entry_list_activate, CHOSEN(0x8004b994));
        }
    }
    epilogue(ctx, object_entry_links_activate_frame);
    charge(ctx, 3);
}
