#include "game/world/anim_pose_interpolate.h"

#include "game/math/gte_commands.h"
#include "game/math/svec3_ops.h"

using namespace kit;

// The difference of two keys' vectors at sp+16; the count left, the two key
// entries, the output and the factor in s0-s4. The caller's fifth and sixth
// arguments: the first part and the parts per key.
FRAME_CHOSEN(anim_pose_interpolate, 56, s0, 24, s1, 28, s2, 32, s3, 36, s4, 40, ra, 48);

namespace {

constexpr u32 obj_frame = 24;
constexpr u32 obj_animation = 26;
constexpr u32 obj_loops = 296;
constexpr u32 pose_buffer = 0x800ed760;
constexpr u32 pose_size = 24;
constexpr u32 difference = 16;

s32 quotient(CpuContext* ctx, s32 n, s32 d) {
    div(ctx, u32(n), u32(d));
    return s32(ctx->lo);
}

}  // namespace

// a0 = how many three-halfword vectors (four a part), a1 = key step K, a2 =
// the animation list, a3 = object; stack: first part p, parts per key P.
// Interpolates each halfword between the keys around the object's frame (to
// key 0 for a looping animation past its last key, beyond the last key for
// one that does not loop) into the shared pose buffer from part p on.
void anim_pose_interpolate(CpuContext* ctx) {
    prologue(ctx, anim_pose_interpolate_frame);
    const u32 list = ctx->r[a2], object = ctx->r[a3];
    const s32 k = s32(ctx->r[a1]);
    const u32 first = lw(ctx, arg_slot(ctx, anim_pose_interpolate_frame, 4));
    const u32 per_key = lw(ctx, arg_slot(ctx, anim_pose_interpolate_frame, 5));
    move(ctx, s0, a0);
    const s32 f = s32(lbu(ctx, object + obj_frame));
    const u32 entry = list + 4 + 8 * lbu(ctx, object + obj_animation);
    div(ctx, u32(f), u32(k));
    s32 key_a = f - s32(ctx->hi);
    s32 key_b = key_a + k;
    const s32 frames = s32(lhu(ctx, entry + 4));
    const u32 data = list + lw(ctx, entry);
    charge(ctx, 24);
    s32 t;
    if (key_b < frames) {
        t = quotient(ctx, (f - key_a) << 12, k);
        charge(ctx, 8);
    } else if (lbu(ctx, object + obj_loops) == 1) {
        key_b = 0;
        t = quotient(ctx, (f - key_a) << 12, frames - key_a);
        charge(ctx, 11);
    } else {
        key_a -= k;
        if (key_a < 0) key_a = 0;
        key_b -= k;
        t = key_b == 0 ? 0 : quotient(ctx, (f - key_a) << 12, key_b - key_a);
        charge(ctx, key_b == 0 ? 10 : 16);
    }
    const s32 index_a = quotient(ctx, key_a * s32(per_key), k);
    const s32 index_b = quotient(ctx, key_b * s32(per_key), k);
    set(ctx, s1, data + pose_size * u32(index_a + s32(first)));
    set(ctx, s2, data + pose_size * u32(index_b + s32(first)));
    set(ctx, s3, pose_buffer + pose_size * first);
    set(ctx, s4, u32(t));
    charge(ctx, 20);
    if (s32(ctx->r[s0]) > 0) {
        for (;;) {
            set(ctx, a0, ctx->r[sp] + difference);
            move(ctx, a1, s2);
            move(ctx, a2, s1);
            charge(ctx, 3);
            CALL(svec3_sub, CHOSEN(0x8007d0a0));
            const u32 from = ctx->r[s1], d = ctx->r[sp] + difference;
            for (u32 i = 0; i < 3; i++) {
                set(ctx, t0, u32(s32(s16(lhu(ctx, from + 2 * i)))));
                mtc2(ctx, t0, gte_mac1 + i);
                set(ctx, t1, u32(s32(s16(lhu(ctx, d + 2 * i)))));
                mtc2(ctx, t1, gte_ir1 + i);
            }
            mtc2(ctx, s4, gte_ir0);
            cop2(ctx, gtecmd::gpl);
            const u32 out = ctx->r[s3];
            for (u32 i = 0; i < 3; i++) {
                mfc2(ctx, t0, gte_mac1 + i);
                sh(ctx, out + 2 * i, ctx->r[t0]);
            }
            set(ctx, s1, ctx->r[s1] + 6);
            set(ctx, s2, ctx->r[s2] + 6);
            set(ctx, s3, ctx->r[s3] + 6);
            set(ctx, s0, ctx->r[s0] - 1);
            charge(ctx, 26);
            if (s32(ctx->r[s0]) <= 0) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, anim_pose_interpolate_frame);
    charge(ctx, 9);
}
