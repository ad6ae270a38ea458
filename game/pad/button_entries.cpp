#include "game/pad/controller_sampling.h"
#include "game/pad/port_words.h"

using namespace kit;

namespace {

// Steps 4 of an entry's update: the held and released counters.
void entry_counters(CpuContext* ctx, u32 e) {
    if (lbu(ctx, e + portw::e_held) == 1) {
        sw(ctx, e + portw::e_up_for, 0);
        sw(ctx, e + portw::e_held_for, lw(ctx, e + portw::e_held_for) + 1);
    } else {
        sw(ctx, e + portw::e_held_for, 0);
        sw(ctx, e + portw::e_up_for, lw(ctx, e + portw::e_up_for) + 1);
    }
    charge(ctx, 8);
}

// Appends one event at the list's current position and terminates the list
// after it; a list holding its capacity of events takes no more.
void demo_event_append(CpuContext* ctx, u32 index, u32 held) {
    u32 p = lw(ctx, portw::demo_next);
    charge(ctx, 4);
    if (p - lw(ctx, portw::demo_list) >= portw::demo_capacity * portw::demo_event_size) return;
    sb(ctx, p + portw::de_entry, index);
    sh(ctx, p + portw::de_tick, lw(ctx, portw::demo_tick));
    sb(ctx, p + portw::de_held, held);
    sw(ctx, p + portw::de_stamp, lw(ctx, portw::update_count));
    p += portw::demo_event_size;
    sw(ctx, portw::demo_next, p);
    sh(ctx, p + portw::de_tick, portw::demo_end_tick);
    charge(ctx, 13);
}

}  // namespace

// a0 = entry, a1 = held (any non-zero value is down). Any press ends the idle
// count.
void button_entry_update(CpuContext* ctx) {
    u32 e = ctx->r[a0];
    u32 h = ctx->r[a1];
    sw(ctx, e + portw::e_since_down, lw(ctx, e + portw::e_since_down) + 1);
    charge(ctx, 6);
    if (lbu(ctx, e + portw::e_held) == 0 && h != 0) {
        sb(ctx, e + portw::e_went_down, 1);
        sw(ctx, e + portw::e_since_down, 0);
        charge(ctx, 3);
    }
    if (h != 0) {
        sw(ctx, portw::idle_count, 0);
        sb(ctx, e + portw::e_held, 1);
        charge(ctx, 4);
    } else {
        sb(ctx, e + portw::e_held, 0);
        charge(ctx, 2);
    }
    entry_counters(ctx, e);
    charge(ctx, 2);
}

// a0 = entry, a1 = held, a2 = the entry's index: updated as above but for the
// idle count, and every change of the held state appended to the demo list.
void button_entry_record(CpuContext* ctx) {
    u32 e = ctx->r[a0];
    u32 h = ctx->r[a1] != 0 ? 1 : 0;
    u32 old = lbu(ctx, e + portw::e_held);
    sw(ctx, e + portw::e_since_down, lw(ctx, e + portw::e_since_down) + 1);
    charge(ctx, 8);
    if (old == 0 && h != 0) {
        sb(ctx, e + portw::e_went_down, 1);
        sw(ctx, e + portw::e_since_down, 0);
        charge(ctx, 3);
    }
    charge(ctx, 2);
    if (h != old) demo_event_append(ctx, ctx->r[a2] & 0xff, h);
    sb(ctx, e + portw::e_held, h);
    charge(ctx, 1);
    entry_counters(ctx, e);
    charge(ctx, 2);
}

FRAME_CHOSEN(button_entry_replay, 32, s0, 16, s1, 20, ra, 24);

// a0 = entry, a1 = its index: the current event applied when its tick has
// come and it names this entry; an entry without one is left as it is.
void button_entry_replay(CpuContext* ctx) {
    prologue(ctx, button_entry_replay_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    u32 p = lw(ctx, portw::demo_next);
    charge(ctx, 9);
    if (s32(lw(ctx, portw::demo_tick)) < s32(lhu(ctx, p + portw::de_tick)) ||
        lbu(ctx, p + portw::de_entry) != ctx->r[s1]) {
        epilogue(ctx, button_entry_replay_frame);
        charge(ctx, 6);
        return;
    }
    move(ctx, a0, s0);
    set(ctx, a1, lbu(ctx, p + portw::de_held));
    charge(ctx, 4);
    CALL(button_entry_update, CHOSEN(0x80070454));
    p = lw(ctx, portw::demo_next);
    sw(ctx, portw::replay_stamp, lw(ctx, p + portw::de_stamp));
    sw(ctx, portw::demo_next, p + portw::demo_event_size);
    epilogue(ctx, button_entry_replay_frame);
    charge(ctx, 12);
}

// a0 = raw value v, a1 = low limit, a2 = high limit, a3 = centre (signed
// words); v0 = -127 .. 127, 0 within 32 of the centre. Divisions truncate,
// a zero divisor gives the processor's answer.
void axis_convert(CpuContext* ctx) {
    s32 v = s32(ctx->r[a0]);
    s32 lo = s32(ctx->r[a1]);
    s32 hi = s32(ctx->r[a2]);
    s32 c = s32(ctx->r[a3]);
    charge(ctx, 3);
    if (v < lo) {
        set(ctx, v0, u32(-127));
        charge(ctx, 2);
        return;
    }
    charge(ctx, 3);
    if (v > hi) {
        set(ctx, v0, 127);
        charge(ctx, 2);
        return;
    }
    charge(ctx, 3);
    if (v < s32(u32(c) - 32)) {
        sw(ctx, portw::idle_count, 0);
        div(ctx, 127 * (u32(v) - u32(c)) + 4064, u32(c) - 32 - u32(lo));
        set(ctx, v0, ctx->lo);
        charge(ctx, 12);
        return;
    }
    charge(ctx, 3);
    if (v > s32(u32(c) + 32)) {
        sw(ctx, portw::idle_count, 0);
        div(ctx, 127 * (u32(v) - 32 - u32(c)), u32(hi) - 32 - u32(c));
        set(ctx, v0, ctx->lo);
        charge(ctx, 12);
        return;
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}
