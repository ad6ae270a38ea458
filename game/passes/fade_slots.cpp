// The fade slot pool: a used list (newest first) and a free list through each
// slot's next link. A running fade writes its owner's colour word at every
// step, so a dying owner's slot is released by its destructor.
#include "game/passes/fade_slots.h"

using namespace kit;
using namespace fade;

FRAME_CHOSEN(fade_slots_step, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(fade_slot_start, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(fade_slot_start_dark, 32, s0, 16, s1, 20, ra, 24);

namespace {

// Word +0 of a slot (blue << 16 | green << 8 | red) into the slot and the
// owner's colour word, and the owner marked as holding a slot.
void slot_begin(CpuContext* ctx, u32 slot, u32 who, u32 rgb, u32 n, const u32 steps[3]) {
    sw(ctx, slot + owner, who);
    sw(ctx, slot + colour, rgb);
    for (u32 i = 0; i < 3; i++) {
        sb(ctx, slot + fraction + i, 0);
        sh(ctx, slot + step + 2 * i, steps[i]);
    }
    sb(ctx, slot + left, n);
    sh(ctx, who + owner_flags, lhu(ctx, who + owner_flags) | has_slot);
    sw(ctx, who + owner_colour, lw(ctx, slot + colour));
    charge(ctx, 16);
}

}  // namespace

// Every slot free, the used list empty. Owners keep their flags.
void fade_slots_init(CpuContext* ctx) {
    sw(ctx, used, 0);
    sw(ctx, free_head, pool);
    charge(ctx, 6);
    for (u32 k = 0; k < count; k++) {
        const u32 slot = pool + k * slot_size;
        sw(ctx, slot + next, k + 1 < count ? slot + slot_size : 0);
        sw(ctx, slot + owner, 0);
        charge(ctx, 6);
        if (k + 1 < count) loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = a slot: from the used list to the free list; an address not on the
// used list changes nothing.
void fade_slot_release(CpuContext* ctx) {
    const u32 slot = ctx->r[a0];
    u32 prev = 0;
    set(ctx, v1, lw(ctx, used));
    charge(ctx, 4);
    while (ctx->r[v1] != 0) {
        const u32 at = ctx->r[v1];
        charge(ctx, 2);
        if (at == slot) {
            const u32 after = lw(ctx, slot + next);
            sw(ctx, slot + next, lw(ctx, free_head));
            sw(ctx, free_head, slot);
            sw(ctx, prev != 0 ? prev + next : used, after);
            charge(ctx, 9);
            return;
        }
        prev = at;
        set(ctx, v1, lw(ctx, at + next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// One step of every running fade (each next link read first): the 8.8
// channels move by their steps and the colour goes to the slot and its
// owner; a slot with no steps left is released and its owner unmarked.
void fade_slots_step(CpuContext* ctx) {
    prologue(ctx, fade_slots_step_frame);
    set(ctx, s0, lw(ctx, used));
    charge(ctx, 5);
    while (ctx->r[s0] != 0) {
        const u32 slot = ctx->r[s0];
        set(ctx, s1, lw(ctx, slot + next));
        const u32 n = lbu(ctx, slot + left);
        charge(ctx, 4);
        if (n != 0) {
            u32 rgb = 0;
            for (u32 i = 0; i < 3; i++) {
                const u32 value = (lbu(ctx, slot + colour + i) << 8 | lbu(ctx, slot + fraction + i)) +
                                  lhu(ctx, slot + step + 2 * i);
                sb(ctx, slot + fraction + i, value);
                rgb |= ((value >> 8) & 0xff) << (8 * i);
            }
            sw(ctx, slot + colour, rgb);
            sw(ctx, lw(ctx, slot + owner) + owner_colour, rgb);
            sb(ctx, slot + left, n - 1);
            charge(ctx, 3 * 9 + 8);
        } else {
            const u32 who = lw(ctx, slot + owner);
            sh(ctx, who + owner_flags, lhu(ctx, who + owner_flags) & ~has_slot);
            move(ctx, a0, s0);
            charge(ctx, 7);
            CALL(fade_slot_release, CHOSEN(0x8001bc3c));
        }
        move(ctx, s0, s1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, fade_slots_step_frame);
    charge(ctx, 5);
}

// a0 = owner; v0 = its slot: the one it holds (found only while the free list
// is not empty), else the first free one put at the head of the used list;
// 0 when the free list is empty.
void fade_slot_take(CpuContext* ctx) {
    const u32 who = ctx->r[a0];
    set(ctx, v0, lw(ctx, free_head));
    charge(ctx, 3);
    if (ctx->r[v0] == 0) {
        charge(ctx, 2);
        return;
    }
    charge(ctx, 3);
    if ((lhu(ctx, who + owner_flags) & has_slot) != 0) {
        set(ctx, v1, lw(ctx, used));
        charge(ctx, 2);
        while (ctx->r[v1] != 0) {
            charge(ctx, 3);
            if (lw(ctx, ctx->r[v1] + owner) == who) {
                set(ctx, v0, ctx->r[v1]);
                charge(ctx, 2);
                return;
            }
            set(ctx, v1, lw(ctx, ctx->r[v1] + next));
            charge(ctx, 2);
            loop_edge(ctx);
        }
    }
    const u32 slot = lw(ctx, free_head);
    set(ctx, v0, slot);
    const u32 after = lw(ctx, slot + next);
    sw(ctx, slot + next, lw(ctx, used));
    sw(ctx, used, slot);
    sw(ctx, free_head, after);
    charge(ctx, 9);
}

// a0 = owner, a1-a3 = red, green, blue (low bytes), sp+16 = steps n: a fade
// from that colour to neutral (128 each), each step (0x8000 - c x 256) / n.
// The steps left are kept modulo 256; with no slot to be had nothing changes.
void fade_slot_start(CpuContext* ctx) {
    prologue(ctx, fade_slot_start_frame);
    move(ctx, s0, a0);
    set(ctx, s1, (ctx->r[a3] & 0xff) << 16 | (ctx->r[a2] & 0xff) << 8 | (ctx->r[a1] & 0xff));
    set(ctx, s2, lw(ctx, arg_slot(ctx, fade_slot_start_frame, 4)));
    charge(ctx, 14);
    CALL(fade_slot_take, CHOSEN(0x8001bd0c));
    const u32 slot = ctx->r[v0];
    charge(ctx, 2);
    if (slot != 0) {
        const u32 n = ctx->r[s2];
        u32 steps[3];
        for (u32 i = 0; i < 3; i++) {
            div(ctx, 0x8000 - ((ctx->r[s1] >> (8 * i)) & 0xff) * 256, n);
            steps[i] = ctx->lo;
        }
        slot_begin(ctx, slot, ctx->r[s0], ctx->r[s1], n, steps);
        charge(ctx, 3 * 5);
    }
    epilogue(ctx, fade_slot_start_frame);
    charge(ctx, 6);
}

// a0 = owner, a1 = steps n: a fade from neutral to black, each channel's step
// -(0x8000 / n).
void fade_slot_start_dark(CpuContext* ctx) {
    prologue(ctx, fade_slot_start_dark_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    CALL(fade_slot_take, CHOSEN(0x8001bde0));
    const u32 slot = ctx->r[v0];
    charge(ctx, 2);
    if (slot != 0) {
        div(ctx, 0x8000, ctx->r[s1]);
        const u32 s = 0u - ctx->lo;
        const u32 steps[3] = {s, s, s};
        slot_begin(ctx, slot, ctx->r[s0], 0x808080, ctx->r[s1], steps);
        charge(ctx, 5);
    }
    epilogue(ctx, fade_slot_start_dark_frame);
    charge(ctx, 5);
}
