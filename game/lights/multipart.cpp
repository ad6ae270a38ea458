#include "game/lights/multipart.h"

#include "game/engine/heap.h"
#include "game/lights/rgb_darken.h"
#include "game/object_core/lobj_core.h"
#include "runtime/log.h"

using namespace kit;
namespace mp = multipart;

FRAME_CHOSEN(multipart_base_init, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(multipart_base_init8, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(multipart_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(multipart_centre_darken, 24, ra, 16);
FRAME_CHOSEN(multipart_inner_darken, 32, s0, 16, s1, 20, s2, 24, ra, 28);

namespace {

u32 bgr(u32 red, u32 green, u32 blue) { return (blue & 0xff) << 16 | (green << 8 & 0xffff) | (red & 0xff); }

// The block entry of spoke c on ring `ring` (-1 the inner ring).
u32 entry(CpuContext* ctx, u32 o, s32 ring, u32 c) {
    if (ring < 0) return lw(ctx, o + mp::inner) + 8 * c;
    return lw(ctx, o + mp::outer) + 8 * (u32(ring) * lw(ctx, o + mp::columns) + c);
}

// An index the figure does not have writes nothing: the block has no entry
// for it.
bool index_outside(CpuContext* ctx, u32 o, u32 index, u32 field, const char* what) {
    const u32 count = lw(ctx, o + field);
    charge(ctx, 3);
    if (index < count) return false;
    log_line(log_core, "multi-part object %08X: %s %u outside its %u; nothing set", o, what, index, count);
    return true;
}

}  // namespace

// a0 = cleared block, a1 = half the spokes, a2 = outer rings: the base
// light object, columns 2 x a1, the angle step 4096 / columns (unsigned, the
// machine's quotient for 0), one block for (rows + 1) x columns entries with
// the outer rings' colour words 0x3a000000, linked on list 0x800ff450.
void multipart_base_init(CpuContext* ctx) {
    prologue(ctx, multipart_base_init_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 8);
    CALL(lobj_base_init, CHOSEN(0x800345c0));
    const u32 o = ctx->r[s0];
    set(ctx, v1, ctx->r[s1] << 1);
    sw(ctx, o + mp::columns, ctx->r[v1]);
    divu(ctx, 4096, ctx->r[v1]);
    sw(ctx, o + 68, mp::class_record);
    sw(ctx, o + mp::rows, ctx->r[s2]);
    sh(ctx, o + mp::angle_step, ctx->lo);
    set(ctx, a0, (ctx->r[s2] * ctx->r[v1] + ctx->r[v1]) * 8);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 16);
    CALL(heap_alloc, CHOSEN(0x80034620));
    sw(ctx, o + mp::inner, ctx->r[v0]);
    sw(ctx, o + mp::outer, ctx->r[v0] + lw(ctx, o + mp::columns) * 8);
    set(ctx, v1, 0);
    charge(ctx, 6);
    while (ctx->r[v1] < lw(ctx, o + mp::rows) * lw(ctx, o + mp::columns)) {
        sw(ctx, lw(ctx, o + mp::outer) + 8 * ctx->r[v1] + 4, mp::ring_code);
        set(ctx, v1, ctx->r[v1] + 1);
        charge(ctx, 11);
        loop_edge(ctx);
    }
    sw(ctx, o + mp::centre, mp::centre_code);
    sw(ctx, o + mp::spoke_mask, 0xffffffff);
    move(ctx, a0, s0);
    set(ctx, a1, mp::list);
    charge(ctx, 8);
    CALL(lobj_link, CHOSEN(0x80034690));
    move(ctx, v0, s0);
    epilogue(ctx, multipart_base_init_frame);
    charge(ctx, 7);
}

// a0 = cleared block, a1 = position, a2 = inner distance, a3 = outer
// distance, stack words 5-7 the centre colour, 8-10 the inner colour: eight
// spokes and one outer ring of black.
void multipart_base_init8(CpuContext* ctx) {
    prologue(ctx, multipart_base_init8_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    sw(ctx, arg_slot(ctx, multipart_base_init8_frame, 3), ctx->r[a3]);
    charge(ctx, 9);
    CALL(lobj_base_init, CHOSEN(0x800346d0));
    const u32 o = ctx->r[s0];
    sw(ctx, o + 68, mp::class_record);
    sw(ctx, o + mp::columns, 8);
    sh(ctx, o + mp::angle_step, 512);
    sw(ctx, o + mp::rows, 1);
    set(ctx, a0, 128);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 12);
    CALL(heap_alloc, CHOSEN(0x80034710));
    sw(ctx, o + mp::inner, ctx->r[v0]);
    sw(ctx, o + mp::outer, ctx->r[v0] + 64);
    move(ctx, a0, s0);
    set(ctx, a1, mp::list);
    charge(ctx, 6);
    CALL(lobj_link, CHOSEN(0x8003472c));
    for (u32 k = 0; k < 3; k++) sw(ctx, o + 24 + 4 * k, lw(ctx, ctx->r[s1] + 4 * k));
    charge(ctx, 7);
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, -1, c), ctx->r[s2]);
        charge(ctx, 7);
        loop_edge(ctx);
    }
    auto arg = [&](u32 n) { return lw(ctx, arg_slot(ctx, multipart_base_init8_frame, n)) & 0xff; };
    sw(ctx, o + mp::centre, mp::centre_code + (arg(6) << 16) + (arg(5) << 8) + arg(4));
    const u32 inner_colour = (arg(9) << 16) | (arg(8) << 8) | arg(7);
    charge(ctx, 16);
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, -1, c) + 4, inner_colour);
        charge(ctx, 7);
        loop_edge(ctx);
    }
    const u32 outer_distance = lw(ctx, arg_slot(ctx, multipart_base_init8_frame, 3));
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, 0, c), outer_distance);
        sw(ctx, entry(ctx, o, 0, c) + 4, mp::ring_code);
        charge(ctx, 9);
        loop_edge(ctx);
    }
    sw(ctx, o + mp::spoke_mask, 0xffffffff);
    move(ctx, v0, s0);
    epilogue(ctx, multipart_base_init8_frame);
    charge(ctx, 8);
}

