#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/models/resources.h"

using namespace kit;
using namespace models;

FRAME_CHOSEN(world_set_link, 24, s0, 16, ra, 20);
FRAME_CHOSEN(world_sets_release, 24, ra, 16);

namespace {

// The first world object of a set's file, 0 when the file has none.
u32 chain_head(CpuContext* ctx, u32 index) {
    const u32 file = lw(ctx, record_of(index & 0xff) + rec_file);
    charge(ctx, 6);
    if (file == 0 || lw(ctx, file + 8) == 0) return 0;
    return file + first_world_object;
}

}  // namespace

// a0 = set index: 0 or 1 for the world slot that holds it, else -1.
void model_slot_index(CpuContext* ctx) {
    charge(ctx, 4);
    if (ctx->r[a0] == lw(ctx, world_slot0)) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    charge(ctx, 3);
    set(ctx, v0, ctx->r[a0] == lw(ctx, world_slot1) ? 1 : 0xffffffffu);
    charge(ctx, 3);
}

// a0 = a world set just unpacked: its file's objects go in front of the world
// object list, and its slot keeps the file's world-slot section. A file
// without world objects leaves the list alone.
void world_set_link(CpuContext* ctx) {
    prologue(ctx, world_set_link_frame);
    move(ctx, s0, a0);
    const u32 c = chain_head(ctx, ctx->r[s0]);
    const u32 head = lw(ctx, world_list);
    charge(ctx, 3);
    if (c != 0) {
        if (head == 0) {
            sw(ctx, world_list, c);
            charge(ctx, 2);
        } else {
            u32 last = c;
            charge(ctx, 2);
            while (lw(ctx, last + obj_next) != 0) {
                last = lw(ctx, last + obj_next);
                charge(ctx, 4);
                loop_edge(ctx);
            }
            sw(ctx, last + obj_next, head);
            sw(ctx, world_list, c);
            charge(ctx, 3);
        }
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(model_slot_index, CHOSEN(0x8006ec80));
    if (ctx->r[v0] < 2) sw(ctx, slot_sections + 4 * ctx->r[v0], lw(ctx, unpacked_slot_section));
    epilogue(ctx, world_set_link_frame);
    charge(ctx, 9);
}

// a0 = slot (low 8 bits): its set's objects leave the world object list,
// which holds at most the two slots' chains one after the other.
void world_set_unlink(CpuContext* ctx) {
    const u32 s = ctx->r[a0] & 0xff;
    charge(ctx, 3);
    if (s > 1) return;
    sw(ctx, slot_sections + 4 * s, 0);
    const u32 mine = lw(ctx, world_slot0 + 4 * s);
    const u32 other = lw(ctx, world_slot0 + 4 * (1 - s));
    charge(ctx, 8);
    if (other == 0xffffffffu) {
        sw(ctx, world_list, 0);
        charge(ctx, 2);
        return;
    }
    const u32 c = mine == 0xffffffffu ? 0 : chain_head(ctx, mine);
    const u32 others = chain_head(ctx, other);
    charge(ctx, 3);
    if (lw(ctx, world_list) == c) {
        sw(ctx, world_list, others);
        charge(ctx, 2);
        return;
    }
    for (u32 o = others; o != 0; o = lw(ctx, o + obj_next)) {
        charge(ctx, 5);
        if (lw(ctx, o + obj_next) == c) {
            sw(ctx, o + obj_next, 0);
            break;
        }
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// Both world sets released, whatever their keep byte; the replacement slot
// back to 0.
void world_sets_release(CpuContext* ctx) {
    prologue(ctx, world_sets_release_frame);
    set(ctx, a0, lw(ctx, world_slot0));
    set(ctx, a1, 0);
    charge(ctx, 4);
    CALL(model_set_release, CHOSEN(0x8006f01c));
    set(ctx, a0, lw(ctx, world_slot1));
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(model_set_release, CHOSEN(0x8006f02c));
    sw(ctx, world_slot0, 0xffffffffu);
    sw(ctx, world_slot1, 0xffffffffu);
    charge(ctx, 4);
    CALL(resources_collect, CHOSEN(0x8006f038));
    sw(ctx, replacement_slot, 0);
    epilogue(ctx, world_sets_release_frame);
    charge(ctx, 4);
}
