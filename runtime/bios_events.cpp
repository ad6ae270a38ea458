// BIOS events: the event table, delivery, waiting, the interrupt handler
// queues, the auto-acknowledge words and the queue of memory-card events that
// the vertical blank delivers.
#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_registers.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"

using namespace bios_regs;

namespace {

constexpr u32 card_event_class_sw = 0xF4000001;
constexpr u32 card_event_class_hw = 0xF0000011;

// The open entry a handle names, or null for an invalid handle or a free entry.
BiosEvent* open_event(u32 handle) {
    if ((handle & 0xFFFF0000) != event_handle_base || (handle & 0xFFFF) >= bios_event_count) return nullptr;
    BiosEvent& e = bios.events[handle & 0xFFFF];
    return e.in_use ? &e : nullptr;
}

// Runs an event handler with the registers of the moment and puts them back.
void run_event_handler(CpuContext* ctx, u32 handler) {
    SavedRegisters saved = registers_save(ctx);
    ctx->r[ra] = 0;
    call_mips(ctx, handler);
    registers_restore(ctx, saved);
}

void deliver(CpuContext* ctx, u32 event_class, u32 spec) {
    for (BiosEvent& e : bios.events) {
        if (!e.in_use || e.event_class != event_class || e.spec != spec || e.status != event_enabled) continue;
        if (e.mode != event_mode_call) e.status = event_ready;
        else if (e.handler) run_event_handler(ctx, e.handler);
    }
}

}  // namespace

void b0_event_deliver(CpuContext* ctx) {
    deliver(ctx, ctx->r[a0], ctx->r[a1]);
    ctx->r[v0] = 0;
}

void b0_event_open(CpuContext* ctx) {
    for (u32 i = 0; i < bios_event_count; i++) {
        BiosEvent& e = bios.events[i];
        if (e.in_use) continue;
        e = BiosEvent{1, {}, ctx->r[a0], ctx->r[a1], ctx->r[a2], ctx->r[a3], event_disabled};
        ctx->r[v0] = event_handle_base + i;
        return;
    }
    ctx->r[v0] = 0xFFFFFFFF;
}

void b0_event_close(CpuContext* ctx) {
    if (BiosEvent* e = open_event(ctx->r[a0])) e->in_use = 0;
    ctx->r[v0] = 1;
}

// Emulated time jumps from event to event until a delivery marks the event
// ready; scanlines, vertical blanks and interrupt handlers run meanwhile.
void b0_event_wait(CpuContext* ctx) {
    BiosEvent* e = open_event(ctx->r[a0]);
    if (!e || e->status == event_disabled) {
        ctx->r[v0] = 0;
        return;
    }
    while (e->status != event_ready) {
        // Closed or disabled by a handler while waiting: nothing can make it
        // ready any more.
        if (!e->in_use || e->status == event_disabled) {
            ctx->r[v0] = 0;
            return;
        }
        // Forward to the next deadline, never backwards (a forced check has
        // deadline 0) and never to "no event armed".
        if (ctx->deadline > ctx->cycles && ctx->deadline != ~u64(0)) ctx->cycles = ctx->deadline;
        check_events(ctx);
    }
    e->status = event_enabled;
    ctx->r[v0] = 1;
}

void b0_event_test(CpuContext* ctx) {
    BiosEvent* e = open_event(ctx->r[a0]);
    bool ready = e && e->status == event_ready;
    if (ready) e->status = event_enabled;
    ctx->r[v0] = ready ? 1 : 0;
}

void b0_event_enable(CpuContext* ctx) {
    if (BiosEvent* e = open_event(ctx->r[a0])) e->status = event_enabled;
    ctx->r[v0] = 1;
}

void b0_event_disable(CpuContext* ctx) {
    if (BiosEvent* e = open_event(ctx->r[a0])) e->status = event_disabled;
    ctx->r[v0] = 1;
}

// Handler records live in game memory: +0 the next record, +4 the second
// function, +8 the first. A new record goes first in its queue.
void c0_queue_insert(CpuContext* ctx) {
    u32& head = bios.queue_heads[ctx->r[a0] & 3];
    bios_write32(ctx, ctx->r[a1], head);
    head = ctx->r[a1];
    ctx->r[v0] = 0;
}

void c0_queue_remove(CpuContext* ctx) {
    u32& head = bios.queue_heads[ctx->r[a0] & 3];
    u32 target = ctx->r[a1];
    u32 previous = 0;
    for (u32 current = head; current;) {
        u32 next = bios_read32(ctx, current);
        if (current == target) {
            if (previous) bios_write32(ctx, previous, next);
            else head = next;
            break;
        }
        previous = current;
        current = next;
    }
    ctx->r[v0] = 0;
}

void c0_autoack_swap(CpuContext* ctx) {
    u32& word = bios.autoack[ctx->r[a0] & 3];
    ctx->r[v0] = word;
    word = ctx->r[a1];
}

void card_event_push(u32 spec) {
    bios.card_events.push_back(card_event_class_sw | u64(spec) << 32);
    bios.card_events.push_back(card_event_class_hw | u64(spec) << 32);
}

void bios_vblank(CpuContext* ctx) {
    bios_pad_buffers_update(ctx);
    // Events that handlers queue now wait for the next vertical blank.
    for (size_t n = bios.card_events.size(); n > 0 && !bios.card_events.empty(); n--) {
        u64 event = bios.card_events.front();
        bios.card_events.pop_front();
        deliver(ctx, u32(event), u32(event >> 32));
    }
}

bool bios_card_busy() {
    if (!bios.card_events.empty()) return true;
    for (const BiosFileHandle& h : bios.files)
        if (h.in_use) return true;
    return false;
}
