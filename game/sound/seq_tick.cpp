#include "game/sound/seq_tick.h"

#include <algorithm>

#include "game/sound/seq_events.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/seq_volume.h"
#include "runtime/cop0.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 tempo_step_break_pc = 0x8008f7c4;
constexpr u32 tempo_interval_break_pc = 0x8008f710;
constexpr u32 fade_break_pc = 0x8008d310;
constexpr u32 break_divide_by_zero = 7 << 10, break_overflow = 6 << 10;

// Events one record may dispatch in one tick. Well-formed data never comes
// near it; a repeating pass whose deltas are all 0 would otherwise never
// leave the tick. The record goes on at the next tick.
constexpr u32 events_a_tick_limit = 65536;

}  // namespace

// Voices first, then for every open handle and each of its records: advance
// if playing (and step a fade or tempo change), then serve pause, resume and
// stop pending, the status word read afresh for every test. Dropped when the
// busy word is 1.
FRAME_CHOSEN(seq_tick, 32, ra, 24, s1, 20, s0, 16);

void seq_tick(CpuContext* ctx) {
    prologue(ctx, seq_tick_frame);
    charge(ctx, 5);
    if (lw(ctx, busy) == 1) {
        epilogue(ctx, seq_tick_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, busy, 1);
    charge(ctx, 2);
    CALL(seq_voices_tick, CHOSEN(0x8008d034));
    set(ctx, s0, 0);
    charge(ctx, 3);
    while (slt(ctx->r[s0], lh(ctx, handle_count))) {
        charge(ctx, 6);
        if (lw(ctx, open_mask) & (1u << (ctx->r[s0] & 31))) {
            set(ctx, s1, 0);
            charge(ctx, 3);
            while (slt(ctx->r[s1], lh(ctx, sub_count))) {
                auto status_now = [&] {
                    charge(ctx, 8);
                    return lw(ctx, record_at(ctx, ctx->r[s0], ctx->r[s1]) + rec::status);
                };
                auto serve = [&](NativeFn fn, u32 addr, u32 ret) {
                    move(ctx, a0, s0);
                    move(ctx, a1, s1);
                    charge(ctx, 2);
                    call(ctx, addr, fn, ret);
                };
                if (status_now() & status::playing) {
                    serve(seq_advance_sub, seq_advance_sub_addr, CHOSEN_CALL(seq_advance_sub, 0x8008d0a0));
                    if (status_now() & status::fade_up)
                        serve(seq_volume_fade_step, seq_volume_fade_step_addr,
                              CHOSEN_CALL(seq_volume_fade_step, 0x8008d0d0));
                    if (status_now() & status::fade_down)
                        serve(seq_volume_fade_step, seq_volume_fade_step_addr,
                              CHOSEN_CALL(seq_volume_fade_step, 0x8008d100));
                    if (status_now() & status::tempo_up)
                        serve(seq_tempo_change_step, seq_tempo_change_step_addr,
                              CHOSEN_CALL(seq_tempo_change_step, 0x8008d130));
                    if (status_now() & status::tempo_down)
                        serve(seq_tempo_change_step, seq_tempo_change_step_addr,
                              CHOSEN_CALL(seq_tempo_change_step, 0x8008d160));
                }
                if (status_now() & status::pause_pending)
                    serve(seq_pause_serve, seq_pause_serve_addr, CHOSEN_CALL(seq_pause_serve, 0x8008d190));
                if (status_now() & status::resume_pending)
                    serve(seq_resume_serve, seq_resume_serve_addr, CHOSEN_CALL(seq_resume_serve, 0x8008d1c0));
                if (status_now() & status::stop_pending) {
                    serve(seq_stop_record, seq_stop_record_addr, CHOSEN_CALL(seq_stop_record, 0x8008d1f0));
                    sw(ctx, record_at(ctx, ctx->r[s0], ctx->r[s1]) + rec::status, 0);
                    charge(ctx, 8);
                }
                set(ctx, s1, ctx->r[s1] + 1);
                charge(ctx, 4);
                loop_edge(ctx);
            }
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    sw(ctx, busy, 0);
    epilogue(ctx, seq_tick_frame);
    charge(ctx, 6);
}

// a0 = handle, a1 = sub-sequence: one step of a volume fade (the change so
// far follows total x ticks done / length; the pair is clamped to 0-127 and
// the fade ends at its length or when both sides reach 127 or 0); the saved
// pair is refreshed every step.
FRAME_CHOSEN(seq_volume_fade_step, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_volume_fade_step(CpuContext* ctx) {
    prologue(ctx, seq_volume_fade_step_frame);
    set(ctx, s1, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    u32 r = ctx->r[s0];
    u32 n = lw(ctx, r + rec::fade_ticks) + 1;
    sw(ctx, r + rec::fade_ticks, n);
    u32 length = lw(ctx, r + rec::fade_length);
    charge(ctx, 22);
    if (slt(length, n)) {
        sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~status::fade_up);
        charge(ctx, 5);
    } else {
        u32 product = lh(ctx, r + rec::fade_total) * n;
        div(ctx, product, length);
        charge(ctx, 6);
        if (length == 0) mips_break(ctx, fade_break_pc, break_divide_by_zero);
        if (length == 0xffffffffu && product == 0x80000000u) mips_break(ctx, fade_break_pc + 12, break_overflow);
        u32 change = ctx->lo - lh(ctx, r + rec::fade_done);
        charge(ctx, 4);
        if (change != 0) {
            set(ctx, s2, change);
            sh(ctx, r + rec::fade_done, lhu(ctx, r + rec::fade_done) + change);
            move(ctx, a0, s1);
            set(ctx, a1, ctx->r[sp] + 16);
            set(ctx, a2, ctx->r[sp] + 18);
            charge(ctx, 9);
            CALL(seq_volume_get, CHOSEN(0x8008d370));
            auto clamp = [](u32 v) { return s32(v) >= 128 ? 127u : s32(v) < 0 ? 0u : v; };
            u32 left = clamp(lh(ctx, ctx->r[sp] + 16) + ctx->r[s2]);
            u32 right = clamp(lh(ctx, ctx->r[sp] + 18) + ctx->r[s2]);
            sh(ctx, ctx->r[sp] + 16, left);
            sh(ctx, ctx->r[sp] + 18, right);
            move(ctx, a0, s1);
            set(ctx, a1, left);
            set(ctx, a2, right);
            set(ctx, a3, 1);
            charge(ctx, 24);
            CALL(seq_volume_apply, CHOSEN(0x8008d410));
            left = lh(ctx, ctx->r[sp] + 16);
            right = lh(ctx, ctx->r[sp] + 18);
            charge(ctx, 6);
            if ((left == 127 && right == 127) || (left == 0 && right == 0)) {
                r = ctx->r[s0];
                sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~status::fade_up);
                charge(ctx, 4);
            }
        }
    }
    move(ctx, a0, s1);
    set(ctx, a1, ctx->r[s0] + rec::saved_l);
    set(ctx, a2, ctx->r[s0] + rec::saved_r);
    charge(ctx, 3);
    CALL(seq_volume_get, CHOSEN(0x8008d460));
    epilogue(ctx, seq_volume_fade_step_frame);
    charge(ctx, 6);
}

// a0 = handle, a1 = sub-sequence: pause served (voices keyed off, play state
// 0, pause pending cleared).
FRAME_CHOSEN(seq_pause_serve, 32, ra, 24, s1, 20, s0, 16);

void seq_pause_serve(CpuContext* ctx) {
    prologue(ctx, seq_pause_serve_frame);
    set(ctx, s0, record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    set(ctx, a0, sequence_id(sext16(ctx->r[a0]), sext16(ctx->r[a1])));
    charge(ctx, 14);
    CALL(seq_voices_key_off, CHOSEN(0x8008d4dc));
    u32 r = ctx->r[s0];
    sb(ctx, r + rec::play_state, 0);
    sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~status::pause_pending);
    epilogue(ctx, seq_pause_serve_frame);
    charge(ctx, 10);
}

// a0 = handle, a1 = sub-sequence, taken from their low 16 bits.
FRAME_CHOSEN(seq_advance_sub, 24, ra, 16);

void seq_advance_sub(CpuContext* ctx) {
    prologue(ctx, seq_advance_sub_frame);
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, sext16(ctx->r[a1]));
    charge(ctx, 6);
    CALL(seq_advance_record, CHOSEN(0x8008d53c));
    epilogue(ctx, seq_advance_sub_frame);
    charge(ctx, 4);
}

// a0 = handle, a1 = sub-sequence: one tick of a record. When the next event
// lies beyond the tick, the step is taken off its time (step mode) or the
// slow-mode count runs; else every event due within the tick is dispatched
// and the remainder carried over. At most 65,536 events a tick.
FRAME_CHOSEN(seq_advance_record, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void seq_advance_record(CpuContext* ctx) {
    prologue(ctx, seq_advance_record_frame);
    set(ctx, s0, ctx->r[a0]);
    set(ctx, s1, ctx->r[a1]);
    set(ctx, s2, record_at(ctx, ctx->r[s0], ctx->r[s1]));
    u32 r = ctx->r[s2];
    u32 d = lw(ctx, r + rec::next_time);
    u32 s = lh(ctx, r + rec::step);
    u32 e = d - s;
    charge(ctx, 14);
    if (s32(e) > 0) {
        u32 timing = lh(ctx, r + rec::timing);
        charge(ctx, 3);
        if (s32(timing) > 0) {
            sh(ctx, r + rec::timing, timing - 1);
            charge(ctx, 3);
        } else if (timing == 0) {
            sh(ctx, r + rec::timing, lhu(ctx, r + rec::step));
            sw(ctx, r + rec::next_time, d - 1);
            charge(ctx, 5);
        } else {
            sw(ctx, r + rec::next_time, e);
            charge(ctx, 2);
        }
        epilogue(ctx, seq_advance_record_frame);
        charge(ctx, 7);
        return;
    }
    charge(ctx, 2);
    if (slt(s, d)) {
        epilogue(ctx, seq_advance_record_frame);
        charge(ctx, 7);
        return;
    }
    set(ctx, s3, d);
    for (u32 events = 1;; events++) {
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 2);
        CALL(seq_event_dispatch, CHOSEN(0x8008d5d8));
        r = ctx->r[s2];
        u32 delta = lw(ctx, r + rec::next_time);
        charge(ctx, 3);
        if (delta != 0) {
            set(ctx, s3, ctx->r[s3] + delta);
            s = lh(ctx, r + rec::step);
            charge(ctx, 4);
            if (!slt(ctx->r[s3], s)) {
                sw(ctx, r + rec::next_time, ctx->r[s3] - s);
                charge(ctx, 2);
                break;
            }
        }
        if (events == events_a_tick_limit) {
            sw(ctx, r + rec::next_time, 0);  // still due: the rest at the next tick
            break;
        }
        loop_edge(ctx);
    }
    epilogue(ctx, seq_advance_record_frame);
    charge(ctx, 7);
}

// a0 = handle, a1 = sub-sequence: resume served (play state 1, resume
// pending cleared).
void seq_resume_serve(CpuContext* ctx) {
    u32 r = record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1]));
    sb(ctx, r + rec::play_state, 1);
    sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~status::resume_pending);
    charge(ctx, 18);
}

