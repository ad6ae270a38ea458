#include "game/math/segment_cull.h"

#include "game/math/cast_words.h"
#include "game/math/gte_commands.h"
#include "game/math/gte_matrices.h"
#include "game/math/math_words.h"
#include "game/math/segment_box.h"

using namespace kit;

namespace {

constexpr u32 scratch = 0x1f800000;
constexpr u32 saved_t8 = scratch + 24, saved_a0 = scratch + 28, saved_a1 = scratch + 32, saved_ra = scratch + 36;
constexpr u32 rotation = scratch + 40;  // nine halfwords, read back as five words

void registers_save(CpuContext* ctx, u32 count) {
    for (u32 k = 0; k < count; k++) sw(ctx, scratch + 4 * k, ctx->r[s0 + k]);
}
void registers_restore(CpuContext* ctx, u32 count) {
    for (u32 k = 0; k < count; k++) set(ctx, Reg(s0 + k), lw(ctx, scratch + 4 * k));
}

// The MeshBlock of part `part` in the part table at `table`.
u32 mesh_of(CpuContext* ctx, u32 table, u32 part) { return lw(ctx, table + 4 * part); }

// The object's stamp is written: it is out of this cast.
void stamp(CpuContext* ctx, u32 o) {
    sh(ctx, o + cast::object_stamp, ctx->r[a3]);
    charge(ctx, 1);
}

// IR = the three registers from `first`; RT x IR; they take IR1-IR3 back.
void rotate_point(CpuContext* ctx, Reg first) {
    mtc2(ctx, first, gte_ir1);
    mtc2(ctx, Reg(first + 1), gte_ir2);
    mtc2(ctx, Reg(first + 2), gte_ir3);
    cop2(ctx, gtecmd::rt_ir);
    mfc2(ctx, first, gte_ir1);
    mfc2(ctx, Reg(first + 1), gte_ir2);
    mfc2(ctx, Reg(first + 2), gte_ir3);
}

// Turns the canonical segment (relative to the object) into the object's
// frame by the transpose of its rotation, then orders it again; t8, a0, a1
// and the return address wait in the scratchpad across the calls.
void segment_into_object(CpuContext* ctx, u32 o) {
    sw(ctx, saved_t8, ctx->r[t8]);
    sw(ctx, saved_a0, ctx->r[a0]);
    sw(ctx, saved_a1, ctx->r[a1]);
    sw(ctx, saved_ra, ctx->r[t9]);
    set(ctx, a0, o + 16);
    set(ctx, a1, rotation);
    charge(ctx, 7);
    CALL(render_mat_vec, CHOSEN(0x80084b00));
    set(ctx, a0, rotation);
    charge(ctx, 2);
    CALL(matrix_transpose_in_place, CHOSEN(0x80084b08));
    for (u32 k = 0; k < 5; k++) {
        set(ctx, Reg(t0 + k), lw(ctx, rotation + 4 * k));
        ctc2(ctx, Reg(t0 + k), gte_rt + k);
    }
    rotate_point(ctx, s0);
    rotate_point(ctx, s3);
    charge(ctx, 26);
    CALL(segment_order, CHOSEN(0x80084b74));
    set(ctx, t8, lw(ctx, saved_t8));
    set(ctx, a0, lw(ctx, saved_a0));
    set(ctx, t9, lw(ctx, saved_ra));
    set(ctx, a1, lw(ctx, saved_a1));
    charge(ctx, 4);
}

// lower = (scale x lower) >> 12 and likewise upper, per axis (low 32 bits of
// the product, arithmetic shift).
void box_scale(CpuContext* ctx, u32 o) {
    for (u32 k = 0; k < 3; k++) {
        const u32 s = lh(ctx, o + cast::scale + 2 * k);
        mult(ctx, s, ctx->r[t0 + k]);
        set(ctx, Reg(t0 + k), sra(ctx->lo, 12));
        mult(ctx, s, ctx->r[t3 + k]);
        set(ctx, Reg(t3 + k), sra(ctx->lo, 12));
    }
    charge(ctx, 21);
}

}  // namespace

