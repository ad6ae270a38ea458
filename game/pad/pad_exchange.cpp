#include "game/pad/pad_exchange.h"

#include "game/pad/pad_words.h"

using namespace kit;

namespace {

// Time-out units (eight cycles) from `start` to now on root counter 2: across
// a wrap the target (or 0x10000) is added; at the full clock the cycles are
// divided by eight.
u32 units_since(CpuContext* ctx, u32 start) {
    u32 now = lhu(ctx, padw::rcnt2_count);
    if (now < start) {
        u32 target = lhu(ctx, padw::rcnt2_target);
        now += target ? target : 0x10000;
        charge(ctx, 5);
    }
    u32 elapsed = now - start;
    if (!(lhu(ctx, padw::rcnt2_mode) & 0x200)) elapsed >>= 3;
    charge(ctx, 10);
    return elapsed;
}

// The limit of the running time-out reached.
bool timeout_reached(CpuContext* ctx) {
    return units_since(ctx, lw(ctx, padw::timeout_t0)) >= lw(ctx, padw::timeout_limit);
}

// The waits for transmit ready and for a received byte end once a byte's
// transfer at the slower baud (0x88: 136 units for eight bits) and the
// acknowledge time-out's 60 units have passed, counted from `start` in t8
// without touching the running time-out, so a port that never finishes a
// transfer cannot hang the interrupt.
constexpr u32 stuck_limit = 0x88 + 60;

void stuck_wait_start(CpuContext* ctx) {
    set(ctx, t8, lhu(ctx, padw::rcnt2_count));
    charge(ctx, 2);
}

bool stuck_wait_over(CpuContext* ctx) { return units_since(ctx, ctx->r[t8]) >= stuck_limit; }

// Polls the status register until `bit` is set; false when the port gave up.
bool wait_status(CpuContext* ctx, u32 bit) {
    stuck_wait_start(ctx);
    for (;;) {
        u32 status = lhu(ctx, lw(ctx, padw::sio_regs) + padw::sio_stat);
        charge(ctx, 5);
        if (status & bit) return true;
        if (stuck_wait_over(ctx)) return false;
        loop_edge(ctx);
    }
}

u32 irq_status(CpuContext* ctx) { return lw(ctx, lw(ctx, padw::irq_regs)); }

}  // namespace

// a0 = limit in units of eight cycles; the counter's value now is the start.
void pad_timeout_start(CpuContext* ctx) {
    sw(ctx, padw::timeout_limit, ctx->r[a0]);
    sw(ctx, padw::timeout_t0, lhu(ctx, padw::rcnt2_count));
    charge(ctx, 7);
}

// v0 = 1 once the running time-out's limit is reached.
void pad_timeout_expired(CpuContext* ctx) {
    set(ctx, v0, timeout_reached(ctx) ? 1 : 0);
    charge(ctx, 8);
}

// Returns once a byte has been received (or, on a port that never delivers
// one, after a byte's time and 60 units, with v0 = -3).
void pad_wait_rx(CpuContext* ctx) {
    set(ctx, v0, wait_status(ctx, 0x2) ? 0 : pad_code_timeout);
    charge(ctx, 2);
}

FRAME_CHOSEN(pad_ack_wait_release, 24, ra, 16);

// Clears the controller interrupt and waits, under the running time-out, for
// the acknowledge input to drop; then acknowledges the port. 1, or 0 on time-out.
void pad_ack_wait_release(CpuContext* ctx) {
    prologue(ctx, pad_ack_wait_release_frame);
    sw(ctx, lw(ctx, padw::irq_regs), 0xffffff7fu);
    charge(ctx, 6);
    for (;;) {
        u32 status = lhu(ctx, lw(ctx, padw::sio_regs) + padw::sio_stat);
        charge(ctx, 5);
        if (!(status & 0x80)) break;
        CALL(pad_timeout_expired, CHOSEN(0x8009d7c0));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, 0);
            epilogue(ctx, pad_ack_wait_release_frame);
            charge(ctx, 4);
            return;
        }
        loop_edge(ctx);
    }
    {
        u32 p = lw(ctx, padw::sio_regs);
        sh(ctx, p + padw::sio_ctrl, lhu(ctx, p + padw::sio_ctrl) | 0x10);
    }
    set(ctx, v0, 1);
    epilogue(ctx, pad_ack_wait_release_frame);
    charge(ctx, 10);
}

