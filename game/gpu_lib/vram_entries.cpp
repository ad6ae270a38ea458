#include "game/gpu_lib/vram_entries.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/gpu_lib/prim_helpers.h"

using namespace kit;
using namespace gpulib;

namespace {

// The frame of the queueing entries: ra and s0-s3 for the arguments.
void entry_enter(CpuContext* ctx, const Frame& frame) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
}

void entry_leave(CpuContext* ctx, const Frame& frame) {
    epilogue(ctx, frame);
    charge(ctx, 8);
}

void rect_check(CpuContext* ctx, u32 name, u32 ret) {
    set(ctx, a0, name);
    move(ctx, a1, s0);
    charge(ctx, 3);
    CALL(vram_rect_check, ret);
}

// Driver slot 2 with a0 = the operation in slot `op_slot`, a1 = the
// rectangle (s0), a2 = 8 (the queue copies it), a3 = `extra`.
void queue_rect_op(CpuContext* ctx, u32 op_slot, u32 extra, u32 ret) {
    set(ctx, a0, driver_op(ctx, op_slot));
    move(ctx, a1, s0);
    set(ctx, a2, 8);
    set(ctx, a3, extra);
    charge(ctx, 6);
    driver_call(ctx, slot_queue_add, ret);
}

void fill(CpuContext* ctx, const Frame& frame, u32 name, u32 display_bit, u32 check_ret, u32 queue_ret) {
    entry_enter(ctx, frame);
    rect_check(ctx, name, check_ret);
    u32 colour = (ctx->r[s1] & 0xff) | ((ctx->r[s2] << 8) & 0xffff) | ((ctx->r[s3] & 0xff) << 16) | display_bit;
    charge(ctx, 8);
    queue_rect_op(ctx, slot_fill, colour, queue_ret);
    entry_leave(ctx, frame);
}

