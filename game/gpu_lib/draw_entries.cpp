#include "game/gpu_lib/draw_entries.h"

#include "game/gpu_lib/lib_calls.h"

using namespace kit;
using namespace gpulib;

namespace {

constexpr u32 end_packet_tag = 0x040fcf58;  // 4 words, then the tail packet
constexpr u32 end_link = 0x000fcf6c;        // an empty entry linking to the end packet

}  // namespace

FRAME_CHOSEN(ot_clear, 32, ra, 24, s1, 20, s0, 16);

// a0 = table, a1 = entry count n. Links every entry to the next one up and
// the last to the end packet; returns the last entry's address, where a
// list drawn from entry 0 ends. A count of 0 or less changes nothing and
// returns the table address.
void ot_clear(CpuContext* ctx) {
    prologue(ctx, ot_clear_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, a1, s0);
    move(ctx, a2, s1);
    charge(ctx, 8);
    trace(ctx, text_ot_clear, CHOSEN_REG(0x80088750));
    move(ctx, v0, s0);
    charge(ctx, 3);
    if (s32(ctx->r[s1]) > 0) {
        u32 entry = ctx->r[s0];
        for (u32 i = 1; i < ctx->r[s1]; i++) {
            sb(ctx, entry + 3, 0);
            sw(ctx, entry, (lw(ctx, entry) & 0xff000000) | ((entry + 4) & 0x00ffffff));
            entry += 4;
            charge(ctx, 10);
            if (i + 1 < ctx->r[s1]) loop_edge(ctx);
        }
        sw(ctx, ot_end_packet, end_packet_tag);
        sw(ctx, entry, end_link);
        set(ctx, v0, entry);
        charge(ctx, 8);
    }
    epilogue(ctx, ot_clear_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(ot_clear_reverse, 32, ra, 24, s1, 20, s0, 16);

// a0 = table, a1 = entry count n. DMA channel 6 links every entry to the one
// below it; entry 0 then links to the end packet. Returns the table address,
// a list drawn from entry n - 1 visiting every entry down to the end packet.
// A count of 0 or less changes nothing.
void ot_clear_reverse(CpuContext* ctx) {
    prologue(ctx, ot_clear_reverse_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, a1, s0);
    move(ctx, a2, s1);
    charge(ctx, 8);
    trace(ctx, text_ot_clear_reverse, CHOSEN_REG(0x80088818));
    charge(ctx, 2);
    if (s32(ctx->r[s1]) > 0) {
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 2);
        driver_call(ctx, slot_ot_clear, CHOSEN_REG(0x80088850));
        sw(ctx, ot_end_packet, end_packet_tag);
        sw(ctx, ctx->r[s0], end_link);
        charge(ctx, 6);
    }
    move(ctx, v0, s0);
    epilogue(ctx, ot_clear_reverse_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(gpu_draw_prim, 32, ra, 24, s1, 20, s0, 16);

// a0 = one primitive packet: waits for the queue and the GPU (a time-out
// does not stop it), then sends the packet's command words by CPU writes,
// ignoring its link. Returns what driver slot 5 returns.
void gpu_draw_prim(CpuContext* ctx) {
    prologue(ctx, gpu_draw_prim_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lbu(ctx, ctx->r[a0] + 3));
    set(ctx, a0, 0);
    charge(ctx, 7);
    driver_call(ctx, slot_sync, CHOSEN_REG(0x800888b8));
    set(ctx, a0, ctx->r[s0] + 4);
    move(ctx, a1, s1);
    charge(ctx, 2);
    driver_call(ctx, slot_gp0_words, CHOSEN_REG(0x800888d0));
    epilogue(ctx, gpu_draw_prim_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(gpu_draw_list, 24, ra, 20, s0, 16);

// a0 = first packet of a linked list, queued without a copy (it must stay
// unchanged until drawn). Returns the queue's result.
void gpu_draw_list(CpuContext* ctx) {
    prologue(ctx, gpu_draw_list_frame);
    move(ctx, s0, a0);
    move(ctx, a1, a0);
    charge(ctx, 5);
    trace(ctx, text_draw_list, CHOSEN_REG(0x80088914));
    set(ctx, a0, driver_op(ctx, slot_list_dma));
    move(ctx, a1, s0);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 6);
    driver_call(ctx, slot_queue_add, CHOSEN_REG(0x80088940));
    epilogue(ctx, gpu_draw_list_frame);
    charge(ctx, 4);
}
