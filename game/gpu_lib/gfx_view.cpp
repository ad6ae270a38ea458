#include "game/gpu_lib/gfx_view.h"

#include "game/gpu_lib/checked_div.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/gfx_setup_words.h"

using namespace kit;
using namespace gfx;

namespace {

constexpr u32 one = 4096;
constexpr u32 packet_words = 3;
constexpr u32 gp0_fill = 0x02;
constexpr u32 link_mask = 0x00ffffff;

// Signed halving of a word, rounding toward zero.
u32 half_of(u32 v) { return sra(v + (v >> 31), 1); }

void words_copy(CpuContext* ctx, u32 from, u32 to, u32 count) {
    for (u32 i = 0; i < count; i++) sw(ctx, to + 4 * i, lw(ctx, from + 4 * i));
    charge(ctx, 2 * count);
}

}  // namespace

// a0 width, a1 height (low halfwords). Stores the size, the identity and
// aspect matrices (m11 = ((height << 14) / width) / 3: square pixels on a
// 4:3 screen), clears both light matrices, the origins, offsets and the
// clip position, and makes the clip rectangle the whole screen.
void gfx_view_init(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    sw(ctx, width, ctx->r[a0]);
    sw(ctx, height, ctx->r[a1]);
    u32 dividend = lw(ctx, height) << 14;
    u32 divisor = lw(ctx, width);
    charge(ctx, 8);
    set(ctx, a2, gpulib::checked_div(ctx, dividend, divisor, 0x8008b270, 0x8008b284));
    u32 id = identity_matrix;
    for (u32 o : {m01, m02, m10, m12, m20, m21}) sh(ctx, id + o, 0);
    for (u32 i = 0; i < 3; i++) sw(ctx, id + 20 + 4 * i, 0);
    for (u32 o : {m00, m11, m22}) sh(ctx, id + o, one);
    charge(ctx, 14);
    words_copy(ctx, identity_matrix, aspect_matrix, 8);
    words_copy(ctx, identity_matrix, light_matrix, 8);
    for (u32 o : {m22, m11, m00}) sh(ctx, light_matrix + o, 0);
    words_copy(ctx, light_matrix, light_color_matrix, 8);
    for (u32 i = 0; i < 2; i++) {
        sh(ctx, gte_origin_x + 2 * i, 0);
        sh(ctx, gte_origin_y + 2 * i, 0);
    }
    sh(ctx, offset + 2, 0);
    sh(ctx, offset, 0);
    sh(ctx, clip, 0);
    sh(ctx, clip + 2, 0);
    charge(ctx, 11);
    mult(ctx, ctx->r[a2], 0x55555556);
    sh(ctx, aspect_matrix + m11, ctx->hi - sra(ctx->r[a2], 31));
    for (u32 i = 0; i < 2; i++) {
        sb(ctx, clear_packets + packet_bytes * i + 3, packet_words);
        sb(ctx, clear_packets + packet_bytes * i + 7, gp0_fill);
    }
    sw(ctx, view_ready, 1);
    sh(ctx, clip + 4, lw(ctx, width));
    sh(ctx, clip + 6, lw(ctx, height));
    charge(ctx, 20);
}

FRAME_CHOSEN(gfx_apply_clip, 24, ra, 16);

