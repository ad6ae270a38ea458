#include "game/pad/port_records.h"

#include "game/pad/pad_port_clear.h"
#include "game/pad/port_words.h"

using namespace kit;

// a0 = record; a1, a2, a3 and the caller's first stack word = the digital
// set's four action masks, stored whole. A leaf: the stack word is at sp+16.
void port_record_set(CpuContext* ctx) {
    u32 r = ctx->r[a0];
    sw(ctx, r + portw::digital_masks + 0, ctx->r[a1]);
    sw(ctx, r + portw::digital_masks + 4, ctx->r[a2]);
    sw(ctx, r + portw::digital_masks + 8, ctx->r[a3]);
    set(ctx, v0, lw(ctx, ctx->r[sp] + 16));
    sw(ctx, r + portw::digital_masks + 12, ctx->r[v0]);
    charge(ctx, 6);
}

// a0 = record; a1, a2, a3 and the first stack word = the four analog source
// indices (their low bytes kept); the next four stack words = the analog
// set's action masks, stored whole.
void port_record_set_b(CpuContext* ctx) {
    u32 r = ctx->r[a0];
    u32 args = ctx->r[sp] + 16;
    sb(ctx, r + portw::analog_source + 0, ctx->r[a1]);
    sb(ctx, r + portw::analog_source + 1, ctx->r[a2]);
    sb(ctx, r + portw::analog_source + 2, ctx->r[a3]);
    set(ctx, v0, lw(ctx, args));
    sb(ctx, r + portw::analog_source + 3, ctx->r[v0]);
    for (u32 k = 0; k < portw::actions; k++) {
        set(ctx, v0, lw(ctx, args + 4 + 4 * k));
        sw(ctx, r + portw::analog_masks + 4 * k, ctx->r[v0]);
    }
    charge(ctx, 14);
}

FRAME_CHOSEN(port_records_reset, 32, s0, 16, s1, 20, ra, 24);

// Both records released with zero counters and hold counters, port 1's axes
// at rest; the demo input list rewound to its first event and its tick to 0.
void port_records_reset(CpuContext* ctx) {
    prologue(ctx, port_records_reset_frame);
    set(ctx, s0, portw::port1);
    set(ctx, s1, 0);
    charge(ctx, 6);
    for (;;) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(port_record_clear, CHOSEN(0x80070040));
        sw(ctx, ctx->r[s0] + portw::hold_count, 0);
        set(ctx, s1, ctx->r[s1] + 1);
        set(ctx, s0, ctx->r[s0] + portw::record_size);
        charge(ctx, 5);
        if (s32(ctx->r[s1]) >= 2) break;
        loop_edge(ctx);
    }
    set(ctx, v0, lw(ctx, portw::demo_list));
    sw(ctx, portw::demo_tick, 0);
    sw(ctx, portw::demo_next, ctx->r[v0]);
    epilogue(ctx, port_records_reset_frame);
    charge(ctx, 9);
}

// a0 = port index, taken whole: the went-down bytes of the four face buttons.
void port_face_flags_clear(CpuContext* ctx) {
    u32 r = portw::record(ctx->r[a0]);
    for (u32 k = 0; k < 4; k++) sb(ctx, portw::entry(r, k) + portw::e_went_down, 0);
    charge(ctx, 11);
}

// a0 = record: its twenty entries released with zero counters (bytes +2 and
// +3 kept), then port 1's converted axes at rest, whichever record it was.
void port_record_clear(CpuContext* ctx) {
    set(ctx, v1, ctx->r[a0]);
    set(ctx, v0, portw::entries - 1);
    charge(ctx, 2);
    for (;;) {
        u32 e = ctx->r[v1];
        sb(ctx, e + portw::e_held, 0);
        sb(ctx, e + portw::e_went_down, 0);
        sw(ctx, e + portw::e_held_for, 0);
        sw(ctx, e + portw::e_up_for, 0);
        sw(ctx, e + portw::e_since_down, 0);
        set(ctx, v1, e + portw::entry_size);
        set(ctx, v0, ctx->r[v0] - 1);
        charge(ctx, 9);
        if (s32(ctx->r[v0]) < 0) break;
        loop_edge(ctx);
    }
    for (u32 k = 0; k < 4; k++) sb(ctx, portw::port1_axes + k, 0x80);
    charge(ctx, 7);
}

// a0 = the first of twenty entries: their went-down bytes, nothing else.
void pad_table_clear(CpuContext* ctx) {
    set(ctx, v0, portw::entries - 1);
    charge(ctx, 1);
    for (;;) {
        sb(ctx, ctx->r[a0] + portw::e_went_down, 0);
        set(ctx, a0, ctx->r[a0] + portw::entry_size);
        set(ctx, v0, ctx->r[v0] - 1);
        charge(ctx, 5);
        if (s32(ctx->r[v0]) < 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = port index, a1 = actuator index (low bytes): the actuator's value and
// timer cleared, unless a demo records or plays.
void pad_port_clear(CpuContext* ctx) {
    u32 p = ctx->r[a0] & 0xff;
    u32 k = ctx->r[a1] & 0xff;
    charge(ctx, 5);
    if (lw(ctx, portw::demo_mode) != 0) {
        charge(ctx, 2);
        return;
    }
    u32 r = portw::record(p);
    sb(ctx, r + portw::act_value + k, 0);
    sh(ctx, r + portw::act_timer + 2 * k, 0);
    charge(ctx, 12);
}
