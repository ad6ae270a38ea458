#include "game/camera/mode_track.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/view_setup.h"
#include "game/math/direction.h"
#include "game/math/distances.h"
#include "game/math/sine_table.h"
#include "game/math/vector_forms.h"

using namespace kit;
using vector_forms::mul;

// Angle triples in the frame: the pivot's bearing of the eye at +16, the
// target's bearing of the eye (kept, its yaw eased) at +24 and the pivot's
// bearing of the target at +32.
FRAME_CHOSEN(camera_track_target, 64, s0, 40, s1, 44, s2, 48, s3, 52, s4, 56, ra, 60);
// The pivot's bearing of the target at +16.
FRAME_CHOSEN(camera_track_target_near, 48, s0, 24, s1, 28, s2, 32, ra, 40);

namespace {

constexpr u32 eye_from_pivot = 16, eye_from_target = 24, target_from_pivot = 32;
constexpr u32 near_bearing = 16;  // the near mode's one triple
constexpr u32 view_offset_y = 0xfffa6000;  // -90 units
constexpr u32 turn_distance = 1001;        // the heading turns only from this far
constexpr u32 track_tilt = 130, near_tilt = 100;
constexpr u32 near_distance_goal = 1700;

// (a & 0xfff) - (b & 0xfff) folded once into -2048..2048, as a signed
// halfword.
s32 wrap(u32 a, u32 b) {
    s32 d = s32(a & 0xfff) - s32(b & 0xfff);
    if (d > 2048) d -= 4096;
    else if (d < -2048) d += 4096;
    return s16(d);
}

void heading_add(CpuContext* ctx, u32 c, u32 step) {
    sh(ctx, c + cam::heading, lh(ctx, c + cam::heading) + step);
    charge(ctx, 3);
}

// Turns the heading toward a bearing `diff` away: by 9 for 9..256 when
// `fine`, by the halfword l of the turn limit up to 512, beyond that by
// min(excess, 2 x the limit word) and then l. Nothing below the band (9, or
// 257 without the fine steps). Then the heading is brought into 0..4095.
void heading_turn(CpuContext* ctx, u32 c, s32 diff, bool fine) {
    const s32 band = fine ? 9 : 257;
    const u32 limit = lw(ctx, c + cam::turn_limit), l = lhu(ctx, c + cam::turn_limit);
    const u32 magnitude = u32(diff < 0 ? -diff : diff);
    auto toward = [diff](u32 step) { return diff < 0 ? 0u - step : step; };
    charge(ctx, 8);
    if (s32(magnitude) < band) return;
    if (fine && magnitude <= 256) {
        heading_add(ctx, c, toward(9));
    } else if (magnitude <= 512) {
        heading_add(ctx, c, toward(l));
    } else {
        const u32 excess = magnitude - 512, twice = sll(limit, 1);
        heading_add(ctx, c, toward(slt(excess, twice) ? excess : twice));
        heading_add(ctx, c, toward(l));
    }
}

void heading_wrap(CpuContext* ctx, u32 c) {
    u32 h = lh(ctx, c + cam::heading);
    charge(ctx, 3);
    while (s32(s16(h)) < 0) {
        h += 4096;
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sh(ctx, c + cam::heading, h & 0xfff);
    charge(ctx, 3);
}

void view_offset_set(CpuContext* ctx) {
    sw(ctx, camw::view_offset, 0);
    sw(ctx, camw::view_offset + 4, view_offset_y);
    sw(ctx, camw::view_offset + 8, 0);
}

}  // namespace

// a0 = camera. No focus target: the look-at object becomes the followed one
// and only the view set-up runs. Otherwise the look-at object is the target
// T, the view offset (0, -90, 0); D1 = the pivot's distance from T and the
// bearings of the eye from the pivot (B_fc) and from T (B_tc). The stored yaw
// Y (seeded with B_tc on the first call) eases half way: E = Y + wrap(B_tc -
// Y) / 2. D2 = T's distance from the eye; the heading turns toward the
// pivot's bearing of T when D1 > 1000 and is wrapped. raw = |sin(E - H' +
// B_fc - B_tc) x D2| x 6553 >> 12; the distance is the mean of raw and the
// last call's raw (seeded likewise), within 1700..3000; the tilt 130; the
// triple with E is stored for the next call. The camera waits in s0, T in
// s1, D1 in s2, D2 in s3 and B_tc in s4.
void camera_track_target(CpuContext* ctx) {
    prologue(ctx, camera_track_target_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, camw::focus_target));
    charge(ctx, 8);
    if (ctx->r[s1] == 0) {
        sw(ctx, ctx->r[s0] + cam::lookat_object, lw(ctx, ctx->r[s0] + cam::followed));
        move(ctx, a0, s0);
        charge(ctx, 4);
        CALL(camera_view_setup, CHOSEN(0x80079e00));
        epilogue(ctx, camera_track_target_frame);
        charge(ctx, 8);
        return;
    }
    sw(ctx, ctx->r[s0] + cam::lookat_object, ctx->r[s1]);
    view_offset_set(ctx);
    set(ctx, a0, ctx->r[s0] + cam::pivot);
    set(ctx, a1, ctx->r[s1] + cam::position);
    charge(ctx, 8);
    CALL(distance_approx, CHOSEN(0x80079e58));
    move(ctx, s2, v0);
    set(ctx, a0, ctx->r[sp] + eye_from_pivot);
    set(ctx, a1, ctx->r[s0] + cam::pivot);
    set(ctx, a2, ctx->r[s0] + cam::position);
    charge(ctx, 5);
    CALL(direction_angles, CHOSEN(0x80079e70));
    set(ctx, a0, ctx->r[sp] + eye_from_target);
    set(ctx, a1, ctx->r[s1] + cam::position);
    set(ctx, a2, ctx->r[s0] + cam::position);
    charge(ctx, 4);
    CALL(direction_angles, CHOSEN(0x80079e88));
    {
        const u32 kept = ctx->r[sp] + eye_from_target;
        set(ctx, s4, lh(ctx, kept + 2));
        charge(ctx, 4);
        if (lw(ctx, camw::track_angles_ready) == 0) {
            sw(ctx, camw::track_angles_ready, 1);
            vector_forms::six_bytes_copy(ctx, kept, camw::track_angles);
            charge(ctx, 9);
        }
        const u32 y = lh(ctx, camw::track_angles + 2);
        const u32 e = (y + sra(u32(wrap(ctx->r[s4], y)), 1)) & 0xfff;
        sh(ctx, kept + 2, e);
        set(ctx, a0, ctx->r[s1] + cam::position);
        set(ctx, a1, ctx->r[s0] + cam::position);
        charge(ctx, 22);
    }
    CALL(distance_approx, CHOSEN(0x80079f20));
    move(ctx, s3, v0);
    set(ctx, a0, ctx->r[sp] + target_from_pivot);
    set(ctx, a1, ctx->r[s0] + cam::pivot);
    set(ctx, a2, ctx->r[s1] + cam::position);
    charge(ctx, 5);
    CALL(direction_angles, CHOSEN(0x80079f38));
    {
        const u32 c = ctx->r[s0], frame = ctx->r[sp];
        const s32 diff = wrap(lh(ctx, frame + target_from_pivot + 2), lh(ctx, c + cam::heading));
        charge(ctx, 12);
        if (!slt(ctx->r[s2], turn_distance)) heading_turn(ctx, c, diff, true);
        heading_wrap(ctx, c);
        const u32 t = lh(ctx, frame + eye_from_target + 2) - lh(ctx, c + cam::heading) + lh(ctx, frame + eye_from_pivot + 2) -
                      ctx->r[s4];
        const u32 p = mul(ctx, sines::sine(ctx, t), ctx->r[s3]);
        const u32 shifted = sra(p, 12);
        const u32 raw = sra(mul(ctx, s32(shifted) < 0 ? 0u - shifted : shifted, 6553), 12);
        charge(ctx, 24);
        if (lw(ctx, camw::track_distance_ready) == 0) {
            sw(ctx, camw::track_distance_ready, 1);
            sw(ctx, camw::track_distance, raw);
            charge(ctx, 5);
        }
        u32 distance = sra(lw(ctx, camw::track_distance) + raw, 1);
        if (s32(distance) <= 1699) distance = 1700;
        if (s32(distance) >= 3001) distance = 3000;
        sw(ctx, camw::camera_distance, distance);
        sw(ctx, camw::camera_tilt, track_tilt);
        sw(ctx, camw::track_distance, raw);
        vector_forms::six_bytes_copy(ctx, frame + eye_from_target, camw::track_angles);
        move(ctx, a0, s0);
        charge(ctx, 26);
    }
    CALL(camera_view_setup, CHOSEN(0x8007a190));
    epilogue(ctx, camera_track_target_frame);
    charge(ctx, 8);
}