// The clip rectangle moved to the current buffer's origin into the
// drawing environment, which is then put.
void gfx_apply_clip(CpuContext* ctx) {
    prologue(ctx, gfx_apply_clip_frame);
    u32 i = lh(ctx, buffer_index);
    sh(ctx, draw_env + de_clip + 6, lhu(ctx, clip + 6));
    sh(ctx, draw_env + de_clip + 4, lhu(ctx, clip + 4));
    sh(ctx, draw_env + de_clip, lh(ctx, clip) + lh(ctx, buffer_x + 2 * i));
    sh(ctx, draw_env + de_clip + 2, lh(ctx, clip + 2) + lh(ctx, buffer_y + 2 * i));
    set(ctx, a0, draw_env);
    charge(ctx, 24);
    CALL(draw_env_put, CHOSEN(0x8008b770));
    epilogue(ctx, gfx_apply_clip_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(gfx_apply_offset, 32, s0, 16, s1, 20, ra, 24);

// Buffer origin plus offset: in GPU-offset mode the current buffer's, into
// the drawing environment (put), the GTE offset recorded as 0; otherwise the
// other buffer's (buffer 1 while buffer 0 is current), into the GTE's screen
// offset and the recorded GTE offset. Frame: s0 the buffer, s1 the offset.
void gfx_apply_offset(CpuContext* ctx) {
    prologue(ctx, gfx_apply_offset_frame);
    set(ctx, s0, lh(ctx, buffer_index));
    set(ctx, s1, offset);
    charge(ctx, 9);
    if (lh(ctx, gpu_offset_mode) != 0) {
        sh(ctx, gte_offset + 2, 0);
        sh(ctx, gte_offset, 0);
        u32 i = ctx->r[s0];
        sh(ctx, draw_env + de_offset, lhu(ctx, buffer_x + 2 * i) + lhu(ctx, ctx->r[s1]));
        sh(ctx, draw_env + de_offset + 2, lhu(ctx, buffer_y + 2 * i) + lhu(ctx, ctx->r[s1] + 2));
        set(ctx, a0, draw_env);
        charge(ctx, 20);
        CALL(draw_env_put, CHOSEN(0x8008b660));
    } else {
        u32 b = ctx->r[s0] == 0 ? 1 : 0;
        set(ctx, v0, lh(ctx, buffer_x + 2 * b) + lh(ctx, ctx->r[s1]));
        set(ctx, v1, lh(ctx, buffer_y + 2 * b) + lh(ctx, ctx->r[s1] + 2));
        set(ctx, a0, ctx->r[v0] << 16);
        set(ctx, a1, ctx->r[v1] << 16);
        ctc2(ctx, a0, gte_ofx);
        ctc2(ctx, a1, gte_ofy);
        sh(ctx, gte_offset, ctx->r[v0]);
        sh(ctx, gte_offset + 2, ctx->r[v1]);
        charge(ctx, 26);
    }
    epilogue(ctx, gfx_apply_offset_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(gfx_define_buffers, 24, ra, 16);

// a0, a1 = origin of buffer 0; a2, a3 = origin of buffer 1. In GTE-offset
// mode the origins are also the GTE origins (0 otherwise). Then the clip
// rectangle and the offset are applied.
void gfx_define_buffers(CpuContext* ctx) {
    prologue(ctx, gfx_define_buffers_frame);
    sh(ctx, buffer_x, ctx->r[a0]);
    sh(ctx, buffer_x + 2, ctx->r[a2]);
    sh(ctx, buffer_y, ctx->r[a1]);
    sh(ctx, buffer_y + 2, ctx->r[a3]);
    charge(ctx, 9);
    if (lh(ctx, gpu_offset_mode) == 0) {
        sh(ctx, gte_origin_x, ctx->r[a0]);
        sh(ctx, gte_origin_x + 2, ctx->r[a2]);
        sh(ctx, gte_origin_y, ctx->r[a1]);
        sh(ctx, gte_origin_y + 2, ctx->r[a3]);
    } else {
        for (u32 i = 0; i < 2; i++) {
            sh(ctx, gte_origin_x + 2 * i, 0);
            sh(ctx, gte_origin_y + 2 * i, 0);
        }
    }
    charge(ctx, 6);
    CALL(gfx_apply_clip, CHOSEN(0x8008b808));
    charge(ctx, 2);
    CALL(gfx_apply_offset, CHOSEN(0x8008b810));
    epilogue(ctx, gfx_define_buffers_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(gfx_center_offset, 24, ra, 16);

// The offset becomes the screen's centre and is applied; three words of
// parameters that nothing reads are set afterwards.
void gfx_center_offset(CpuContext* ctx) {
    prologue(ctx, gfx_center_offset_frame);
    sh(ctx, offset, half_of(lw(ctx, width)));
    sh(ctx, offset + 2, half_of(lw(ctx, height)));
    charge(ctx, 14);
    CALL(gfx_apply_offset, CHOSEN(0x8008b858));
    sw(ctx, center_params + 8, 10);
    sw(ctx, center_params + 4, 0);
    sw(ctx, center_params, 0x3fff);
    epilogue(ctx, gfx_center_offset_frame);
    charge(ctx, 9);
}

void gfx_get_buffer_index(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, buffer_index));
    charge(ctx, 4);
}

FRAME_CHOSEN(gfx_sort_clear, 24, ra, 16);

// a0-a2 = fill colour, a3 = ordering-table record: the current buffer's
// clear packet gets the colour and the buffer's rectangle (1.5 times as wide
// in 24-bit colour) and is linked after the entry the record's word +16
// names.
void gfx_sort_clear(CpuContext* ctx) {
    prologue(ctx, gfx_sort_clear_frame);
    u32 i = lh(ctx, buffer_index);
    u32 p = clear_packets + packet_bytes * i;
    sb(ctx, p + 4, ctx->r[a0]);
    sb(ctx, p + 5, ctx->r[a1]);
    sb(ctx, p + 6, ctx->r[a2]);
    sh(ctx, p + 8, lhu(ctx, buffer_x + 2 * i));
    sh(ctx, p + 10, lhu(ctx, buffer_y + 2 * i));
    sh(ctx, p + 14, lw(ctx, height));
    charge(ctx, 22);
    u32 w = lw(ctx, width);
    if (lbu(ctx, display_env + dp_rgb24) == 0) {
        sh(ctx, p + 12, w);
        charge(ctx, 3);
    } else {
        sh(ctx, p + 12, half_of(w * 3));
        charge(ctx, 8);
    }
    set(ctx, a0, lw(ctx, ctx->r[a3] + 16));
    set(ctx, a1, p);
    charge(ctx, 3);
    CALL(ot_link_packet, CHOSEN(0x8008b590));
    epilogue(ctx, gfx_sort_clear_frame);
    charge(ctx, 3);
}

// a0 = ordering-table entry, a1 = packet: the packet takes over the entry's
// link (keeping its length byte) and the entry links to the packet.
void ot_link_packet(CpuContext* ctx) {
    u32 entry = ctx->r[a0];
    u32 packet = ctx->r[a1];
    set(ctx, v0, lw(ctx, entry) & link_mask);
    set(ctx, v1, lw(ctx, packet) & ~link_mask);
    sw(ctx, packet, ctx->r[v0] | ctx->r[v1]);
    set(ctx, v0, lw(ctx, entry) & ~link_mask);
    sw(ctx, entry, ctx->r[v0] | (packet & link_mask));
    charge(ctx, 16);
}
