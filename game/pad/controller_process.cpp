#include "game/pad/controller_sampling.h"
#include "game/pad/pad_port_clear.h"
#include "game/pad/port_words.h"

using namespace kit;

namespace {

// A port's button word from its first sample: active high, the first data
// byte in the high byte; the second data byte of an ID 0x53 controller goes
// through the remap table; an unknown ID has no buttons.
u32 button_word(CpuContext* ctx, u32 sample) {
    u32 id = lbu(ctx, sample + portw::rb_id);
    u32 hi = lbu(ctx, sample + portw::rb_data) << 8;
    u32 lo = lbu(ctx, sample + portw::rb_data + 1);
    charge(ctx, 8);
    if (id == portw::id_remapped) {
        charge(ctx, 4);
        return ~(hi | lbu(ctx, portw::remap_table + lo)) & 0xffff;
    }
    if (id == portw::id_digital || id == portw::id_analog) {
        charge(ctx, 3);
        return ~(hi | lo) & 0xffff;
    }
    return 0;
}

// Before each entry call: a0 = the entry at s2, a1 = the word in s0 masked.
void entry_args(CpuContext* ctx, u32 word, u32 mask) {
    move(ctx, a0, s2);
    set(ctx, a1, word & mask);
    charge(ctx, 5);
}

// After it: the next entry, and whether the loop over n entries goes on.
bool entry_next(CpuContext* ctx, u32 n) {
    set(ctx, s2, ctx->r[s2] + portw::entry_size);
    set(ctx, s3, ctx->r[s3] + 1);
    charge(ctx, 4);
    if (s32(ctx->r[s3]) >= s32(n)) return false;
    loop_edge(ctx);
    return true;
}

// The axes of port 1: the raw bytes of both ports by their source indices,
// then port 1's four conversions with the calibration read at each call.
void analog_update(CpuContext* ctx) {
    for (u32 i = 0; i < 4; i++) {
        for (u32 p = 0; p < 2; p++) {
            u32 r = portw::record(p);
            u32 src = portw::sample(p, 0) + portw::rb_analog + lbu(ctx, r + portw::analog_source + i);
            sb(ctx, r + portw::analog_raw + i, lbu(ctx, src));
        }
        charge(ctx, 12);
    }
}

void axis_args(CpuContext* ctx, const portw::AxisCalibration& c) {
    set(ctx, a0, lbu(ctx, portw::port1 + portw::analog_raw + c.axis));
    set(ctx, a1, lw(ctx, c.low));
    set(ctx, a2, lw(ctx, c.high));
    set(ctx, a3, lw(ctx, c.centre));
    charge(ctx, 8);
}

void axis_store(CpuContext* ctx, const portw::AxisCalibration& c) {
    sb(ctx, portw::port1 + portw::analog_axes + c.axis, ctx->r[v0]);
    charge(ctx, 1);
}

}  // namespace

