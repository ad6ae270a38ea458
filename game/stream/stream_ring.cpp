#include "game/stream/stream_ring.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_library.h"
#include "game/stream/cd_reads.h"
#include "game/stream/cd_sync.h"

using namespace kit;
using namespace stream;

namespace {

constexpr u32 status_free = 0;
constexpr u32 status_wrap = 1;
constexpr u32 status_complete = 2;
constexpr u32 status_taken = 4;
constexpr u32 cd_dma_owner = 0x800fda48;  // 1 while the CD library's DMA words serve another owner
constexpr u32 cd_ready_callback_word = 0x800fda28;
constexpr u32 cd_request_reg_word = 0x800fdd9c;
constexpr u32 cd_index_reg_word = 0x800fdda8;

u32 slot_at(CpuContext* ctx, u32 index) { return lw(ctx, ring_base) + index * slot_bytes; }

u32 data_at(CpuContext* ctx, u32 index) {
    return lw(ctx, ring_base) + lw(ctx, slot_count) * slot_bytes + index * data_bytes;
}

void callback_swap(CpuContext* ctx, u32 word) {
    set(ctx, v0, lw(ctx, word));
    sw(ctx, word, ctx->r[a0]);
    charge(ctx, 5);
}

}  // namespace

FRAME_CHOSEN(stream_ring_set, 24, ra, 16);