// The palette uploads: {x, y, width, 1} in the frame, then the palette id.
void clut_upload(CpuContext* ctx, const Frame& frame, u32 width, u32 upload_ret, u32 make_ret) {
    prologue(ctx, frame);
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    u32 rect = ctx->r[sp] + 16;
    sh(ctx, rect + 0, ctx->r[a1]);
    sh(ctx, rect + 2, ctx->r[a2]);
    sh(ctx, rect + 4, width);
    sh(ctx, rect + 6, 1);
    move(ctx, a1, a0);
    set(ctx, a0, rect);
    charge(ctx, 14);
    CALL(vram_upload, upload_ret);
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    charge(ctx, 2);
    CALL(clut_make, make_ret);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

FRAME_CHOSEN(vram_rect_check, 32, ra, 28, s1, 24, s0, 20);

// a0 = name text, a1 = rectangle. Only reports, through the trace print: at
// trace level 1 a rectangle outside the video-memory limits or without
// area, at level 2 every rectangle. Changes nothing.
void vram_rect_check(CpuContext* ctx) {
    prologue(ctx, vram_rect_check_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    u32 level = lbu(ctx, trace_level);
    charge(ctx, 8);
    u32 heading = 0;
    if (level == 1) {
        s32 x = s32(lh(ctx, ctx->r[s1]));
        s32 y = s32(lh(ctx, ctx->r[s1] + 2));
        s32 w = s32(lh(ctx, ctx->r[s1] + 4));
        s32 h = s32(lh(ctx, ctx->r[s1] + 6));
        s32 wl = s32(lh(ctx, vram_width_limit));
        s32 hl = s32(lh(ctx, vram_height_limit));
        bool bad = wl < w || wl < x + w || hl < y || hl < y + h || w <= 0 || x < 0 || y < 0 || h <= 0;
        charge(ctx, 34);
        if (bad) heading = text_bad_rect;
    } else if (level == 2) {
        heading = text_rect;
        charge(ctx, 3);
    } else {
        charge(ctx, 3);
    }
    if (heading != 0) {
        set(ctx, a0, heading);
        move(ctx, a1, s0);
        u32 fn = lw(ctx, trace_print);
        charge(ctx, 5);
        call_reg(ctx, fn, CHOSEN(0x80088438));
        set(ctx, a0, text_rect_values);
        set(ctx, a1, lh(ctx, ctx->r[s1]));
        set(ctx, a2, lh(ctx, ctx->r[s1] + 2));
        set(ctx, a3, lh(ctx, ctx->r[s1] + 4));
        sw(ctx, ctx->r[sp] + 16, lh(ctx, ctx->r[s1] + 6));
        fn = lw(ctx, trace_print);
        charge(ctx, 11);
        call_reg(ctx, fn, CHOSEN(0x80088464));
    }
    epilogue(ctx, vram_rect_check_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(vram_fill_rect, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1-a3 = red, green, blue: the fill queued with a copy of
// the rectangle. Returns the queue's result.
void vram_fill_rect(CpuContext* ctx) {
    fill(ctx, vram_fill_rect_frame, text_fill, 0, CHOSEN_CALL(vram_rect_check, 0x800884a8), CHOSEN_REG(0x800884e8));
}

FRAME_CHOSEN(vram_fill_rect_display, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// As vram_fill_rect, allowed to draw into the displayed area.
void vram_fill_rect_display(CpuContext* ctx) {
    fill(ctx, vram_fill_rect_display_frame, text_fill_display, 0x80000000, CHOSEN_CALL(vram_rect_check, 0x80088538),
         CHOSEN_REG(0x8008857c));
}

FRAME_CHOSEN(vram_upload, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = 16-bit pixels, which must stay in place until the
// queued upload has run. Returns the queue's result.
void vram_upload(CpuContext* ctx) {
    entry_enter(ctx, vram_upload_frame);
    rect_check(ctx, text_upload, CHOSEN_CALL(vram_rect_check, 0x800885c4));
    queue_rect_op(ctx, slot_upload, ctx->r[s1], CHOSEN_REG(0x800885e4));
    entry_leave(ctx, vram_upload_frame);
}

FRAME_CHOSEN(vram_download, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = RAM buffer. Returns the queue's result.
void vram_download(CpuContext* ctx) {
    entry_enter(ctx, vram_download_frame);
    rect_check(ctx, text_download, CHOSEN_CALL(vram_rect_check, 0x80088624));
    queue_rect_op(ctx, slot_download, ctx->r[s1], CHOSEN_REG(0x80088644));
    entry_leave(ctx, vram_download_frame);
}

FRAME_CHOSEN(vram_move, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = source rectangle, a1, a2 = destination x, y: the copy packet filled
// and queued as a list whose five words the queue copies. -1 for a width or
// height of 0; otherwise the queue's result.
void vram_move(CpuContext* ctx) {
    entry_enter(ctx, vram_move_frame);
    rect_check(ctx, text_move, CHOSEN_CALL(vram_rect_check, 0x80088684));
    charge(ctx, 6);
    if (lh(ctx, ctx->r[s0] + 4) == 0 || lh(ctx, ctx->r[s0] + 6) == 0) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 1);
    } else {
        sw(ctx, vram_copy_packet + 8, lw(ctx, ctx->r[s0]));
        sw(ctx, vram_copy_packet + 12, (ctx->r[s2] << 16) | (ctx->r[s1] & 0xffff));
        sw(ctx, vram_copy_packet + 16, lw(ctx, ctx->r[s0] + 4));
        set(ctx, a0, driver_op(ctx, slot_list_dma));
        set(ctx, a1, vram_copy_packet);
        set(ctx, a2, 20);
        set(ctx, a3, 0);
        charge(ctx, 16);
        driver_call(ctx, slot_queue_add, CHOSEN_REG(0x800886fc));
    }
    entry_leave(ctx, vram_move_frame);
}

FRAME_CHOSEN(vram_upload_texture, 48, ra, 40, s3, 36, s2, 32, s1, 28, s0, 24);

// a0 = pixels, a1 = colour mode (0 4-bit, 1 8-bit, 2 15-bit), a2 =
// semi-transparency mode, a3 = x; stack: y, width in pixels, height. Uploads
// the texture and returns its texture-page word. Another colour mode leaves
// the rectangle's width as the frame held it.
void vram_upload_texture(CpuContext* ctx) {
    prologue(ctx, vram_upload_texture_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    u32 rect = ctx->r[sp] + 16;
    u32 args = arg_slot(ctx, vram_upload_texture_frame, 4);
    sh(ctx, rect + 0, ctx->r[a3]);
    sh(ctx, rect + 2, lw(ctx, args));
    sh(ctx, rect + 6, lw(ctx, args + 8));
    s32 width = s32(lw(ctx, args + 4));
    charge(ctx, 20);
    switch (ctx->r[s1]) {
        case 0: sh(ctx, rect + 4, u32(width / 4)); charge(ctx, 6); break;
        case 1: sh(ctx, rect + 4, u32(width / 2)); charge(ctx, 6); break;
        case 2: sh(ctx, rect + 4, u32(width)); charge(ctx, 4); break;
        default: charge(ctx, 4); break;
    }
    set(ctx, a0, rect);
    move(ctx, a1, s0);
    charge(ctx, 2);
    CALL(vram_upload, CHOSEN(0x80087d54));
    move(ctx, a0, s1);
    move(ctx, a1, s2);
    move(ctx, a2, s3);
    set(ctx, a3, lw(ctx, arg_slot(ctx, vram_upload_texture_frame, 4)));
    charge(ctx, 5);
    CALL(tpage_make, CHOSEN(0x80087d6c));
    epilogue(ctx, vram_upload_texture_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(vram_upload_clut256, 40, ra, 32, s1, 28, s0, 24);

// a0 = palette, a1 = x, a2 = y: 256 entries uploaded; returns the palette id.
void vram_upload_clut256(CpuContext* ctx) {
    clut_upload(ctx, vram_upload_clut256_frame, 256, CHOSEN_CALL(vram_upload, 0x80087dd0),
                CHOSEN_CALL(clut_make, 0x80087ddc));
}

FRAME_CHOSEN(vram_upload_clut16, 40, ra, 32, s1, 28, s0, 24);

// a0 = palette, a1 = x, a2 = y: 16 entries uploaded; returns the palette id.
void vram_upload_clut16(CpuContext* ctx) {
    clut_upload(ctx, vram_upload_clut16_frame, 16, CHOSEN_CALL(vram_upload, 0x80087e34),
                CHOSEN_CALL(clut_make, 0x80087e40));
}
