// Free areas joined with their neighbours, and used areas given back.
#include "game/draw2d/vram_areas.h"

using namespace kit;
using namespace vram_areas;

FRAME_CHOSEN(vram_area_release, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(vram_free_areas_join, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, s5, 36, ra, 40);
FRAME_CHOSEN(vram_free_area_merge, 32, s0, 16, s1, 20, s2, 24, ra, 28);

namespace {

struct Area {
    u32 x, y, w, h;
};

Area area_at(CpuContext* ctx, u32 record) {
    return {lhu(ctx, record + rec_x), lhu(ctx, record + rec_y), lhu(ctx, record + rec_w),
            lhu(ctx, record + rec_h)};
}

}  // namespace

// a0 = x, a1 = y (signed halfwords): the used area there, if any, becomes a
// free area and is merged with its neighbours.
void vram_area_release(CpuContext* ctx) {
    prologue(ctx, vram_area_release_frame);
    set(ctx, s0, sext16(ctx->r[a0]));
    set(ctx, s1, sext16(ctx->r[a1]));
    set(ctx, s2, lw(ctx, used_list));
    charge(ctx, 10);
    for (;;) {
        charge(ctx, 8);
        if (ctx->r[s2] == 0) break;
        if (lhu(ctx, ctx->r[s2] + rec_x) == ctx->r[s0] && lhu(ctx, ctx->r[s2] + rec_y) == ctx->r[s1]) break;
        set(ctx, s2, lw(ctx, ctx->r[s2] + rec_next));
        loop_edge(ctx);
    }
    if (ctx->r[s2] != 0) {
        set(ctx, s3, lhu(ctx, ctx->r[s2] + rec_w) | lhu(ctx, ctx->r[s2] + rec_h) << 16);
        set(ctx, a0, used_list);
        move(ctx, a1, s2);
        charge(ctx, 6);
        CALL(vram_area_list_remove, CHOSEN(0x80068e30));
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        set(ctx, a2, ctx->r[s3] & 0xffff);
        set(ctx, a3, ctx->r[s3] >> 16);
        charge(ctx, 5);
        CALL(vram_free_area_add, CHOSEN(0x80068e48));
        move(ctx, a0, v0);
        charge(ctx, 2);
        CALL(vram_free_area_merge, CHOSEN(0x80068e54));
    }
    epilogue(ctx, vram_area_release_frame);
    charge(ctx, 7);
}

// a0, a1 = two free areas side by side (same row and height) or one above
// the other (same column and width): both are replaced by one free area, v0.
// Any other pair is left alone (v0 = 0).
void vram_free_areas_join(CpuContext* ctx) {
    prologue(ctx, vram_free_areas_join_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    Area a = area_at(ctx, ctx->r[s0]);
    Area b = area_at(ctx, ctx->r[s1]);
    bool joined = false;
    charge(ctx, 14);
    if (a.y == b.y) {
        charge(ctx, 8);
        if (a.x < b.x && a.x + a.w == b.x && a.h == b.h) {
            set(ctx, s2, a.x), set(ctx, s3, a.y), set(ctx, s4, a.w + b.w), set(ctx, s5, a.h);
            joined = true;
        } else if (b.x < a.x && b.x + b.w == a.x && a.h == b.h) {
            set(ctx, s2, b.x), set(ctx, s3, b.y), set(ctx, s4, a.w + b.w), set(ctx, s5, a.h);
            joined = true;
        }
    } else if (a.x == b.x) {
        charge(ctx, 8);
        if (a.y < b.y && a.y + a.h == b.y && a.w == b.w) {
            set(ctx, s2, a.x), set(ctx, s3, a.y), set(ctx, s4, a.w), set(ctx, s5, a.h + b.h);
            joined = true;
        } else if (b.y < a.y && b.y + b.h == a.y && a.w == b.w) {
            set(ctx, s2, b.x), set(ctx, s3, b.y), set(ctx, s4, a.w), set(ctx, s5, a.h + b.h);
            joined = true;
        }
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
    if (joined) {
        set(ctx, a0, free_list);
        move(ctx, a1, s0);
        charge(ctx, 5);
        CALL(vram_area_list_remove, CHOSEN(0x80069040));
        set(ctx, a0, free_list);
        move(ctx, a1, s1);
        charge(ctx, 3);
        CALL(vram_area_list_remove, CHOSEN(0x8006904c));
        move(ctx, a0, s2);
        move(ctx, a1, s3);
        move(ctx, a2, s4);
        move(ctx, a3, s5);
        charge(ctx, 5);
        CALL(vram_free_area_add, CHOSEN(0x80069060));
    }
    epilogue(ctx, vram_free_areas_join_frame);
    charge(ctx, 10);
}

// a0 = a free area: joined with any free neighbour of the same row and
// height, or of the same column and width within its 256-line half, again
// and again. v0 = 1 when it joined at least once.
void vram_free_area_merge(CpuContext* ctx) {
    prologue(ctx, vram_free_area_merge_frame);
    move(ctx, s0, a0);
    set(ctx, s1, 0);
    charge(ctx, 6);
    for (;;) {
        set(ctx, s2, lw(ctx, free_list));
        charge(ctx, 2);
        bool join = false;
        for (; ctx->r[s2] != 0; set(ctx, s2, lw(ctx, ctx->r[s2] + rec_next))) {
            Area f = area_at(ctx, ctx->r[s2]);
            Area n = area_at(ctx, ctx->r[s0]);
            charge(ctx, 12);
            loop_edge(ctx);
            if (f.y == n.y && f.h == n.h) {
                join = f.x + f.w == n.x || n.x + n.w == f.x;
            } else if (f.x == n.x && f.w == n.w && (f.y & 256) == (n.y & 256)) {
                join = f.y + f.h == n.y || n.y + n.h == f.y;
            }
            if (join) break;
        }
        if (!join) break;
        move(ctx, a0, s2);
        move(ctx, a1, s0);
        charge(ctx, 3);
        CALL(vram_free_areas_join, CHOSEN(0x80069174));
        move(ctx, s0, v0);
        set(ctx, s1, 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    move(ctx, v0, s1);
    epilogue(ctx, vram_free_area_merge_frame);
    charge(ctx, 6);
}