// a0 = camera. No focus target: as camera_track_target. Otherwise the
// look-at object is the target T and the view offset (0, -90, 0); the
// heading turns toward the pivot's bearing of T, only for more than 256
// steps and when the pivot is more than 1000 units from T, and is wrapped;
// the distance halves its gap to 1700 (starting from the distance in force
// on the first call) and the tilt is 100. The camera waits in s0, T in s1
// and the pivot's distance from T in s2.
void camera_track_target_near(CpuContext* ctx) {
    prologue(ctx, camera_track_target_near_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, camw::focus_target));
    charge(ctx, 7);
    if (ctx->r[s1] == 0) {
        sw(ctx, ctx->r[s0] + cam::lookat_object, lw(ctx, ctx->r[s0] + cam::followed));
        move(ctx, a0, s0);
        charge(ctx, 4);
        CALL(camera_view_setup, CHOSEN(0x8007a1e0));
        epilogue(ctx, camera_track_target_near_frame);
        charge(ctx, 6);
        return;
    }
    sw(ctx, ctx->r[s0] + cam::lookat_object, ctx->r[s1]);
    view_offset_set(ctx);
    set(ctx, a0, ctx->r[s0] + cam::pivot);
    set(ctx, a1, ctx->r[s1] + cam::position);
    charge(ctx, 8);
    CALL(distance_approx, CHOSEN(0x8007a238));
    move(ctx, s2, v0);
    set(ctx, a0, ctx->r[sp] + near_bearing);
    set(ctx, a1, ctx->r[s0] + cam::pivot);
    set(ctx, a2, ctx->r[s1] + cam::position);
    charge(ctx, 5);
    CALL(direction_angles, CHOSEN(0x8007a250));
    {
        const u32 c = ctx->r[s0];
        const s32 diff = wrap(lh(ctx, ctx->r[sp] + near_bearing + 2), lh(ctx, c + cam::heading));
        charge(ctx, 12);
        if (!slt(ctx->r[s2], turn_distance)) heading_turn(ctx, c, diff, false);
        heading_wrap(ctx, c);
        charge(ctx, 3);
        if (lw(ctx, camw::near_distance_ready) == 0) {
            sw(ctx, camw::near_distance_ready, 1);
            sw(ctx, camw::near_distance, lw(ctx, camw::camera_distance));
            charge(ctx, 6);
        }
        const u32 n = sra(near_distance_goal + lw(ctx, camw::near_distance), 1);
        sw(ctx, camw::camera_distance, n);
        sw(ctx, camw::near_distance, n);
        sw(ctx, camw::camera_tilt, near_tilt);
        move(ctx, a0, s0);
        charge(ctx, 12);
    }
    CALL(camera_view_setup, CHOSEN(0x8007a49c));
    epilogue(ctx, camera_track_target_near_frame);
    charge(ctx, 6);
}
