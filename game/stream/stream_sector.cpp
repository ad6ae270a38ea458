// The sector handler of the stream ring and its DMA start.
#include "game/startup/bios_stubs.h"
#include "game/stream/cd_sync.h"
#include "game/stream/stream_ring.h"

using namespace kit;
using namespace stream;

namespace {

constexpr u32 movie_magic = 0x0160;
constexpr u32 status_free = 0;
constexpr u32 status_wrap = 1;
constexpr u32 status_received = 3;
constexpr u32 channel_busy = 1u << 24;
constexpr u32 busy_polls = 65536;
constexpr u32 block_control = 0x11000000;
constexpr u32 chopped_control = 0x11400100;
constexpr u32 ready_error = 5;
constexpr u32 seek_error = 0x04;

u32 reg(CpuContext* ctx, u32 pointer_word) { return lw(ctx, pointer_word); }

bool from_memory(CpuContext* ctx) { return lw(ctx, source) != 0; }

void source_step(CpuContext* ctx) {
    if (from_memory(ctx)) sw(ctx, source_index, lw(ctx, source_index) + 1);
    charge(ctx, 4);
}

void end(CpuContext* ctx, u32 code) {
    sw(ctx, outcome, code);
    charge(ctx, 2);
}

u32 slot_at(CpuContext* ctx, u32 index) { return lw(ctx, ring_base) + index * slot_bytes; }

}  // namespace

FRAME_CHOSEN(stream_sector_handler, 56, s0, 32, s1, 36, s2, 40, ra, 48);

namespace {

// The partial frame dropped: its slots cleared and the writer back at its start.
void drop_partial(CpuContext* ctx, u32 ret) {
    sw(ctx, frame_number, 0);
    sh(ctx, next_sector, 0);
    set(ctx, a0, lw(ctx, frame_start));
    set(ctx, a1, lw(ctx, write_index) - lw(ctx, frame_start));
    charge(ctx, 8);
    kit::call(ctx, stream_slots_clear_addr, stream_slots_clear, ret);
    sw(ctx, write_index, lw(ctx, frame_start));
    charge(ctx, 3);
}

void call_end_callback(CpuContext* ctx, u32 ret) {
    const u32 callback = lw(ctx, end_callback);
    charge(ctx, 3);
    if (callback != 0) call_reg(ctx, callback, ret);
}

// A DMA start of the handler: channel 3 into `dest`, the control value and
// completion interrupt in the frame's argument slots.
void transfer(CpuContext* ctx, u32 dest, u32 words, u32 control, u32 interrupt, u32 ret) {
    sw(ctx, ctx->r[sp] + 16, control);
    sw(ctx, ctx->r[sp] + 20, interrupt);
    set(ctx, a0, 3);
    set(ctx, a1, dest);
    set(ctx, a2, 0);
    set(ctx, a3, words);
    charge(ctx, 8);
    kit::call(ctx, stream_dma_start_addr, stream_dma_start, ret);
}

void words_copy(CpuContext* ctx, u32 dest, u32 from, u32 words, u32 ret) {
    set(ctx, a0, dest);
    set(ctx, a1, from);
    set(ctx, a2, words);
    charge(ctx, 6);
    kit::call(ctx, stream_words_copy_addr, stream_words_copy, ret);
}

}  // namespace

