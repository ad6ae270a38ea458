#include "runtime/events.h"

#include "runtime/bios.h"
#include "runtime/device_ports.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/nonlocal.h"
#include "runtime/sio.h"
#include "runtime/speculative_run.h"
#include "runtime/timers.h"
#include "runtime/watchdog.h"

Scheduler sched;
u32 i_stat = 0;
u32 i_mask = 0;
u8 gpu_new_image_flag = 0;
PresentState present_state;
EventAction event_actions[event_slot_count] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, sio_ack_event,
};

namespace {

u64 earliest_armed_deadline() {
    u64 best = ~u64(0);
    for (int i = 0; i < event_slot_count; i++)
        if (sched.armed[i] && sched.deadline[i] < best) best = sched.deadline[i];
    return best;
}

void force_check(CpuContext* ctx) {
    sched.force = 1;
    ctx->deadline = 0;
}

void stack_check(CpuContext* ctx) {
    u32 sp = ctx->r[29];
    if ((sp & 0x9F800000u) == 0x80000000u || sched.stack_reported) return;
    sched.stack_reported = 1;
    log_line(log_core, "stack pointer out of range: sp=%08X ra=%08X cycles=%llu", sp, ctx->r[31],
             (unsigned long long)ctx->cycles);
    for (u32 i = 16; i > 0; i--) {
        const CallHistoryEntry& e = sched.history[(sched.history_index - i) & 63];
        log_line(log_core, "  history: cycles=%llu sp=%08X ra=%08X", (unsigned long long)e.cycles, e.sp, e.ra);
    }
    recent_events_print();
}

// One presentation: end of frame, pacing, the event pump, the pad buffers and
// the quit check.
void present(CpuContext* ctx, const GpuDisplayInfo& info) {
    present_state.frame_pending = 0;
    host.end_frame(info);
    host.pace_frame();
    host.poll_events();
    bios_pad_buffers_update(ctx);
    if (host.quit_requested()) throw QuitRequested{};
}

void apply_early_override(GpuDisplayInfo& info) {
    if (present_state.early_presented) {
        info.x = present_state.early_x;
        info.y = present_state.early_y;
    }
}

void vertical_blank(CpuContext* ctx) {
    raise_irq(ctx, irq_vblank);
    device_ports.gpu_vblank();
    bios_vblank(ctx);
    device_ports.spu_frame(ctx);
    if (present_state.frame_pending) {
        GpuDisplayInfo info;
        device_ports.gpu_display(info);
        apply_early_override(info);
        present(ctx, info);
    }
    present_state.new_image_history = u8((present_state.new_image_history << 1) | (gpu_new_image_flag ? 1 : 0));
    present_state.frame_pending = 1;
    present_state.lines_since_vblank = 0;
    gpu_new_image_flag = 0;
    present_state.held_frame_done = 0;
}

// A line other than the vertical blank while a picture is pending: a new image
// is shown at once; without one, a held frame is shown on the 22nd line when at
// most six of the last eight frames brought a new image.
void pending_line(CpuContext* ctx) {
    if (gpu_new_image_flag) {
        if (present_state.held_frame_done) return;
        present_state.held_frame_done = 1;
        GpuDisplayInfo info;
        device_ports.gpu_display(info);
        if (present_state.early_presented && info.x == present_state.early_x && info.y == present_state.early_y) {
            present_state.early_presented = 0;
            return;
        }
        present(ctx, info);
        return;
    }
    present_state.lines_since_vblank++;
    if (present_state.lines_since_vblank == 22 && __builtin_popcount(present_state.new_image_history) <= 6) {
        GpuDisplayInfo info;
        device_ports.gpu_display(info);
        apply_early_override(info);
        present(ctx, info);
    }
}

void scanline_event(CpuContext* ctx) {
    sched.scanline = sched.scanline + 1 == scanlines_per_frame ? 0 : sched.scanline + 1;
    timers_scanline(ctx);
    device_ports.spu_catch_up();
    host.present_pending();
    if (sched.scanline == vblank_scanline) vertical_blank(ctx);
    else if (present_state.frame_pending) pending_line(ctx);
}

void run_scanline_slot(CpuContext* ctx) {
    // Re-armed from its previous deadline, so the clock keeps its phase when the
    // check comes late, and before the line's work, so that work leaving the
    // check by a non-local return cannot stop the clock.
    sched.deadline[slot_scanline] += scanline_cycles;
    sched.armed[slot_scanline] = 1;
    scanline_event(ctx);
}

}  // namespace