FRAME_CHOSEN(controller_process, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

// Once per game update: the actuator timers, the samples, the button words and
// IDs, port 1's action set, the idle and START+SELECT counters; then by the
// demo mode the entries of both ports with port 1's axes, a recording of port
// 1's changes, or port 1 driven from the demo list. The combined word (port
// 2's buttons in the high half) lives in s0, the action set's address in s1.
void controller_process(CpuContext* ctx) {
    prologue(ctx, controller_process_frame);
    sw(ctx, portw::demo_tick, lw(ctx, portw::demo_tick) + 1);
    set(ctx, s3, 0);
    charge(ctx, 10);
    for (;;) {
        u32 r = portw::record(ctx->r[s3]);
        u32 t = lhu(ctx, r + portw::act_timer);
        charge(ctx, 5);
        if (t != 0) {
            sh(ctx, r + portw::act_timer, t - 1);
            charge(ctx, 3);
            if (t - 1 == 0) {
                move(ctx, a0, s3);
                set(ctx, a1, 0);
                charge(ctx, 2);
                CALL(pad_port_clear, CHOSEN(0x800707c4));
            }
        }
        r = portw::record(ctx->r[s3]);
        t = lhu(ctx, r + portw::act_timer + 2);
        charge(ctx, 5);
        if (t != 0) {
            sh(ctx, r + portw::act_timer + 2, t - 1);
            charge(ctx, 3);
            if (t - 1 == 0) {
                move(ctx, a0, s3);
                set(ctx, a1, 1);
                charge(ctx, 2);
                CALL(pad_port_clear, CHOSEN(0x800707f8));
            }
        }
        set(ctx, s3, ctx->r[s3] + 1);
        charge(ctx, 3);
        if (s32(ctx->r[s3]) >= 2) break;
        loop_edge(ctx);
    }
    charge(ctx, 1);
    CALL(pad_samples_update, CHOSEN(0x80070810));
    {
        u32 w1 = button_word(ctx, portw::sample(0, 0));
        u32 w2 = button_word(ctx, portw::sample(1, 0));
        set(ctx, s0, (w2 << 16) | (w1 & 0xffff));
        sw(ctx, portw::port2 + portw::id_word, lbu(ctx, portw::sample(1, 0) + portw::rb_id));
        sw(ctx, portw::port1 + portw::id_word, lbu(ctx, portw::sample(0, 0) + portw::rb_id));
        u32 id1 = lw(ctx, portw::port1 + portw::id_word);
        set(ctx, s1, portw::port1 + (portw::uses_analog_set(id1) ? portw::analog_masks : portw::digital_masks));
        charge(ctx, 14);
    }
    if (lw(ctx, portw::demo_mode) != 0) {
        if (ctx->r[s0] != 0) sw(ctx, portw::idle_count, 0);
        charge(ctx, 5);
    } else {
        bool same = ctx->r[s0] == 0;
        for (u32 p = 0; p < 2; p++)
            for (u32 i = 0; i < 4; i++) {
                u32 b = lbu(ctx, portw::sample(p, 0) + portw::rb_analog + i) & 0xfc;
                if (b != lw(ctx, portw::last_analog + 16 * p + 4 * i)) same = false;
            }
        charge(ctx, 40);
        if (same) {
            sw(ctx, portw::idle_count, lw(ctx, portw::idle_count) + 1);
            charge(ctx, 3);
        } else {
            for (u32 p = 0; p < 2; p++)
                for (u32 i = 0; i < 4; i++)
                    sw(ctx, portw::last_analog + 16 * p + 4 * i,
                       lbu(ctx, portw::sample(p, 0) + portw::rb_analog + i) & 0xfc);
            charge(ctx, 24);
        }
        u32 w2 = ctx->r[s0] >> 16;
        u32 both = portw::word_start | portw::word_select;
        u32 hold = portw::port2 + portw::hold_count;
        sw(ctx, hold, (w2 & both) == both ? lw(ctx, hold) + 1 : 0);
        charge(ctx, 12);
        if (lw(ctx, portw::port1 + portw::hold_count) == portw::hold_skip || lw(ctx, hold) == portw::hold_skip) {
            epilogue(ctx, controller_process_frame);
            charge(ctx, 8);
            return;
        }
    }
    u32 mode = lw(ctx, portw::demo_mode);
    charge(ctx, 3);
    if (mode == portw::mode_normal) {
        if (portw::uses_analog_set(lw(ctx, portw::port1 + portw::id_word))) {
            analog_update(ctx);
            axis_args(ctx, portw::calibration[0]);
            CALL(axis_convert, CHOSEN(0x80070a64));
            axis_store(ctx, portw::calibration[0]);
            axis_args(ctx, portw::calibration[1]);
            CALL(axis_convert, CHOSEN(0x80070a94));
            axis_store(ctx, portw::calibration[1]);
            axis_args(ctx, portw::calibration[2]);
            CALL(axis_convert, CHOSEN(0x80070ac4));
            axis_store(ctx, portw::calibration[2]);
            axis_args(ctx, portw::calibration[3]);
            CALL(axis_convert, CHOSEN(0x80070af4));
            axis_store(ctx, portw::calibration[3]);
        }
        set(ctx, s2, portw::port1);
        set(ctx, s3, 0);
        charge(ctx, 3);
        do {
            entry_args(ctx, ctx->r[s0], portw::button_mask[ctx->r[s3]]);
            CALL(button_entry_update, CHOSEN(0x80070b30));
        } while (entry_next(ctx, portw::buttons));
        set(ctx, s3, 0);
        charge(ctx, 1);
        do {
            entry_args(ctx, ctx->r[s0], lw(ctx, ctx->r[s1] + 4 * ctx->r[s3]));
            CALL(button_entry_update, CHOSEN(0x80070b70));
        } while (entry_next(ctx, portw::actions));
        set(ctx, s2, portw::port2);
        set(ctx, s3, 0);
        charge(ctx, 3);
        do {
            entry_args(ctx, ctx->r[s0] >> 16, portw::button_mask[ctx->r[s3]]);
            CALL(button_entry_update, CHOSEN(0x80070bb4));
        } while (entry_next(ctx, portw::buttons));
    } else if (mode == portw::mode_recording) {
        set(ctx, s2, portw::port1);
        set(ctx, s3, 0);
        charge(ctx, 3);
        do {
            entry_args(ctx, ctx->r[s0], portw::button_mask[ctx->r[s3]]);
            move(ctx, a2, s3);
            CALL(button_entry_record, CHOSEN(0x80070c10));
        } while (entry_next(ctx, portw::buttons));
        do {
            entry_args(ctx, ctx->r[s0], lw(ctx, ctx->r[s1] + 4 * (ctx->r[s3] - portw::buttons)));
            move(ctx, a2, s3);
            CALL(button_entry_record, CHOSEN(0x80070c54));
        } while (entry_next(ctx, portw::entries));
        set(ctx, s2, portw::port2);
        set(ctx, s3, 0);
        charge(ctx, 3);
        do {
            entry_args(ctx, ctx->r[s0] >> 16, portw::button_mask[ctx->r[s3]]);
            CALL(button_entry_update, CHOSEN(0x80070c98));
        } while (entry_next(ctx, portw::buttons));
    } else if (mode == portw::mode_playback) {
        charge(ctx, 3);
        if ((ctx->r[s0] & 0xffff) != 0) {
            sw(ctx, portw::run_exit, portw::exit_demo_interrupted);
            epilogue(ctx, controller_process_frame);
            charge(ctx, 8);
            return;
        }
        for (u32 i = 0; i < 8; i++) sb(ctx, portw::port1 + portw::analog_raw + i, 0x80);
        sw(ctx, portw::port1 + portw::id_word, portw::id_digital);
        set(ctx, s2, portw::port1);
        set(ctx, s3, 0);
        charge(ctx, 14);
        for (;;) {
            move(ctx, a0, s2);
            move(ctx, a1, s3);
            charge(ctx, 2);
            CALL(button_entry_replay, CHOSEN(0x80070d2c));
            u32 p = lw(ctx, portw::demo_next);
            charge(ctx, 5);
            if (lhu(ctx, p + portw::de_tick) == portw::demo_end_tick) {
                sw(ctx, portw::run_exit, portw::exit_demo_over);
                charge(ctx, 2);
                break;
            }
            if (!entry_next(ctx, portw::entries)) break;
        }
    }
    epilogue(ctx, controller_process_frame);
    charge(ctx, 8);
}
