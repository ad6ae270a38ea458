// The flame texture's life: created over an image, stepped once a frame
// (blurred upwards, seeded with hot spots along the bottom row, uploaded) and
// released.
#include "game/draw2d/flame_texture.h"
#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/models/resources.h"
#include "runtime/log.h"

using namespace kit;
using namespace flame;

FRAME_CHOSEN(flame_texture_create, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(flame_texture_release, 24, ra, 16);
FRAME_CHOSEN(flame_texture_update, 24, s0, 16, ra, 20);
FRAME_CHOSEN(flame_texture_seed, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

namespace {

// Words of the buffers lie at any byte address (LWL/LWR, SWL/SWR pairs).
u32 load_any(CpuContext* ctx, u32 addr) {
    if ((addr & 3) == 0) return lw(ctx, addr);
    return lwl(ctx, lwr(ctx, 0, addr), addr + 3);
}

void store_any(CpuContext* ctx, u32 addr, u32 v) {
    if ((addr & 3) == 0) return sw(ctx, addr, v);
    swr(ctx, v, addr);
    swl(ctx, v, addr + 3);
}

u32 current_buffer(CpuContext* ctx) { return lw(ctx, buffers + 4 * lbu(ctx, flip)); }

// The floor of the mean of the four diagonal neighbours of the pixel whose
// upper-left neighbour is byte k of the pair of words (lo, hi).
u32 mean_of(u64 up, u64 down, u32 k) {
    auto byte = [](u64 w, u32 i) { return u32(w >> (8 * i)) & 255; };
    return (byte(up, k) + byte(up, k + 2) + byte(down, k) + byte(down, k + 2)) >> 2;
}

}  // namespace

// v0 = 1 while a flame texture exists.
void flame_texture_active(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, buffers) != 0 ? 1 : 0);
    charge(ctx, 3);
}

// a0 = the image's id, a1 = width, a2 = height, a3 = intensity. v0 = 1 when
// one existed already (nothing changes), else 0. The image must be an 8-bit
// one: its texels, two a video-memory word, are what the flames replace.
// An id that names no loaded image makes no texture.
void flame_texture_create(CpuContext* ctx) {
    prologue(ctx, flame_texture_create_frame);
    set(ctx, v0, 1);
    charge(ctx, 9);
    if (lw(ctx, buffers) != 0) {
        epilogue(ctx, flame_texture_create_frame);
        charge(ctx, 8);
        return;
    }
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 5);
    CALL(resource_find, CHOSEN(0x8002e17c));
    if (ctx->r[v0] == 0) {
        log_line(log_gpu, "flame texture: image %08X is not loaded; no texture made", ctx->r[s0]);
        epilogue(ctx, flame_texture_create_frame);
        charge(ctx, 8);
        return;
    }
    u32 page = lhu(ctx, ctx->r[v0] + 6);
    u32 mode = (page >> 7) & 3;
    u32 x = (page & 0xf) * 64 + srl(lbu(ctx, ctx->r[v0]), 2 - mode);
    u32 y = ((page << 4) & 0x100) + lbu(ctx, ctx->r[v0] + 1);
    sh(ctx, rect, x);
    sh(ctx, rect + 4, (ctx->r[s1] & 0xffff) >> 1);
    sh(ctx, width, ctx->r[s1]);
    sh(ctx, rect + 6, ctx->r[s2]);
    sh(ctx, height, ctx->r[s2]);
    sb(ctx, intensity, ctx->r[s3]);
    sh(ctx, rect + 2, y);
    set(ctx, s0, (ctx->r[s1] & 0xffff) * (ctx->r[s2] & 0xffff));  // one buffer's bytes
    set(ctx, a0, ctx->r[s0] * 2);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 30);
    CALL(heap_alloc, CHOSEN(0x8002e254));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        sw(ctx, buffers, ctx->r[v0]);
        sw(ctx, buffers + 4, ctx->r[v0] + ctx->r[s0]);
        u32 w = lhu(ctx, width), h = lhu(ctx, height);
        for (u32 row = 0; s32(row) < s32(h); row++) {
            for (u32 col = 0; s32(col) < s32(w); col++) {
                sb(ctx, lw(ctx, buffers) + row * w + col, 0);
                sb(ctx, lw(ctx, buffers + 4) + row * w + col, 0);
            }
            charge(ctx, 12 * w + 6);
            loop_edge(ctx);
        }
        charge(ctx, 4);
    }
    set(ctx, v0, 0);
    epilogue(ctx, flame_texture_create_frame);
    charge(ctx, 8);
}

