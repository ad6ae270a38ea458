#include "game/camera/camera_move.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/quat_slerp.h"
#include "game/camera/quaternions.h"
#include "game/camera/vec3_copy.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/math/direction.h"
#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"

using namespace kit;
using camera_code::vec3_copy;
using vector_forms::mul;

// Records in the frame: the vector handed to the matrix at +16, the matrix
// at +32, the goal offset O, the rear vector R and the side vectors S and -S,
// the segment-cast record at +128, the probes' turn and turned quaternions,
// the old position, the movement, four angle triples, and the focus turn's
// quaternions with the copy of the current orientation.
FRAME_CHOSEN(camera_move, 480, s0, 448, s1, 452, s2, 456, s3, 460, s4, 464, s5, 468, s6, 472, ra, 476);

namespace {

constexpr u32 in_vector = 16, matrix = 32, goal_offset = 64, rear = 80, side = 96, side_back = 112;
constexpr u32 record = 128, turn = 272, turned = 288, old_position = 304, movement = 320;
constexpr u32 eye_from_pivot = 336, eye_from_target = 344, pivot_from_eye = 352, target_from_eye = 360;
constexpr u32 turn_y = 368, turned_y = 384, turn_x = 400, turned_xy = 416, current_copy = 432;
constexpr u32 blend = 1023;  // a quarter of the way, nearly

// Where one probe's two casts return.
struct CastSites {
    u32 cast, objects;
};

// Where a side probe's four calls return.
struct SideSites {
    CastSites casts;
    u32 angle, mul;
};

void vector_put(CpuContext* ctx, u32 at, u32 x, u32 y, u32 z) {
    sw(ctx, at, x);
    sw(ctx, at + 4, y);
    sw(ctx, at + 8, z);
}

// a0 = the frame's matrix, a1 = its input vector, a2 = `out`, for
// matrix_apply_long: (matrix x vector) / 4096.
void apply_arguments(CpuContext* ctx, u32 out) {
    set(ctx, a0, ctx->r[sp] + matrix);
    set(ctx, a1, ctx->r[sp] + in_vector);
    set(ctx, a2, ctx->r[sp] + out);
}

// Casts the segment from the pivot to (pivot.x + scale v.x, pivot.y, pivot.z
// + scale v.z) with the record in the frame: the world, then the objects with
// the camera's cast flag set. No hit: v0 = 0. A hit: v0 = 1 and v1 = k =
// (f x f) >> 12, f = ((L - N) << 12) / L the part of the segment beyond the
// hit (a length of 0 counted as 1, also in the record).
void probe(CpuContext* ctx, u32 v, u32 scale, const CastSites& sites) {
    const u32 c = ctx->r[s0], r = ctx->r[sp] + record;
    const u32 px = lw(ctx, c + cam::pivot), py = lw(ctx, c + cam::pivot + 4), pz = lw(ctx, c + cam::pivot + 8);
    vector_put(ctx, r + cast::start, px, py, pz);
    vector_put(ctx, r + cast::end, px + mul(ctx, lw(ctx, v), scale), py, pz + mul(ctx, lw(ctx, v + 8), scale));
    set(ctx, a0, r);
    charge(ctx, 18);
    call(ctx, world_segment_cast_addr, world_segment_cast, sites.cast);
    sb(ctx, ctx->r[sp] + record + cast::report_special, 0);
    set(ctx, v0, 1);
    sw(ctx, camw::cast_flag, ctx->r[v0]);
    set(ctx, a0, ctx->r[sp] + record);
    set(ctx, a1, 1);
    charge(ctx, 6);
    call(ctx, segment_cast_objects_addr, segment_cast_objects, sites.objects);
    sw(ctx, camw::cast_flag, 0);
    const u32 hit_record = ctx->r[sp] + record;
    charge(ctx, 4);
    if (lw(ctx, hit_record + cast::hit_object) == 0) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    u32 length = lw(ctx, hit_record + cast::length);
    if (length == 0) {
        length = 1;
        sw(ctx, hit_record + cast::length, length);
        charge(ctx, 2);
    }
    div(ctx, sll(length - lw(ctx, hit_record + cast::nearest), 12), length);
    const u32 f = ctx->lo;
    set(ctx, v1, sra(mul(ctx, f, f), 12));
    set(ctx, v0, 1);
    charge(ctx, 14);
}

// A side probe toward the vector at `v` (S, or -S): on a hit the goal turns
// about y by (k x G1) >> 12, negated for -S, as Qg (x) Qr in place.
void side_probe(CpuContext* ctx, u32 v, bool back, const SideSites& sites) {
    probe(ctx, v, 1, sites.casts);
    if (ctx->r[v0] == 0) return;
    const u32 c = ctx->r[s0];
    const u32 a = sra(mul(ctx, ctx->r[v1], lh(ctx, c + cam::side_probe_gain)), 12);
    set(ctx, a0, ctx->r[sp] + turn);
    set(ctx, a1, u32(s32(s16(back ? 0u - a : a))));
    charge(ctx, 8);
    call(ctx, quat_from_angle_y_addr, quat_from_angle_y, sites.angle);
    set(ctx, a0, ctx->r[s0] + cam::goal);
    set(ctx, a1, ctx->r[sp] + turn);
    set(ctx, a2, ctx->r[s0] + cam::goal);
    charge(ctx, 4);
    call(ctx, quat_mul_addr, quat_mul, sites.mul);
}

// (a & 0xfff) - (b & 0xfff) folded once into -2048..2048.
u32 heading_difference(u32 a, u32 b) {
    s32 d = s32(a & 0xfff) - s32(b & 0xfff);
    if (d > 2048) d -= 4096;
    if (d < -2048) d += 4096;
    return u32(d);
}

}  // namespace