FRAME_CHOSEN(pad_xfer_byte, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = channel. a1 < 0: the start byte ~a1 after the settle time, with the
// controller's next answer to be dropped; returns what the data register
// held. a1 >= 0: reads the answer to the last byte, waits up to 430 units for
// its acknowledge and sends a1; returns the answer, or -20 without the
// acknowledge. -3 when the port never gets ready or never delivers a byte.
void pad_xfer_byte(CpuContext* ctx) {
    prologue(ctx, pad_xfer_byte_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 8);
    if (s32(ctx->r[s1]) < 0) {
        set(ctx, s2, lbu(ctx, lw(ctx, padw::sio_regs)));
        sb(ctx, ctx->r[s0] + padw::ch_rx_index, 0xff);
        sb(ctx, ctx->r[s0] + padw::ch_tx_count, 1);
        sb(ctx, lw(ctx, ctx->r[s0] + padw::ch_tx_buf), ~ctx->r[s1]);
        charge(ctx, 12);
        if (!wait_status(ctx, 0x1)) {
            set(ctx, v0, pad_code_timeout);
            epilogue(ctx, pad_xfer_byte_frame);
            charge(ctx, 6);
            return;
        }
        for (;;) {
            CALL(pad_timeout_expired, CHOSEN(0x8009d40c));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) break;
            loop_edge(ctx);
        }
        sb(ctx, lw(ctx, padw::sio_regs), ~ctx->r[s1]);
        move(ctx, v0, s2);
        epilogue(ctx, pad_xfer_byte_frame);
        charge(ctx, 10);
        return;
    }
    {
        u32 rx = lw(ctx, ctx->r[s0] + padw::ch_rx_buf);
        bool fast = (lbu(ctx, rx) >> 4) == 8 && lbu(ctx, ctx->r[s0] + padw::ch_rx_index) > 8;
        set(ctx, t9, fast ? 0x22 : 0x88);
        sw(ctx, padw::timeout_limit, 430);
        sw(ctx, padw::timeout_t0, lhu(ctx, padw::rcnt2_count));
        charge(ctx, 16);
    }
    {
        u32 baud = ctx->r[t9];
        if (!wait_status(ctx, 0x2)) {
            set(ctx, v0, pad_code_timeout);
            epilogue(ctx, pad_xfer_byte_frame);
            charge(ctx, 6);
            return;
        }
        u32 p = lw(ctx, padw::sio_regs);
        set(ctx, s2, lbu(ctx, p));
        sh(ctx, p + padw::sio_baud, baud);
        charge(ctx, 6);
    }
    for (;;) {
        u32 pending = irq_status(ctx) & 0x80;
        charge(ctx, 5);
        if (pending) break;
        CALL(pad_timeout_expired, CHOSEN(0x8009d4c8));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, 0xffffffecu);  // -20
            epilogue(ctx, pad_xfer_byte_frame);
            charge(ctx, 6);
            return;
        }
        loop_edge(ctx);
    }
    sb(ctx, lw(ctx, padw::sio_regs), ctx->r[s1]);
    {
        u32 c = ctx->r[s0];
        sb(ctx, c + padw::ch_tx_count, lbu(ctx, c + padw::ch_tx_count) + 1);
        u32 index = lbu(ctx, c + padw::ch_rx_index);
        sb(ctx, lw(ctx, c + padw::ch_rx_buf) + index, ctx->r[s2]);
        sb(ctx, c + padw::ch_rx_index, index + 1);
    }
    move(ctx, v0, s2);
    epilogue(ctx, pad_xfer_byte_frame);
    charge(ctx, 20);
}

FRAME_CHOSEN(pad_xfer_header_byte, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = channel, a1 = byte to send. Reads the answer to the last byte, waits
// up to 400 units for its acknowledge (-2 without), holds 60 units before the
// command byte of a plain controller, sends a1 and stores the answer. Returns
// the answer; -3 when the port never delivers a byte.
void pad_xfer_header_byte(CpuContext* ctx) {
    prologue(ctx, pad_xfer_header_byte_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    {
        u32 c = ctx->r[s0];
        bool fast = (lbu(ctx, lw(ctx, c + padw::ch_rx_buf)) >> 4) == 8 && lbu(ctx, c + padw::ch_rx_index) >= 9;
        set(ctx, s2, fast ? 0x22 : 0x88);
        charge(ctx, 14);
    }
    if (!wait_status(ctx, 0x2)) {
        set(ctx, v0, pad_code_timeout);
        epilogue(ctx, pad_xfer_header_byte_frame);
        charge(ctx, 6);
        return;
    }
    set(ctx, a0, 400);
    charge(ctx, 2);
    CALL(pad_timeout_start, CHOSEN(0x8009d5c4));
    {
        u32 p = lw(ctx, padw::sio_regs);
        u32 answer = lbu(ctx, p);
        bool tap_id = lbu(ctx, ctx->r[s0] + padw::ch_rx_index) == 0 && (answer >> 4) == 8;
        sh(ctx, p + padw::sio_baud, tap_id ? 0x22 : ctx->r[s2]);
        set(ctx, s2, answer);
        charge(ctx, 12);
    }
    if (!(irq_status(ctx) & 0x80)) {
        for (;;) {
            charge(ctx, 4);
            if (timeout_reached(ctx)) {
                set(ctx, v0, 0xfffffffeu);  // -2
                epilogue(ctx, pad_xfer_header_byte_frame);
                charge(ctx, 6);
                return;
            }
            u32 pending = irq_status(ctx) & 0x80;
            charge(ctx, 4);
            if (pending) break;
            loop_edge(ctx);
        }
    }
    charge(ctx, 6);
    if (lbu(ctx, ctx->r[s0] + padw::ch_kind) != 8 && lw(ctx, padw::step) == 2) {
        set(ctx, a0, 60);
        charge(ctx, 2);
        CALL(pad_timeout_start, CHOSEN(0x8009d6b0));
        for (;;) {
            CALL(pad_timeout_expired, CHOSEN(0x8009d6b8));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) break;
            loop_edge(ctx);
        }
    }
    sb(ctx, lw(ctx, padw::sio_regs), ctx->r[s1]);
    {
        u32 c = ctx->r[s0];
        sb(ctx, c + padw::ch_tx_count, lbu(ctx, c + padw::ch_tx_count) + 1);
        u32 index = lbu(ctx, c + padw::ch_rx_index);
        if (index != 0xff) sb(ctx, lw(ctx, c + padw::ch_rx_buf) + index, ctx->r[s2]);
        sb(ctx, c + padw::ch_rx_index, index + 1);
    }
    move(ctx, v0, s2);
    epilogue(ctx, pad_xfer_header_byte_frame);
    charge(ctx, 22);
}