// a0 = ring memory, a1 = slot count; then the ring is emptied.
void stream_ring_set(CpuContext* ctx) {
    prologue(ctx, stream_ring_set_frame);
    sw(ctx, ring_base, ctx->r[a0]);
    sw(ctx, slot_count, ctx->r[a1]);
    charge(ctx, 5);
    CALL(stream_ring_reset, CHOSEN(0x80097b38));
    epilogue(ctx, stream_ring_set_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(stream_ring_reset, 24, ra, 16);

// Indices back to slot 0, every slot free, no frame in assembly.
void stream_ring_reset(CpuContext* ctx) {
    prologue(ctx, stream_ring_reset_frame);
    sw(ctx, read_index, 0);
    sw(ctx, frame_start, 0);
    sw(ctx, write_index, 0);
    sw(ctx, last_sector_busy, 0);
    set(ctx, a0, 0);
    set(ctx, a1, lw(ctx, slot_count));
    charge(ctx, 8);
    CALL(stream_slots_clear, CHOSEN(0x8009ad4c));
    sw(ctx, deferred, 0);
    sh(ctx, next_sector, 0);
    sw(ctx, frame_number, 0);
    epilogue(ctx, stream_ring_reset_frame);
    charge(ctx, 6);
}

// a0 = first slot, a1 = count: their status and type words zeroed.
void stream_slots_clear(CpuContext* ctx) {
    u32 slot = slot_at(ctx, ctx->r[a0]);
    charge(ctx, 5);
    for (u32 n = ctx->r[a1]; n != 0; --n) {
        sw(ctx, slot, 0);
        slot += slot_bytes;
        charge(ctx, 4);
        loop_edge(ctx);
    }
}

FRAME_CHOSEN(stream_frame_complete, 24, ra, 16);

// The frame being assembled is complete: its first slot ready for the reader.
void stream_frame_complete(CpuContext* ctx) {
    prologue(ctx, stream_frame_complete_frame);
    const u32 slot = slot_at(ctx, lw(ctx, frame_start));
    sh(ctx, slot, status_complete);
    for (u32 i = 0; i < 4; ++i) sb(ctx, last_pos + i, lbu(ctx, slot + 28 + i));
    sw(ctx, last_frame, lw(ctx, slot + 8));
    sw(ctx, frame_start, lw(ctx, write_index));
    const u32 callback = lw(ctx, frame_callback);
    charge(ctx, 24);
    if (callback != 0) call_reg(ctx, callback, CHOSEN(0x8009ae6c));
    sw(ctx, last_sector_busy, 0);
    epilogue(ctx, stream_frame_complete_frame);
    charge(ctx, 4);
}

// a0 = word for the frame's data address, a1 = word for its first slot.
// v0 = 0 when a complete frame was taken, 1 when none is ready.
void stream_frame_next(CpuContext* ctx) {
    u32 slot = slot_at(ctx, lw(ctx, read_index));
    charge(ctx, 8);
    if (lhu(ctx, slot) == status_wrap) {
        sw(ctx, read_index, 0);
        if (lw(ctx, end_frame) != 0) sh(ctx, slot, status_free);
        slot = slot_at(ctx, 0);
        charge(ctx, 7);
    }
    if (lhu(ctx, slot) != status_complete) {
        set(ctx, v0, 1);
        charge(ctx, 3);
        return;
    }
    sh(ctx, slot, status_taken);
    sw(ctx, ctx->r[a0], data_at(ctx, lw(ctx, read_index)));
    sw(ctx, ctx->r[a1], slot);
    set(ctx, v0, 0);
    charge(ctx, 14);
}

// a0 = data address of a taken frame: its slots freed and the read index
// moved past them. v0 = 0, or 1 when that slot holds no taken frame.
void stream_frame_free(CpuContext* ctx) {
    const u32 data = lw(ctx, ring_base) + lw(ctx, slot_count) * slot_bytes;
    const s32 index = (s32(ctx->r[a0] - data) >> 2) / 504;
    const u32 slot = slot_at(ctx, u32(index));
    charge(ctx, 14);
    if (s16(lhu(ctx, slot)) != s16(status_taken)) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    const s32 n = s16(lhu(ctx, slot + 6));
    for (s32 i = 0; i < n; ++i) {
        sh(ctx, slot + u32(i) * slot_bytes, status_free);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    sw(ctx, read_index, u32(index + (n > 0 ? n : 0)));
    set(ctx, v0, 0);
    charge(ctx, 4);
}

FRAME_CHOSEN(stream_setup, 32, s0, 16, s1, 20, ra, 24);

// a0 = mode (bit 0), a1 = start frame, a2 = end frame, a3 = frame callback,
// stack +16 = end callback.
void stream_setup(CpuContext* ctx) {
    prologue(ctx, stream_setup_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a3);
    move(ctx, a2, a2);
    set(ctx, a1, ctx->r[a1]);
    set(ctx, a0, 1);
    charge(ctx, 6);
    CALL(stream_range_set, CHOSEN(0x8009af14));
    sw(ctx, source, 0);
    sw(ctx, frame_callback, ctx->r[s1]);
    sw(ctx, mode, ctx->r[s0] & 1);
    sw(ctx, channel, 0);
    sw(ctx, channel_request, 0);
    sh(ctx, next_sector, 0);
    sw(ctx, frame_number, 0);
    sw(ctx, end_callback, lw(ctx, arg_slot(ctx, stream_setup_frame, 4)));
    epilogue(ctx, stream_setup_frame);
    charge(ctx, 16);
}

// a0 = start wait, a1 = start frame, a2 = end frame.
void stream_range_set(CpuContext* ctx) {
    sw(ctx, start_wait, ctx->r[a0]);
    sw(ctx, start_frame, ctx->r[a1]);
    sw(ctx, end_frame, ctx->r[a2]);
    charge(ctx, 5);
}

// a0 = destination, a1 = source, a2 = words, copied in ascending order.
void stream_words_copy(CpuContext* ctx) {
    charge(ctx, 2);
    for (u32 i = 0; i < ctx->r[a2]; ++i) {
        sw(ctx, ctx->r[a0] + 4 * i, lw(ctx, ctx->r[a1] + 4 * i));
        charge(ctx, 7);
        loop_edge(ctx);
    }
}

FRAME_CHOSEN(stream_resume_pos_get, 32, s0, 16, ra, 24);

// a0 = CdPos for the sector after the last completed frame's first sector.
// v0 = that frame's number, or -1 (nothing written) with 2,048-byte sectors.
void stream_resume_pos_get(CpuContext* ctx) {
    prologue(ctx, stream_resume_pos_get_frame);
    charge(ctx, 4);
    if (lw(ctx, data_only) != 0) {
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, stream_resume_pos_get_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, s0, a0);
    set(ctx, a0, last_pos);
    charge(ctx, 2);
    CALL(cd_pos_to_sector, CHOSEN(0x8009aeb8));
    set(ctx, a0, ctx->r[v0] + 1);
    move(ctx, a1, s0);
    charge(ctx, 3);
    CALL(cd_sector_to_pos, CHOSEN(0x8009aec8));
    set(ctx, v0, lw(ctx, last_frame));
    epilogue(ctx, stream_resume_pos_get_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(stream_stop, 24, ra, 16);

// Detaches the handler from the drive; the ring keeps its words and slots.
void stream_stop(CpuContext* ctx) {
    prologue(ctx, stream_stop_frame);
    charge(ctx, 2);
    CALL(critical_enter, CHOSEN(0x8009ad8c));
    charge(ctx, 3);
    if (lw(ctx, cd_dma_owner) == 1) {
        set(ctx, a0, 0);
        charge(ctx, 1);
        CALL(stream_dma_callback_set, CHOSEN(0x8009ada4));
        sw(ctx, callback_b, 0);
        charge(ctx, 2);
    } else {
        set(ctx, a0, 0);
        charge(ctx, 1);
        CALL(cd_dma_callback_set, CHOSEN(0x8009adb8));
        sw(ctx, cd_ready_callback_word, 0);
        charge(ctx, 3);
    }
    sb(ctx, lw(ctx, cd_request_reg_word), 0);
    sb(ctx, lw(ctx, cd_index_reg_word), 0);
    charge(ctx, 6);
    CALL(critical_leave, CHOSEN(0x8009ade4));
    epilogue(ctx, stream_stop_frame);
    charge(ctx, 3);
}

void stream_callback_a_set(CpuContext* ctx) { callback_swap(ctx, callback_a); }
void stream_callback_b_set(CpuContext* ctx) { callback_swap(ctx, callback_b); }
void stream_callback_c_set(CpuContext* ctx) { callback_swap(ctx, callback_c); }

FRAME_CHOSEN(stream_dma_callback_set, 24, ra, 16);

// a0 = routine for the end of a channel 3 transfer; v0 as dma_callback_set.
void stream_dma_callback_set(CpuContext* ctx) {
    prologue(ctx, stream_dma_callback_set_frame);
    move(ctx, a1, a0);
    set(ctx, a0, 3);
    charge(ctx, 4);
    CALL(dma_callback_set, CHOSEN(0x8009c798));
    epilogue(ctx, stream_dma_callback_set_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(cd_stream_read_start, 32, s0, 20, ra, 24);

// a0 = mode word: the drive's mode from its low byte; with 0x100 the ring
// takes the drive's sectors. v0 = the result of the streaming read command.
void cd_stream_read_start(CpuContext* ctx) {
    prologue(ctx, cd_stream_read_start_frame);
    move(ctx, s0, a0);
    const u32 mode_at = ctx->r[sp] + 16;  // the mode byte, the command's parameter
    sb(ctx, mode_at, ctx->r[s0] & 0xff);
    set(ctx, a0, 14);
    set(ctx, a1, mode_at);
    set(ctx, a2, 0);
    charge(ctx, 5);
    CALL(cd_command, CHOSEN(0x8009ac88));
    charge(ctx, 2);
    if (ctx->r[s0] & 0x100) {
        sw(ctx, data_only, (ctx->r[s0] & 0x20) == 0 ? 1 : 0);
        set(ctx, a0, stream_frame_complete_addr);
        charge(ctx, 6);
        CALL(cd_dma_callback_set, CHOSEN(0x8009acac));
        set(ctx, a0, cd_stream_ready_callback_addr);
        charge(ctx, 2);
        CALL(cd_ready_callback_set, CHOSEN(0x8009acb8));
    }
    set(ctx, a0, 27);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    charge(ctx, 3);
    CALL(cd_command, CHOSEN(0x8009acd4));
    epilogue(ctx, cd_stream_read_start_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(cd_stream_ready_callback, 24, ra, 16);

// The drive's ready callback while streaming: one run of the sector handler.
void cd_stream_ready_callback(CpuContext* ctx) {
    prologue(ctx, cd_stream_ready_callback_frame);
    charge(ctx, 2);
    CALL(stream_sector_handler, CHOSEN(0x8009ad00));
    epilogue(ctx, cd_stream_ready_callback_frame);
    charge(ctx, 3);
}