// a0 = object, a1 = flags: the block freed, the object unlinked and its
// base destroyed; the object itself freed when bit 0 is set.
void multipart_destroy(CpuContext* ctx) {
    prologue(ctx, multipart_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, mp::class_record);
    set(ctx, a0, lw(ctx, ctx->r[s0] + mp::inner));
    charge(ctx, 9);
    CALL(heap_free, CHOSEN(0x800348cc));
    move(ctx, a0, s0);
    set(ctx, a1, mp::list);
    charge(ctx, 3);
    CALL(lobj_unlink, CHOSEN(0x800348d8));
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(lobj_base_destroy, CHOSEN(0x800348e4));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(lobj_free, CHOSEN(0x800348f4));
    }
    epilogue(ctx, multipart_destroy_frame);
    charge(ctx, 5);
}

namespace {

// The inner distances of spokes first, first + 2, ... below the spoke count.
void inner_distances(CpuContext* ctx, u32 first, u32 stride) {
    const u32 o = ctx->r[a0];
    set(ctx, v1, first);
    charge(ctx, 3);
    while (ctx->r[v1] < lw(ctx, o + mp::columns)) {
        sw(ctx, entry(ctx, o, -1, ctx->r[v1]), ctx->r[a1]);
        set(ctx, v1, ctx->r[v1] + stride);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

}  // namespace

// a0 = object, a1 = distance: inner entries 1, 3, 5, ...
void multipart_points_set_odd(CpuContext* ctx) { inner_distances(ctx, 1, 2); }

// a0 = object, a1 = distance: inner entries 0, 2, 4, ...
void multipart_points_set_even(CpuContext* ctx) { inner_distances(ctx, 0, 2); }

// a0 = object, a1 = distance: every inner entry.
void multipart_points_set_all(CpuContext* ctx) { inner_distances(ctx, 0, 1); }

// a0 = object, a1 = outer ring, a2 = distance: every entry of that ring.
void multipart_row_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0], ring = ctx->r[a1];
    if (index_outside(ctx, o, ring, mp::rows, "ring")) return;
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, s32(ring), c), ctx->r[a2]);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    charge(ctx, 4);
}

// a0 = object, a1-a3 = red, green, blue: the centre word with code 0x32.
void multipart_code_colour_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + mp::centre, mp::centre_code | bgr(ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    charge(ctx, 11);
}

// a0 = object, a1-a3 = red, green, blue: every inner colour word, top byte 0.
void multipart_colour_set_all(CpuContext* ctx) {
    const u32 o = ctx->r[a0], colour = bgr(ctx->r[a1], ctx->r[a2], ctx->r[a3]);
    charge(ctx, 8);
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, -1, c) + 4, colour);
        charge(ctx, 7);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = object, a1 = outer ring, a2 red, a3 green, stack word 5 blue: every
// colour word of that ring, code 0x3a.
void multipart_row_colour_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0], ring = ctx->r[a1];
    if (index_outside(ctx, o, ring, mp::rows, "ring")) return;
    const u32 colour = mp::ring_code | bgr(ctx->r[a2], ctx->r[a3], lw(ctx, ctx->r[sp] + 16));
    charge(ctx, 10);
    for (u32 c = 0; c < lw(ctx, o + mp::columns); c++) {
        sw(ctx, entry(ctx, o, s32(ring), c) + 4, colour);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = object, a1 = spoke, a2 red, a3 green, stack word 5 blue: that spoke's
// inner entry and its entry on every outer ring, code 0x3a on each.
void multipart_column_colour_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0], spoke = ctx->r[a1];
    if (index_outside(ctx, o, spoke, mp::columns, "spoke")) return;
    const u32 colour = mp::ring_code | bgr(ctx->r[a2], ctx->r[a3], lw(ctx, ctx->r[sp] + 16));
    sw(ctx, entry(ctx, o, -1, spoke) + 4, colour);
    charge(ctx, 14);
    for (u32 r = 0; r < lw(ctx, o + mp::rows); r++) {
        sw(ctx, entry(ctx, o, s32(r), spoke) + 4, colour);
        charge(ctx, 9);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = object, a1 = amount: the centre colour darkened, its code kept.
void multipart_centre_darken(CpuContext* ctx) {
    prologue(ctx, multipart_centre_darken_frame);
    set(ctx, a0, ctx->r[a0] + mp::centre);
    charge(ctx, 3);
    CALL(rgb_darken, CHOSEN(0x80034b8c));
    epilogue(ctx, multipart_centre_darken_frame);
    charge(ctx, 3);
}

// a0 = object, a1 = amount: every inner colour word darkened.
void multipart_inner_darken(CpuContext* ctx) {
    prologue(ctx, multipart_inner_darken_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, 0);
    charge(ctx, 7);
    while (ctx->r[s2] < lw(ctx, ctx->r[s0] + mp::columns)) {
        set(ctx, a0, entry(ctx, ctx->r[s0], -1, ctx->r[s2]) + 4);
        move(ctx, a1, s1);
        charge(ctx, 6);
        CALL(rgb_darken, CHOSEN(0x80034bdc));
        set(ctx, s2, ctx->r[s2] + 1);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    epilogue(ctx, multipart_inner_darken_frame);
    charge(ctx, 6);
}