void deadline_refresh(CpuContext* ctx) {
    if (in_speculative_run()) {
        ctx->deadline = spec_run.deadline;
        return;
    }
    ctx->deadline = sched.force ? 0 : earliest_armed_deadline();
}

void events_reset(CpuContext* ctx) {
    for (int i = 0; i < event_slot_count; i++) {
        sched.armed[i] = 0;
        sched.deadline[i] = 0;
    }
    present_state = PresentState{};
    deadline_refresh(ctx);
}

void schedule_event(CpuContext* ctx, int slot, u64 delay) {
    sched.deadline[slot] = ctx->cycles + delay;
    sched.armed[slot] = 1;
    deadline_refresh(ctx);
}

void cancel_event(CpuContext* ctx, int slot) {
    sched.armed[slot] = 0;
    deadline_refresh(ctx);
}

void request_event_check(CpuContext* ctx) {
    if (!in_speculative_run()) force_check(ctx);
}

bool irq_deliverable(const CpuContext* ctx) {
    return (i_stat & i_mask) != 0 && (ctx->cop0[cop0_sr] & 0x401) == 0x401;
}

void raise_irq(CpuContext* ctx, u32 bits) {
    i_stat |= bits;
    if (log_enabled(log_irq)) log_line(log_irq, "raise %03X stat=%03X mask=%03X", bits, i_stat, i_mask);
    if (irq_deliverable(ctx) && !in_speculative_run()) force_check(ctx);
}

u32 irq_register_read(u32 sel) { return sel ? i_mask : i_stat; }

void irq_register_write(CpuContext* ctx, u32 sel, u32 value) {
    if (sel) i_mask = value & 0x7FF;
    else i_stat = (value & i_stat) & 0x7FF;
    if (irq_deliverable(ctx)) request_event_check(ctx);
}

void check_events(CpuContext* ctx) {
    if (in_speculative_run()) throw SpeculativeBudgetEnd{};
    watchdog_publish(ctx);
    sched.history[sched.history_index & 63] = CallHistoryEntry{ctx->cycles, ctx->r[29], ctx->r[31]};
    sched.history_index++;
    stack_check(ctx);
    sched.check_depth++;
    sched.force = 0;
    while (true) {
        int best = -1;
        for (int i = 0; i < slot_sio; i++) {
            if (!sched.armed[i] || sched.deadline[i] > ctx->cycles) continue;
            if (i == slot_scanline && sched.deadline[i] == ~u64(0)) continue;
            if (best < 0 || sched.deadline[i] < sched.deadline[best]) best = i;
        }
        if (sched.armed[slot_sio] && sched.deadline[slot_sio] <= ctx->cycles &&
            (best < 0 || sched.deadline[slot_sio] < sched.deadline[best])) {
            sched.armed[slot_sio] = 0;
            event_actions[slot_sio](ctx);
            continue;
        }
        if (best < 0) break;
        sched.armed[best] = 0;
        if (best == slot_scanline) run_scanline_slot(ctx);
        else if (event_actions[best]) event_actions[best](ctx);
    }
    deadline_refresh(ctx);
    if (sched.check_depth == 1 && irq_deliverable(ctx)) {
        irq_enter(ctx);
        deadline_refresh(ctx);
    }
    sched.check_depth--;
}

void present_early(CpuContext* ctx) {
    if (!present_state.frame_pending) return;
    GpuDisplayInfo fresh;
    if (!device_ports.gpu_fresh_frame(fresh)) return;
    GpuDisplayInfo shown;
    device_ports.gpu_display(shown);
    if (fresh.x == shown.x && fresh.y == shown.y) return;
    present_state.early_x = fresh.x;
    present_state.early_y = fresh.y;
    present_state.early_presented = 1;
    present(ctx, fresh);
}

void early_present_clear() { present_state.early_presented = 0; }