// a0 = first object (not 0; links at +28), a2 = SegmentCast, a3 = stamp.
// Objects out of casts by their flags are stamped; an object already carrying
// the stamp is left alone; any other is stamped when the segment, brought
// into its frame (less its position, turned by the inverse of its rotation
// when it has one), cannot touch its mesh box (scaled when flag 0x200 is
// set). a1 = the model-set table; s0-s5 restored from the scratchpad.
void segment_cull_object_list(CpuContext* ctx) {
    set(ctx, t9, ctx->r[ra]);
    set(ctx, a1, mathw::model_sets);
    registers_save(ctx, 6);
    charge(ctx, 8);
    for (;;) {
        const u32 o = ctx->r[a0];
        const u32 flags = lhu(ctx, o + cast::cast_flags), part = lhu(ctx, o + cast::part_index);
        charge(ctx, 4);
        if ((flags & cast::flags_uncast) != 0) {
            stamp(ctx, o);
        } else if (lhu(ctx, o + cast::object_stamp) != (ctx->r[a3] & 0xffff)) {
            const u32 set_record = ctx->r[a1] + mathw::model_set_size * lbu(ctx, o + 27);
            set(ctx, t8, mesh_of(ctx, lw(ctx, set_record + 16), part));
            charge(ctx, 10);
            CALL(segment_order_load, CHOSEN(0x80084a54));
            constexpr Reg coordinate[6] = {s0, s1, s2, s3, s4, s5};
            for (u32 k = 0; k < 6; k++)
                set(ctx, coordinate[k], ctx->r[coordinate[k]] - sra(lw(ctx, o + 4 + 4 * (k % 3)), 12));
            const bool rotated = (lw(ctx, o + 16) | lhu(ctx, o + 20)) != 0;
            charge(ctx, 19);
            if (rotated) segment_into_object(ctx, o);
            set(ctx, t3, 0);
            set(ctx, t4, 0);
            set(ctx, t5, 0);
            charge(ctx, 4);
            CALL(box_load_mirrored, CHOSEN(0x80084bb8));
            charge(ctx, 2);
            if ((flags & cast::flags_scaled) != 0) box_scale(ctx, o);
            charge(ctx, 1);
            CALL(segment_box_test, CHOSEN(0x80084c1c));
            charge(ctx, 2);
            if (ctx->r[t0] == 0) stamp(ctx, o);
        }
        set(ctx, a0, lw(ctx, o + 28));
        charge(ctx, 3);
        if (ctx->r[a0] == 0) break;
        loop_edge(ctx);
    }
    registers_restore(ctx, 6);
    charge(ctx, 8);
}

// a0 = zero-terminated array of objects, a2 = SegmentCast, a3 = stamp. As the
// list form in world axes: each box is placed at the object's position,
// neither rotated nor scaled, and every object's mesh is looked up in the
// first object's part table. s0-s6 restored from the scratchpad.
void segment_cull_object_array(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0]));
    charge(ctx, 3);
    if (ctx->r[v0] == 0) return;
    set(ctx, t9, ctx->r[ra]);
    registers_save(ctx, 7);
    charge(ctx, 8);
    CALL(segment_order_load, CHOSEN(0x80084c8c));
    set(ctx, s6, lw(ctx, mathw::model_sets + 16 + mathw::model_set_size * lbu(ctx, ctx->r[v0] + 27)));
    charge(ctx, 6);
    for (;;) {
        const u32 o = ctx->r[v0];
        const u32 flags = lhu(ctx, o + cast::cast_flags), part = lhu(ctx, o + cast::part_index);
        charge(ctx, 4);
        if ((flags & cast::flags_uncast) != 0) {
            stamp(ctx, o);
        } else if (lhu(ctx, o + cast::object_stamp) != (ctx->r[a3] & 0xffff)) {
            for (u32 k = 0; k < 3; k++) set(ctx, Reg(t3 + k), sra(lw(ctx, o + 4 + 4 * k), 12));
            set(ctx, t8, mesh_of(ctx, ctx->r[s6], part));
            charge(ctx, 13);
            CALL(box_load_mirrored, CHOSEN(0x80084d00));
            charge(ctx, 1);
            CALL(segment_box_test, CHOSEN(0x80084d08));
            charge(ctx, 2);
            if (ctx->r[t0] == 0) stamp(ctx, o);
        }
        set(ctx, a0, ctx->r[a0] + 4);
        set(ctx, v0, lw(ctx, ctx->r[a0]));
        charge(ctx, 4);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    registers_restore(ctx, 7);
    charge(ctx, 9);
}
