#include "game/sound/seq_events.h"

#include "game/sound/seq_record.h"
#include "game/sound/seq_voice_bend.h"

using namespace kit;
using namespace seq;

// a0 = handle, a1 = sub-sequence: reads the variable-length delta time at
// the read pointer (seven bits a byte, most significant first, bit 7 on every
// byte but the last; 32-bit wrap, no length limit). v0 = ten times the value
// in tenths of a tick, also added to the elapsed time.
void seq_delta_read(CpuContext* ctx) {
    set(ctx, v1, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, a2, lw(ctx, ctx->r[v1] + rec::read));
    set(ctx, a0, lbu(ctx, ctx->r[a2]));
    sw(ctx, ctx->r[v1] + rec::read, ctx->r[a2] + 1);
    charge(ctx, 14);
    if (ctx->r[a0] == 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, ctx->r[a0]);
    charge(ctx, 2);
    if (ctx->r[a0] & 0x80) {
        set(ctx, v0, ctx->r[a0] & 0x7f);
        charge(ctx, 1);
        for (;;) {
            set(ctx, a2, lw(ctx, ctx->r[v1] + rec::read));
            set(ctx, a0, lbu(ctx, ctx->r[a2]));
            sw(ctx, ctx->r[v1] + rec::read, ctx->r[a2] + 1);
            set(ctx, v0, (ctx->r[v0] << 7) + (ctx->r[a0] & 0x7f));
            charge(ctx, 9);
            if ((ctx->r[a0] & 0x80) == 0) break;
            loop_edge(ctx);
        }
    }
    set(ctx, v0, ctx->r[v0] * 10);
    sw(ctx, ctx->r[v1] + rec::elapsed, lw(ctx, ctx->r[v1] + rec::elapsed) + ctx->r[v0]);
    charge(ctx, 8);
}

// a0 = handle, a1 = sub-sequence: the end-of-track event. Another pass
// starts at once (endlessly for a repeat count of 0, else until the passes
// completed reach the count); after the last pass the record is marked
// finished and to be stopped, a chained sub-sequence is started and the
// sequence's voices are keyed off. A chain to a handle or sub-sequence that
// is not configured is taken as no chain.
FRAME_CHOSEN(seq_end_reached, 32, ra, 24, s1, 20, s0, 16);