// a0 = camera; no result. The pivot F, the goal Qg, the current orientation
// Qc and the distance d: the goal offset O = Mg (0, 0, -(d << 12)); the rear
// vector R = (O.x, 0, O.z) for the rear length -1, Mg (0, 0, -(L2 << 12)) for
// a positive one, none otherwise; the side vector S = Mg (-(L << 12), 0, 0)
// with L = d for the side length -1 or L1 when positive, none otherwise. The
// unchecked eye F + O goes to the last-eye words. Side probes toward S and
// -S and the rear probe to twice R turn the goal; Qc is blended from its copy
// toward the goal by 1023; the eye = F + Qc's offset and the movement = new
// eye - old eye. With a focus target that the camera looks at instead of its
// followed object, Qc (kept in +476) is turned about y by the change of
// heading seen from the target and about x by the pitch between pivot and
// target, and blended toward that by 1023. The camera waits in s0, d in s1,
// the side and rear switches in s2 and s3, the focus target in s4 and the
// focus turn's angles in s5 and s6.
void camera_move(CpuContext* ctx) {
    prologue(ctx, camera_move_frame);
    move(ctx, s0, a0);
    {
        const u32 c = ctx->r[s0], frame = ctx->r[sp];
        vec3_copy(ctx, c + cam::position, frame + old_position);
        for (u32 i = 0; i < 16; i += 4) sw(ctx, c + cam::previous + i, lw(ctx, c + cam::orientation + i));
        set(ctx, s1, lw(ctx, camw::camera_distance));
        set(ctx, a0, c + cam::goal);
        set(ctx, a1, frame + matrix);
        charge(ctx, 24);
    }
    CALL(quat_to_matrix, CHOSEN(0x800777a0));
    vector_put(ctx, ctx->r[sp] + in_vector, 0, 0, 0u - sll(ctx->r[s1], 12));
    apply_arguments(ctx, goal_offset);
    charge(ctx, 9);
    CALL(geom_apply_matrix_long, CHOSEN(0x800777c8));

    // The rear vector.
    {
        const u32 rear_length = lw(ctx, ctx->r[s0] + cam::rear_probe_length);
        set(ctx, s3, 0);
        charge(ctx, 4);
        if (rear_length == 0xffffffffu) {
            const u32 o = ctx->r[sp] + goal_offset;
            vector_put(ctx, ctx->r[sp] + rear, lw(ctx, o), 0, lw(ctx, o + 8));
            set(ctx, s3, 1);
            charge(ctx, 7);
        } else if (s32(rear_length) > 0) {
            vector_put(ctx, ctx->r[sp] + in_vector, 0, 0, 0u - sll(rear_length, 12));
            apply_arguments(ctx, rear);
            set(ctx, s3, 1);
            charge(ctx, 10);
            CALL(geom_apply_matrix_long, CHOSEN(0x80077820));
        }
    }
    // The side vectors.
    {
        const u32 side_length = lw(ctx, ctx->r[s0] + cam::side_probe_length);
        set(ctx, s2, 0);
        charge(ctx, 4);
        if (side_length == 0xffffffffu || s32(side_length) > 0) {
            const u32 l = side_length == 0xffffffffu ? ctx->r[s1] : side_length;
            vector_put(ctx, ctx->r[sp] + in_vector, 0u - sll(l, 12), 0, 0);
            apply_arguments(ctx, side);
            set(ctx, s2, 1);
            charge(ctx, 12);
            CALL(geom_apply_matrix_long, CHOSEN(0x80077878));
            const u32 s = ctx->r[sp] + side, back = ctx->r[sp] + side_back;
            for (u32 i = 0; i < 12; i += 4) sw(ctx, back + i, 0u - lw(ctx, s + i));
            charge(ctx, 9);
        }
    }
    // The unchecked eye.
    {
        const u32 c = ctx->r[s0], o = ctx->r[sp] + goal_offset;
        for (u32 i = 0; i < 12; i += 4) sw(ctx, camw::last_eye + i, lw(ctx, c + cam::pivot + i) + lw(ctx, o + i));
        charge(ctx, 12);
    }
    if (ctx->r[s2] != 0) {
        side_probe(ctx, ctx->r[sp] + side, false,
                   {{CHOSEN_CALL(world_segment_cast, 0x80077940), CHOSEN_CALL(segment_cast_objects, 0x80077968)},
                    CHOSEN_CALL(quat_from_angle_y, 0x800779d0), CHOSEN_CALL(quat_mul, 0x800779e8)});
        side_probe(ctx, ctx->r[sp] + side_back, true,
                   {{CHOSEN_CALL(world_segment_cast, 0x80077a40), CHOSEN_CALL(segment_cast_objects, 0x80077a68)},
                    CHOSEN_CALL(quat_from_angle_y, 0x80077ad0), CHOSEN_CALL(quat_mul, 0x80077ae8)});
    }
    if (ctx->r[s3] != 0) {
        probe(ctx, ctx->r[sp] + rear, 2,
              {CHOSEN_CALL(world_segment_cast, 0x80077b60), CHOSEN_CALL(segment_cast_objects, 0x80077b88)});
        if (ctx->r[v0] != 0) {
            const u32 a = sra(mul(ctx, ctx->r[v1], lh(ctx, ctx->r[s0] + cam::rear_probe_gain)), 12);
            set(ctx, a0, ctx->r[sp] + turn);
            set(ctx, a1, u32(s32(s16(a))));
            charge(ctx, 8);
            CALL(quat_from_angle_x, CHOSEN(0x80077bf0));
            set(ctx, a0, ctx->r[sp] + turned);
            set(ctx, a1, ctx->r[s0] + cam::goal);
            set(ctx, a2, ctx->r[sp] + turn);
            charge(ctx, 4);
            CALL(quat_mul, CHOSEN(0x80077c08));
            for (u32 i = 0; i < 16; i += 4) sw(ctx, ctx->r[s0] + cam::goal + i, lw(ctx, ctx->r[sp] + turned + i));
            charge(ctx, 8);
        }
    }

    // The blend and the placement from it.
    set(ctx, a0, ctx->r[s0] + cam::previous);
    set(ctx, a1, ctx->r[s0] + cam::goal);
    set(ctx, a2, blend);
    set(ctx, a3, ctx->r[s0] + cam::orientation);
    charge(ctx, 5);
    CALL(quat_slerp, CHOSEN(0x80077c70));
    set(ctx, a0, ctx->r[s0] + cam::orientation);
    set(ctx, a1, ctx->r[sp] + matrix);
    charge(ctx, 3);
    CALL(quat_to_matrix, CHOSEN(0x80077c90));
    vector_put(ctx, ctx->r[sp] + in_vector, 0, 0, 0u - sll(ctx->r[s1], 12));
    apply_arguments(ctx, goal_offset);
    charge(ctx, 9);
    CALL(geom_apply_matrix_long, CHOSEN(0x80077cb0));
    {
        const u32 c = ctx->r[s0], o = ctx->r[sp] + goal_offset;
        for (u32 i = 0; i < 12; i += 4) sw(ctx, c + cam::position + i, lw(ctx, c + cam::pivot + i) + lw(ctx, o + i));
        set(ctx, a0, ctx->r[sp] + movement);
        set(ctx, a1, c + cam::position);
        set(ctx, a2, ctx->r[sp] + old_position);
        charge(ctx, 16);
    }
    CALL(vec3_sub, CHOSEN(0x80077d00));
    vec3_copy(ctx, ctx->r[sp] + movement, ctx->r[s0] + cam::movement);
    charge(ctx, 6);

    // The focus turn.
    set(ctx, s4, lw(ctx, camw::focus_target));
    charge(ctx, 6);
    if (lw(ctx, ctx->r[s0] + cam::lookat_object) == lw(ctx, ctx->r[s0] + cam::followed) || ctx->r[s4] == 0) {
        epilogue(ctx, camera_move_frame);
        charge(ctx, 10);
        return;
    }
    set(ctx, a0, ctx->r[sp] + eye_from_pivot);
    set(ctx, a1, ctx->r[s0] + cam::pivot);
    set(ctx, a2, camw::last_eye);
    charge(ctx, 4);
    CALL(direction_angles, CHOSEN(0x80077d50));
    set(ctx, a0, ctx->r[sp] + eye_from_target);
    set(ctx, a1, ctx->r[s4] + cam::position);
    set(ctx, a2, camw::last_eye);
    charge(ctx, 4);
    CALL(direction_angles, CHOSEN(0x80077d68));
    {
        const u32 frame = ctx->r[sp], c = ctx->r[s0];
        set(ctx, s5, heading_difference(lh(ctx, frame + eye_from_target + 2), lh(ctx, frame + eye_from_pivot + 2)));
        for (u32 i = 0; i < 16; i += 4) sw(ctx, c + cam::saved + i, lw(ctx, c + cam::orientation + i));
        set(ctx, a0, frame + pivot_from_eye);
        set(ctx, a1, c + cam::position);
        set(ctx, a2, c + cam::pivot);
        charge(ctx, 30);
    }
    CALL(direction_angles, CHOSEN(0x80077dc0));
    set(ctx, a0, ctx->r[sp] + target_from_eye);
    set(ctx, a1, ctx->r[s0] + cam::position);
    set(ctx, a2, ctx->r[s4] + cam::position);
    charge(ctx, 4);
    CALL(direction_angles, CHOSEN(0x80077dd8));
    {
        const u32 frame = ctx->r[sp];
        set(ctx, s6, (lhu(ctx, frame + target_from_eye) - lhu(ctx, frame + pivot_from_eye)) & 0xfff);
        set(ctx, a0, frame + turn_y);
        set(ctx, a1, u32(s32(s16(4096 - ctx->r[s5]))));
        charge(ctx, 9);
    }
    CALL(quat_from_angle_y, CHOSEN(0x80077e30));
    set(ctx, a0, ctx->r[sp] + turned_y);
    set(ctx, a1, ctx->r[sp] + turn_y);
    set(ctx, a2, ctx->r[s0] + cam::orientation);
    charge(ctx, 4);
    CALL(quat_mul, CHOSEN(0x80077e48));
    set(ctx, a0, ctx->r[sp] + turn_x);
    move(ctx, a1, s6);
    charge(ctx, 3);
    CALL(quat_from_angle_x, CHOSEN(0x80077e60));
    set(ctx, a0, ctx->r[sp] + turned_xy);
    set(ctx, a1, ctx->r[sp] + turned_y);
    set(ctx, a2, ctx->r[sp] + turn_x);
    charge(ctx, 4);
    CALL(quat_mul, CHOSEN(0x80077e78));
    for (u32 i = 0; i < 16; i += 4) sw(ctx, ctx->r[sp] + current_copy + i, lw(ctx, ctx->r[s0] + cam::orientation + i));
    set(ctx, a0, ctx->r[sp] + current_copy);
    set(ctx, a1, ctx->r[sp] + turned_xy);
    set(ctx, a2, blend);
    set(ctx, a3, ctx->r[s0] + cam::orientation);
    charge(ctx, 14);
    CALL(quat_slerp, CHOSEN(0x80077ec0));
    epilogue(ctx, camera_move_frame);
    charge(ctx, 10);
}
