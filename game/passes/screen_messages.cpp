// The list of timed messages: nodes allocated at the head, unlinked and freed,
// and every message moved one step along its program per game update. The
// host's subtitles walk the same list (head, text at +0, next at +12).
#include "game/passes/screen_messages.h"

#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "runtime/service_hooks.h"

using namespace kit;
using namespace screen_message;

FRAME_CHOSEN(screen_message_alloc, 24, ra, 16);
FRAME_CHOSEN(screen_message_remove, 24, s0, 16, ra, 20);
FRAME_CHOSEN(screen_message_clear, 24, s0, 16, ra, 20);
FRAME_CHOSEN(screen_message_add, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(screen_message_step, 32, s0, 16, s1, 20, ra, 24);

// v0 = a new node at the head of the list; its text, counter and step are
// left for the caller. The heap's block is used as it comes (asked with the
// flag that makes the heap stop the game rather than fail).
void screen_message_alloc(CpuContext* ctx) {
    prologue(ctx, screen_message_alloc_frame);
    set(ctx, a0, node_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 6);
    CALL(heap_alloc, CHOSEN(0x8001b670));
    const u32 node = ctx->r[v0];
    const u32 old = lw(ctx, head);
    sw(ctx, node + prev, 0);
    sw(ctx, node + next, old);
    charge(ctx, 6);
    if (old != 0) {
        sw(ctx, old + prev, node);
        charge(ctx, 1);
    }
    sw(ctx, head, node);
    epilogue(ctx, screen_message_alloc_frame);
    charge(ctx, 4);
}

// a0 = a node of the list: unlinked from its neighbours (and the head) and
// given back to the heap.
void screen_message_remove(CpuContext* ctx) {
    prologue(ctx, screen_message_remove_frame);
    move(ctx, s0, a0);
    const u32 node = ctx->r[s0];
    const u32 older = lw(ctx, node + next);
    const u32 newer = lw(ctx, node + prev);
    charge(ctx, 7);
    if (older != 0) {
        sw(ctx, older + prev, newer);
        charge(ctx, 2);
    }
    if (newer != 0) {
        sw(ctx, newer + next, older);
        charge(ctx, 2);
    }
    charge(ctx, 3);
    if (lw(ctx, head) == node) {
        sw(ctx, head, older);
        charge(ctx, 1);
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(heap_free, CHOSEN(0x8001b6f4));
    epilogue(ctx, screen_message_remove_frame);
    charge(ctx, 4);
}

// Every node freed (each next link read before its node goes), then the head
// cleared; the nodes are not unlinked one by one.
void screen_message_clear(CpuContext* ctx) {
    prologue(ctx, screen_message_clear_frame);
    set(ctx, a0, lw(ctx, head));
    charge(ctx, 5);
    while (ctx->r[a0] != 0) {
        set(ctx, s0, lw(ctx, ctx->r[a0] + next));
        charge(ctx, 2);
        CALL(heap_free, CHOSEN(0x8001b730));
        move(ctx, a0, s0);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sw(ctx, head, 0);
    epilogue(ctx, screen_message_clear_frame);
    charge(ctx, 5);
}

// a0 = an address; v0 = 1 when it is a node of the list, else 0.
void screen_message_exists(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, head));
    charge(ctx, 3);
    while (ctx->r[v1] != 0) {
        charge(ctx, 2);
        if (ctx->r[v1] == ctx->r[a0]) {
            set(ctx, v0, 1);
            charge(ctx, 2);
            return;
        }
        set(ctx, v1, lw(ctx, ctx->r[v1] + next));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}

// a0 = text, a1 = first step record; v0 = the new node, its counter 0. The
// host's one-liner hook sees the request first and leaves every register as
// it found it.
void screen_message_add(CpuContext* ctx) {
    service_hooks.oneliner_hook_message_add(ctx);
    prologue(ctx, screen_message_add_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 6);
    CALL(screen_message_alloc, CHOSEN(0x8001b7a0));
    sw(ctx, ctx->r[v0] + text, ctx->r[s0]);
    sw(ctx, ctx->r[v0] + step, ctx->r[s1]);
    sh(ctx, ctx->r[v0] + counter, 0);
    epilogue(ctx, screen_message_add_frame);
    charge(ctx, 8);
}

// One update step of every message, newest first: the counter rises to the
// record's duration; on the call after that the message goes on to the record
// its link names, holds (127) or is removed (0). Then the message timer runs
// down, and at 0 is reloaded from the game's random sequence.
void screen_message_step(CpuContext* ctx) {
    prologue(ctx, screen_message_step_frame);
    set(ctx, s0, lw(ctx, head));
    charge(ctx, 6);
    while (ctx->r[s0] != 0) {
        const u32 node = ctx->r[s0];
        set(ctx, s1, lw(ctx, node + next));
        const u32 record = lw(ctx, node + step);
        const u32 c = lhu(ctx, node + counter);
        const u32 d = lhu(ctx, record + duration);
        charge(ctx, 6);
        if (c < d) {
            sh(ctx, node + counter, c + 1);
            charge(ctx, 3);
        } else {
            const s32 n = s32(lb(ctx, record + link_to));
            charge(ctx, 3);
            if (n == 0) {
                move(ctx, a0, s0);
                charge(ctx, 1);
                CALL(screen_message_remove, CHOSEN(0x8001b82c));
            } else if (n != hold) {
                sw(ctx, node + step, record + u32(n) * record_size);
                sh(ctx, node + counter, 0);
                charge(ctx, 6);
            }
        }
        move(ctx, s0, s1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    const u32 t = lw(ctx, timer);
    charge(ctx, 3);
    if (t != 0) {
        sw(ctx, timer, t - 1);
        charge(ctx, 3);
    } else {
        const bool high = lw(ctx, timer_flag) != 0;
        set(ctx, a0, high ? 16 : 24);
        charge(ctx, 4);
        if (high) {
            CALL(random_next, CHOSEN(0x8001b890));
            set(ctx, v0, ctx->r[v0] + 16);
            charge(ctx, 1);
        } else {
            CALL(random_next, CHOSEN(0x8001b8a0));
        }
        sw(ctx, timer, ctx->r[v0]);
        sw(ctx, timer_flag, 0);
        charge(ctx, 2);
    }
    epilogue(ctx, screen_message_step_frame);
    charge(ctx, 4);
}