// a0 = handle, a1 = sub-sequence: one step of a tempo change toward the
// target tempo (a unit every interval steps, or -interval units a step for an
// interval of 0 or less, never past the target), the step recomputed from
// it; the change ends when its steps run out or the target is reached.
void seq_tempo_change_step(CpuContext* ctx) {
    u32 r = record_at(ctx, sext16(ctx->r[a0]), sext16(ctx->r[a1]));
    u32 k = lw(ctx, r + rec::tempo_left) - 1;
    sw(ctx, r + rec::tempo_left, k);
    charge(ctx, 16);
    if (s32(k) < 0) {
        sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~(status::tempo_up | status::tempo_down));
        charge(ctx, 6);
        return;
    }
    u32 interval = lh(ctx, r + rec::tempo_ticks);
    u32 t = lw(ctx, r + rec::tempo);
    u32 g = lw(ctx, r + rec::tempo_target);
    charge(ctx, 5);
    if (s32(interval) > 0) {
        div(ctx, k, interval);
        charge(ctx, 4);
        if (k == 0x80000000u && interval == 0xffffffffu) mips_break(ctx, tempo_interval_break_pc, break_overflow);
        if (ctx->hi != 0) {
            charge(ctx, 2);
            return;
        }
        if (g < t) t -= 1;
        else if (t < g) t += 1;
        charge(ctx, 6);
    } else if (t != g) {
        if (g < t) t = std::max(t + interval, g);
        else t = std::min(t - interval, g);
        charge(ctx, 8);
    }
    sw(ctx, r + rec::tempo, t);
    u32 rate60 = lw(ctx, tick_rate) * 60;
    divu(ctx, lh(ctx, r + rec::resolution) * t * 10, rate60);
    charge(ctx, 12);
    if (rate60 == 0) mips_break(ctx, tempo_step_break_pc, break_divide_by_zero);
    u32 step = ctx->lo & 0xffff;
    if (s32(sext16(step)) <= 0) step = 1;
    sh(ctx, r + rec::step, step);
    charge(ctx, 6);
    if (lw(ctx, r + rec::tempo_left) == 0 || t == g) {
        sw(ctx, r + rec::status, lw(ctx, r + rec::status) & ~(status::tempo_up | status::tempo_down));
        charge(ctx, 6);
    }
    charge(ctx, 2);
}