void seq_end_reached(CpuContext* ctx) {
    prologue(ctx, seq_end_reached_frame);
    set(ctx, s1, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    u32 r = ctx->r[s0];
    sb(ctx, r + rec::passes, lbu(ctx, r + rec::passes) + 1);
    u32 repeat = lb(ctx, r + rec::repeat);
    u32 done = lb(ctx, r + rec::passes);
    u32 restart = lw(ctx, r + ((lw(ctx, r + rec::status) & status::loop_section) ? rec::loop_start : rec::start));
    charge(ctx, 22);
    if (repeat == 0 || slt(done, repeat)) {
        sw(ctx, r + rec::elapsed, 0);
        sb(ctx, r + rec::pass_clear, 0);
        sw(ctx, r + rec::next_time, 0);
        sw(ctx, r + rec::read, restart);
        charge(ctx, 6);
        if (repeat != 0) {
            sw(ctx, r + rec::pass_start, restart);
            charge(ctx, 2);
        }
        epilogue(ctx, seq_end_reached_frame);
        charge(ctx, 4);
        return;
    }
    u32 st = lw(ctx, r + rec::status);
    st &= ~(status::playing | status::resume_pending | status::pause_pending);
    sw(ctx, r + rec::status, st | status::finished | status::stop_pending);
    sb(ctx, r + rec::play_state, 0);
    sw(ctx, r + rec::pass_start, restart);
    u32 chain_h = lb(ctx, r + rec::chain_handle);
    u32 chain_s = lb(ctx, r + rec::chain_sub);
    charge(ctx, 16);
    if ((chain_h & 0xff) != rec::no_chain) {
        bool configured = slt(chain_h, lh(ctx, handle_count)) && slt(chain_s, lh(ctx, sub_count)) &&
                          !slt(chain_h, 0) && !slt(chain_s, 0);
        charge(ctx, 8);
        if (configured) {
            set(ctx, a0, chain_h);
            set(ctx, a1, chain_s);
            charge(ctx, 2);
            CALL(seq_chain_start, CHOSEN(0x8008d7f0));
            move(ctx, a0, s1);
            charge(ctx, 1);
            CALL(seq_voices_key_off, CHOSEN(0x8008d800));
        }
    }
    move(ctx, a0, s1);
    charge(ctx, 2);
    CALL(seq_voices_key_off, CHOSEN(0x8008d820));
    sw(ctx, ctx->r[s0] + rec::next_time, lh(ctx, ctx->r[s0] + rec::step));
    epilogue(ctx, seq_end_reached_frame);
    charge(ctx, 8);
}

namespace {

// The handler word of a slot of the event table, called with a0 = handle,
// a1 = sub-sequence (the saved s0, s1); a word of 0 is skipped by the call.
void handler_call(CpuContext* ctx, u32 slot_offset, u32 ret) {
    u32 target = lw(ctx, event_table + slot_offset);
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    charge(ctx, 5);
    call_reg(ctx, target, ret);
}

// The next byte at the record's read pointer, the pointer advanced.
u32 next_byte(CpuContext* ctx, u32 r) {
    u32 p = lw(ctx, r + rec::read);
    sw(ctx, r + rec::read, p + 1);
    charge(ctx, 4);
    return lbu(ctx, p);
}

}  // namespace

// a0 = handle, a1 = sub-sequence: reads one event at the read pointer and
// hands it to its handler (running status repeats the last kind; a note's
// delta time is read here, every other handler reads its own). Statuses
// 0x8n, 0xAn and 0xDn consume only their status byte.
FRAME_CHOSEN(seq_event_dispatch, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_event_dispatch(CpuContext* ctx) {
    prologue(ctx, seq_event_dispatch_frame);
    set(ctx, s0, sext16(ctx->r[a0]));
    set(ctx, s1, sext16(ctx->r[a1]));
    set(ctx, s2, record_at(ctx, ctx->r[s0], ctx->r[s1]));
    u32 r = ctx->r[s2];
    u32 at = lw(ctx, r + rec::read);
    u32 b = next_byte(ctx, r);
    u32 st = lw(ctx, r + rec::status);
    charge(ctx, 14);
    if ((st & status::loop_section) && (st & status::playing) && at == lw(ctx, r + rec::loop_end)) {
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 4);
        CALL(seq_end_reached, CHOSEN(0x8008d92c));
        epilogue(ctx, seq_event_dispatch_frame);
        charge(ctx, 5);
        return;
    }
    u32 kind = b;
    charge(ctx, 2);
    if (b & 0x80) {
        sb(ctx, r + rec::channel, b & 0x0f);
        kind = b & 0xf0;
        charge(ctx, 4);
        if (kind == event::program || kind == event::note || kind == event::control || kind == event::bend) {
            sb(ctx, r + rec::running, kind);
        } else if (kind == event::meta) {
            sb(ctx, r + rec::running, event::running_meta);
            kind = event::running_meta;
        } else {
            charge(ctx, 8);  // 0x80, 0xa0, 0xd0: nothing more
            epilogue(ctx, seq_event_dispatch_frame);
            charge(ctx, 5);
            return;
        }
        set(ctx, a2, next_byte(ctx, r));  // the first data byte (or meta type)
        if (kind == event::bend) set(ctx, a2, event::bend);
        charge(ctx, 8);
    } else {
        kind = lbu(ctx, r + rec::running);
        set(ctx, a2, b);
        charge(ctx, 4);
    }

    switch (kind) {
    case event::program:
        charge(ctx, 2);
        handler_call(ctx, slot::program, CHOSEN_REG(0x8008da60));
        break;
    case event::note: {
        set(ctx, a3, next_byte(ctx, ctx->r[s2]));
        sw(ctx, ctx->r[sp] + 16, ctx->r[a2]);
        sw(ctx, ctx->r[sp] + 36, ctx->r[a3]);
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 6);
        CALL(seq_delta_read, CHOSEN(0x8008daa8));
        sw(ctx, ctx->r[s2] + rec::next_time, ctx->r[v0]);
        set(ctx, a2, lw(ctx, ctx->r[sp] + 16));
        set(ctx, a3, lw(ctx, ctx->r[sp] + 36));
        charge(ctx, 4);
        handler_call(ctx, slot::note, CHOSEN_REG(0x8008dac8));
        break;
    }
    case event::control:
        charge(ctx, 2);
        handler_call(ctx, slot::control, CHOSEN_REG(0x8008db10));
        break;
    case event::bend:
        // The first data byte is stepped over; the handler reads the second.
        charge(ctx, 2);
        handler_call(ctx, slot::bend, CHOSEN_REG(0x8008db58));
        break;
    case event::running_meta:
        charge(ctx, 3);
        if (ctx->r[a2] == event::end_of_track) {
            move(ctx, a0, s0);
            move(ctx, a1, s1);
            charge(ctx, 2);
            CALL(seq_end_reached, CHOSEN(0x8008dba0));
        } else {
            handler_call(ctx, slot::meta, CHOSEN_REG(0x8008dbc0));
        }
        break;
    default:
        charge(ctx, 6);
        break;
    }
    epilogue(ctx, seq_event_dispatch_frame);
    charge(ctx, 5);
}

// a0 = handle, a1 = sub-sequence: the record plays once from its start.
void seq_chain_start(CpuContext* ctx) {
    u32 r = record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1]));
    set(ctx, v1, r);
    sb(ctx, r + rec::repeat, 1);
    sb(ctx, r + rec::passes, 0);
    charge(ctx, 12);
    for (u32 bit : {status::replay_refused, status::resume_pending, status::pause_pending, status::stop_pending,
                    status::finished}) {
        sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~bit);
        charge(ctx, 5);
    }
    sb(ctx, r + rec::play_state, 1);
    sw(ctx, r + rec::read, lw(ctx, r + rec::start));
    sw(ctx, r + rec::status, lw(ctx, r + rec::status) | status::playing);
    charge(ctx, 10);
}