// One sector into the ring, in interrupt context: its header into the slot
// at the write index, judged, then its 2,016 data bytes into the slot's data
// block; only a frame's last sector enables the completion interrupt.
void stream_sector_handler(CpuContext* ctx) {
    prologue(ctx, stream_sector_handler_frame);
    const u32 result_at = ctx->r[sp] + 16;
    const u32 pos_at = ctx->r[sp] + 24;
    charge(ctx, 4);
    if (lw(ctx, last_sector_busy) == 1) {
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 3);
        return;
    }
    if (lw(ctx, mode) != 0 && (lw(ctx, reg(ctx, defer_channel_ptr)) & channel_busy) != 0) {
        sw(ctx, deferred, 1);
        source_step(ctx);
        end(ctx, 1);
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 8);
        return;
    }
    set(ctx, a0, 1);
    set(ctx, a1, result_at);
    charge(ctx, 8);
    CALL(cd_ready_wait_public, CHOSEN(0x8009b1d4));
    charge(ctx, 2);
    if (ctx->r[v0] == ready_error) {
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 3);
        return;
    }
    if (lbu(ctx, result_at) & seek_error) {
        end(ctx, 3);
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, s0, slot_at(ctx, lw(ctx, write_index)));
    sw(ctx, slot_ptr, ctx->r[s0]);
    charge(ctx, 8);
    if (lhu(ctx, ctx->r[s0]) != status_free) {
        source_step(ctx);
        end(ctx, 4);
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 5);
        return;
    }
    // The drive makes the sector's data readable.
    sb(ctx, reg(ctx, index_reg_ptr), 0);
    sb(ctx, reg(ctx, reg3_ptr), 0);
    sb(ctx, reg(ctx, index_reg_ptr), 0);
    sb(ctx, reg(ctx, reg3_ptr), 0x80);
    sw(ctx, reg(ctx, delay_reg_ptr), 0x20943);
    sw(ctx, reg(ctx, com_delay_ptr), 0x1323);
    // In 2,048-byte mode no position is read: the slot keeps zeroes there.
    sw(ctx, pos_at, 0);
    charge(ctx, 20);
    if (lw(ctx, data_only) == 0) {
        for (u32 i = 0; i < 8; ++i) {
            const u32 b = lbu(ctx, reg(ctx, data_reg_ptr));
            if (i < 4) sb(ctx, pos_at + i, b);
            charge(ctx, 5);
        }
    }
    if (from_memory(ctx)) {
        words_copy(ctx, ctx->r[s0], lw(ctx, source) + lw(ctx, source_index) * 2048, 8, CHOSEN_CALL(stream_words_copy, 0x8009b2f0));
    } else {
        transfer(ctx, ctx->r[s0], 8, block_control, 0, CHOSEN_CALL(stream_dma_start, 0x8009b330));
    }
    // The header transfer's end, with the same limit as a channel start: a
    // transfer that never ends drops the sector.
    {
        u32 polls = 0;
        while ((lw(ctx, reg(ctx, dma3_channel_ptr)) & channel_busy) != 0) {
            charge(ctx, 5);
            if (++polls > busy_polls) {
                sh(ctx, ctx->r[s0], status_free);
                source_step(ctx);
                epilogue(ctx, stream_sector_handler_frame);
                charge(ctx, 5);
                return;
            }
            loop_edge(ctx);
        }
    }
    for (u32 i = 0; i < 4; ++i) sb(ctx, ctx->r[s0] + 28 + i, lbu(ctx, pos_at + i));
    sw(ctx, reg(ctx, delay_reg_ptr), 0x20843);
    sw(ctx, reg(ctx, com_delay_ptr), 0x1325);
    charge(ctx, 20);

    // Waiting for the start frame.
    if (lw(ctx, start_wait) == 1 && lw(ctx, start_frame) != 0) {
        charge(ctx, 4);
        if (lw(ctx, start_frame) != lhu(ctx, ctx->r[s0] + 8)) {
            sh(ctx, ctx->r[s0], status_free);
            source_step(ctx);
            epilogue(ctx, stream_sector_handler_frame);
            charge(ctx, 5);
            return;
        }
        sw(ctx, start_wait, 0);
    }
    // A movie sector of the stream's channel.
    charge(ctx, 8);
    if (lhu(ctx, ctx->r[s0]) != movie_magic || ((lhu(ctx, ctx->r[s0] + 2) >> 10) & 0x1f) != lw(ctx, channel)) {
        if (from_memory(ctx)) sw(ctx, source_index, 0);
        end(ctx, 5);
        sh(ctx, ctx->r[s0], status_free);
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 6);
        return;
    }
    // In sequence within its frame.
    const u32 number = lhu(ctx, ctx->r[s0] + 4);
    const u32 assembling = lw(ctx, frame_number);
    charge(ctx, 8);
    if (number != lhu(ctx, next_sector) || (assembling != 0 && assembling != lhu(ctx, ctx->r[s0] + 8))) {
        drop_partial(ctx, CHOSEN_CALL(stream_slots_clear, 0x8009b4b0));
        sh(ctx, ctx->r[s0], status_free);
        source_step(ctx);
        end(ctx, 6);
        epilogue(ctx, stream_sector_handler_frame);
        charge(ctx, 5);
        return;
    }
    if (number == 0) {
        sh(ctx, next_sector, 0);
        sw(ctx, frame_number, lhu(ctx, ctx->r[s0] + 8));
        const u32 last = lw(ctx, end_frame);
        charge(ctx, 8);
        if (last != 0 && lw(ctx, frame_number) >= last) {
            drop_partial(ctx, CHOSEN_CALL(stream_slots_clear, 0x8009b560));
            sh(ctx, ctx->r[s0], status_free);
            sw(ctx, start_wait, 1);
            call_end_callback(ctx, CHOSEN_REG(0x8009b5a0));
            source_step(ctx);
            end(ctx, 7);
            epilogue(ctx, stream_sector_handler_frame);
            charge(ctx, 5);
            return;
        }
        const u32 sectors = lhu(ctx, ctx->r[s0] + 6);
        charge(ctx, 6);
        if (lw(ctx, slot_count) - lw(ctx, write_index) - 1 < sectors) {
            if (lw(ctx, end_frame) == 0) {
                sh(ctx, ctx->r[s0], status_wrap);
                sw(ctx, start_wait, 1);
                call_end_callback(ctx, CHOSEN_REG(0x8009b620));
                source_step(ctx);
                end(ctx, 8);
                epilogue(ctx, stream_sector_handler_frame);
                charge(ctx, 5);
                return;
            }
            // Slot 0 taken, or a frame larger than the whole ring: dropped.
            if (s16(lhu(ctx, slot_at(ctx, 0))) != 0 || sectors > lw(ctx, slot_count)) {
                sh(ctx, ctx->r[s0], status_free);
                source_step(ctx);
                end(ctx, 9);
                epilogue(ctx, stream_sector_handler_frame);
                charge(ctx, 5);
                return;
            }
            sh(ctx, ctx->r[s0], status_wrap);
            sw(ctx, write_index, 0);
            const u32 first = slot_at(ctx, 0);
            for (u32 i = 0; i < 8; ++i) sw(ctx, first + 4 * i, lw(ctx, ctx->r[s0] + 4 * i));
            set(ctx, s0, first);
            sw(ctx, slot_ptr, first);
            charge(ctx, 40);
        }
        sw(ctx, frame_start, lw(ctx, write_index));
        charge(ctx, 2);
    }

    // Taken: the data into the slot's block.
    end(ctx, 10);
    sh(ctx, next_sector, lhu(ctx, next_sector) + 1);
    const u32 dest = lw(ctx, ring_base) + lw(ctx, slot_count) * slot_bytes + lw(ctx, write_index) * data_bytes;
    sw(ctx, data_dest, dest);
    set(ctx, s1, chopped_control);
    charge(ctx, 12);
    if (lw(ctx, mode) != 0) {
        set(ctx, s1, block_control);
        sw(ctx, reg(ctx, delay_reg_ptr), 0x20943);
        sw(ctx, reg(ctx, com_delay_ptr), 0x1323);
        charge(ctx, 6);
    } else {
        sw(ctx, reg(ctx, delay_reg_ptr), 0x21020843);
        charge(ctx, 3);
    }
    const bool last_sector = u32(lhu(ctx, ctx->r[s0] + 6) - 1) == lhu(ctx, ctx->r[s0] + 4);
    charge(ctx, 6);
    if (last_sector) {
        sw(ctx, last_sector_busy, 1);
        if (from_memory(ctx)) {
            words_copy(ctx, lw(ctx, data_dest), lw(ctx, source) + lw(ctx, source_index) * 2048 + 32, 504,
                       CHOSEN_CALL(stream_words_copy, 0x8009b900));
            sw(ctx, source_index, lw(ctx, source_index) + 1);
        } else {
            transfer(ctx, lw(ctx, data_dest), 504, ctx->r[s1], 1, CHOSEN_CALL(stream_dma_start, 0x8009b950));
        }
        sh(ctx, next_sector, 0);
        sw(ctx, frame_number, 0);
        sw(ctx, channel, lw(ctx, channel_request));
        charge(ctx, 8);
    } else if (from_memory(ctx)) {
        words_copy(ctx, lw(ctx, data_dest), lw(ctx, source) + lw(ctx, source_index) * 2048 + 32, 504,
                   CHOSEN_CALL(stream_words_copy, 0x8009b9a0));
        sw(ctx, source_index, lw(ctx, source_index) + 1);
        charge(ctx, 4);
    } else {
        transfer(ctx, lw(ctx, data_dest), 504, ctx->r[s1], 0, CHOSEN_CALL(stream_dma_start, 0x8009b9e0));
    }
    sw(ctx, reg(ctx, com_delay_ptr), 0x1325);
    sh(ctx, lw(ctx, slot_ptr), status_received);
    sw(ctx, write_index, lw(ctx, write_index) + 1);
    charge(ctx, 10);
    if (from_memory(ctx) && lw(ctx, last_sector_busy) != 0) {
        CALL(stream_frame_complete, CHOSEN(0x8009ba40));
    }
    epilogue(ctx, stream_sector_handler_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(stream_dma_start, 40, s0, 16, s1, 20, s2, 24, ra, 32);

// a0 = channel n, a1 = address, a2/a3 = block control halves, stack +16 =
// channel control, +20 = completion interrupt (1 enables). v0 = the channel
// control read back.
void stream_dma_start(CpuContext* ctx) {
    prologue(ctx, stream_dma_start_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, (ctx->r[a2] << 16) | (ctx->r[a3] & 0xffff));
    const u32 channel_reg = 0x1f801088 + 16 * ctx->r[s0];
    charge(ctx, 8);
    u32 polls = 0;
    while ((lw(ctx, channel_reg) & channel_busy) != 0) {
        charge(ctx, 5);
        if (++polls > busy_polls) {
            set(ctx, a1, lw(ctx, channel_reg));
            set(ctx, a0, dma_timeout_message);
            charge(ctx, 3);
            CALL(bios_printf, CHOSEN(0x8009bad8));
            break;
        }
        loop_edge(ctx);
    }
    const u32 n = ctx->r[s0];
    const u32 enable_at = reg(ctx, dma_interrupt_ptr) + 2;
    const u32 bit = 1u << (n & 31);
    const u32 on = (lw(ctx, arg_slot(ctx, stream_dma_start_frame, 5)) & 0xff) == 1;
    sb(ctx, enable_at, on ? (lbu(ctx, enable_at) | bit) : (lbu(ctx, enable_at) & ~bit));
    (void)lw(ctx, reg(ctx, dma_interrupt_ptr));
    const u32 control_reg = reg(ctx, dma_control_ptr);
    sw(ctx, control_reg, lw(ctx, control_reg) | (1u << ((4 * n + 3) & 31)));
    sw(ctx, 0x1f801080 + 16 * n, ctx->r[s1]);
    sw(ctx, 0x1f801084 + 16 * n, ctx->r[s2]);
    charge(ctx, 30);
    while ((lbu(ctx, reg(ctx, index_reg_ptr)) & 0x40) == 0) {
        charge(ctx, 5);
        loop_edge(ctx);
    }
    sw(ctx, channel_reg, lw(ctx, arg_slot(ctx, stream_dma_start_frame, 4)));
    set(ctx, v0, lw(ctx, channel_reg));
    epilogue(ctx, stream_dma_start_frame);
    charge(ctx, 8);
}