// The texture's block back to the heap; nothing when there is none.
void flame_texture_release(CpuContext* ctx) {
    prologue(ctx, flame_texture_release_frame);
    set(ctx, a0, lw(ctx, buffers));
    charge(ctx, 5);
    if (ctx->r[a0] != 0) {
        CALL(heap_free, CHOSEN(0x8002e2d4));
        sw(ctx, buffers, 0);
        sw(ctx, buffers + 4, 0);
        charge(ctx, 2);
    }
    epilogue(ctx, flame_texture_release_frame);
    charge(ctx, 3);
}

// One step: the other buffer becomes current; each inner row of it becomes
// the mean of its diagonal neighbours (four pixels a word, rows top down, in
// place), and the same row is also written one row higher into the other
// buffer; then hot spots along the bottom row and the upload.
void flame_texture_update(CpuContext* ctx) {
    prologue(ctx, flame_texture_update_frame);
    charge(ctx, 5);
    if (lw(ctx, buffers) == 0) {
        epilogue(ctx, flame_texture_update_frame);
        charge(ctx, 4);
        return;
    }
    u32 f = lbu(ctx, flip) == 0 ? 1 : 0;
    sb(ctx, flip, f);
    const u32 cur = lw(ctx, buffers + 4 * f);
    const u32 other = lw(ctx, buffers + 4 * (1 - f));
    set(ctx, s0, cur);
    const s32 w = s32(lhu(ctx, width));
    const s32 h = s32(lhu(ctx, height));
    charge(ctx, 14);
    for (s32 y = 1; y < h - 1; y++) {
        const u32 up = cur + u32(y - 1) * u32(w);
        const u32 row = up + u32(w);
        const u32 down = row + u32(w);
        const u32 moved = other + u32(y - 1) * u32(w);
        u32 up_word = load_any(ctx, up);
        u32 down_word = load_any(ctx, down);
        u32 carry = 0;
        charge(ctx, 12);
        for (s32 x0 = 0; x0 + 3 < w - 1; x0 += 4) {
            const u32 up_next = load_any(ctx, up + u32(x0) + 4);
            const u32 down_next = load_any(ctx, down + u32(x0) + 4);
            const u64 u = up_word | u64(up_next) << 32;
            const u64 d = down_word | u64(down_next) << 32;
            const u32 word = carry | mean_of(u, d, 0) << 8 | mean_of(u, d, 1) << 16 | mean_of(u, d, 2) << 24;
            store_any(ctx, row + u32(x0), word);
            store_any(ctx, moved + u32(x0), word);
            carry = mean_of(u, d, 3);
            up_word = up_next;
            down_word = down_next;
            charge(ctx, 46);
        }
        loop_edge(ctx);
    }
    set(ctx, a0, 4);
    charge(ctx, 2);
    CALL(flame_texture_seed, CHOSEN(0x8002e4a8));
    set(ctx, a0, rect);
    move(ctx, a1, s0);
    charge(ctx, 3);
    CALL(vram_upload, CHOSEN(0x8002e4b8));
    epilogue(ctx, flame_texture_update_frame);
    charge(ctx, 4);
}

// a0 = hot spots: the current buffer's bottom row cleared (whole words) and
// `a0` spots of three pixels, each one heat, in its middle half.
void flame_texture_seed(CpuContext* ctx) {
    prologue(ctx, flame_texture_seed_frame);
    move(ctx, s0, a0);
    const u32 w = lhu(ctx, width);
    set(ctx, s2, current_buffer(ctx) + (lhu(ctx, height) - 1) * w);  // the bottom row
    for (u32 i = 0; i < (w >> 2); i++) store_any(ctx, ctx->r[s2] + 4 * i, 0);
    set(ctx, s1, lbu(ctx, intensity) >> 1);
    move(ctx, a0, s1);
    charge(ctx, 18 + 4 * (w >> 2));
    CALL(random_next, CHOSEN(0x8002e55c));
    set(ctx, s1, ctx->r[s1] + ctx->r[v0]);  // the heat
    set(ctx, s3, 0);
    charge(ctx, 4);
    while (ctx->r[s3] < ctx->r[s0]) {
        set(ctx, a0, lhu(ctx, width) >> 1);
        charge(ctx, 4);
        CALL(random_next, CHOSEN(0x8002e580));
        u32 at = ctx->r[s2] + (lhu(ctx, width) >> 2) + ctx->r[v0];
        sb(ctx, at, ctx->r[s1]);
        sb(ctx, at + 1, ctx->r[s1]);
        sb(ctx, at - 1, ctx->r[s1]);
        set(ctx, s3, ctx->r[s3] + 1);
        charge(ctx, 11);
        loop_edge(ctx);
    }
    epilogue(ctx, flame_texture_seed_frame);
    charge(ctx, 8);
}
