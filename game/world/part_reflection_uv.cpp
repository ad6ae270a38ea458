#include "game/world/part_reflection_uv.h"

#include "game/math/gte_commands.h"
#include "game/world/world_words.h"

using namespace kit;

namespace {

constexpr u32 save_area = 0x1f800000;
// The control registers saved and put back: translation, screen offset and
// distance, the light matrix and the rotation matrix.
constexpr u32 saved[16] = {gte_trx, gte_try, gte_trz, gte_ofx, gte_ofy, gte_h, 8, 9, 10, 11, 12, 0, 1, 2, 3, 4};
constexpr u32 l_ir = 0x004be012;  // L x IR, sf set, no translation
constexpr u32 reflection_distance = 1024;

u32 lo16(u32 w) { return w & 0xffff; }
u32 hi16(u32 w) { return w >> 16; }
u32 scaled(u32 half) { return u32(s32(s16(half)) * 2560 >> 12) & 0xffff; }

}  // namespace

// a0 = object matrix, a1 = view-space position (three words), a2 = output
// entries (word +4 each), a3 = the part. The light matrix is built from the
// rotation found on entry; every control register changed is put back.
void part_reflection_uv(CpuContext* ctx) {
    for (u32 i = 0; i < 16; i++) {
        cfc2(ctx, t0, saved[i]);
        sw(ctx, save_area + 4 * i, ctx->r[t0]);
    }
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    ctc2(ctx, zero, gte_ofx);
    ctc2(ctx, zero, gte_ofy);
    set(ctx, t0, reflection_distance);
    ctc2(ctx, t0, gte_h);
    charge(ctx, 38);
    // The transposed rotation, its first column scaled by 2560 / 4096.
    const u32 r0 = gte_cfc2(ctx, 0), r1 = gte_cfc2(ctx, 1), r2 = gte_cfc2(ctx, 2), r3 = gte_cfc2(ctx, 3),
              r4 = gte_cfc2(ctx, 4);
    set(ctx, t0, scaled(lo16(r0)) | hi16(r1) << 16);
    ctc2(ctx, t0, 8);
    set(ctx, t0, lo16(r3) | scaled(hi16(r0)) << 16);
    ctc2(ctx, t0, 9);
    set(ctx, t0, lo16(r2) | hi16(r3) << 16);
    ctc2(ctx, t0, 10);
    set(ctx, t0, scaled(lo16(r1)) | hi16(r2) << 16);
    ctc2(ctx, t0, 11);
    set(ctx, t0, lo16(r4));
    ctc2(ctx, t0, 12);
    for (u32 i = 0; i < 5; i++) {
        set(ctx, t0, lw(ctx, ctx->r[a0] + 4 * i));
        ctc2(ctx, t0, i);
    }
    for (u32 i = 0; i < 3; i++) {
        set(ctx, t0, u32(-s32(lw(ctx, ctx->r[a1] + 4 * i))));
        mtc2(ctx, t0, gte_ir1 + i);
    }
    cop2(ctx, l_ir);
    set(ctx, t4, (gte_mfc2(ctx, gte_mac2) << 16) | lo16(gte_mfc2(ctx, gte_mac1)));  // Exy
    set(ctx, t5, gte_mfc2(ctx, gte_mac3));                                           // Ez
    set(ctx, t0, 0x1000);
    ctc2(ctx, t0, 10);
    ctc2(ctx, zero, 11);
    ctc2(ctx, t0, 12);
    set(ctx, t6, lw(ctx, world::scene_image_uv));
    set(ctx, t7, lw(ctx, ctx->r[a3] + 4));                   // the count
    set(ctx, t2, ctx->r[a3] + 32);                           // vertices
    set(ctx, t3, ctx->r[t2] + 8 * ctx->r[t7]);               // normals
    charge(ctx, 60);
    if (ctx->r[t7] != 0) {
        for (;;) {
            set(ctx, t8, ctx->r[t4] - lw(ctx, ctx->r[t2]));           // Dxy, borrow and all
            set(ctx, t9, (ctx->r[t5] - lw(ctx, ctx->r[t2] + 4)) & 0xffff);  // Dz
            ctc2(ctx, t8, 8);
            ctc2(ctx, t9, 9);
            lwc2(ctx, gte_vxy0, ctx->r[t3]);
            lwc2(ctx, gte_vz0, ctx->r[t3] + 4);
            cop2(ctx, gtecmd::l_v0);
            mfc2(ctx, t0, gte_ir1);
            set(ctx, t0, ctx->r[t0] << 1);
            mtc2(ctx, t0, gte_ir0);
            set(ctx, t0, lw(ctx, ctx->r[t3]));
            mtc2(ctx, t0, gte_ir1);
            cop2(ctx, gtecmd::gpf);
            mfc2(ctx, t0, gte_ir1);
            mfc2(ctx, t1, gte_ir2);
            set(ctx, t0, ((ctx->r[t1] << 16) | lo16(ctx->r[t0])) - ctx->r[t8]);
            mtc2(ctx, t0, gte_vxy0);
            mfc2(ctx, t1, gte_ir3);
            set(ctx, t1, ctx->r[t1] - ctx->r[t9]);
            mtc2(ctx, t1, gte_vz0);
            cop2(ctx, gtecmd::rtps);
            mfc2(ctx, t0, gte_sxy2);
            const u32 s = ctx->r[t0];
            set(ctx, t0, ((((s >> 5) & 63) ^ 32) | (((s >> 13) & 0x3f00) ^ 0x2000)) + ctx->r[t6]);
            sw(ctx, ctx->r[a2] + 4, ctx->r[t0]);
            set(ctx, t2, ctx->r[t2] + 8);
            set(ctx, t3, ctx->r[t3] + 8);
            set(ctx, a2, ctx->r[a2] + 8);
            set(ctx, t7, ctx->r[t7] - 1);
            charge(ctx, 44);
            if (ctx->r[t7] == 0) break;
            loop_edge(ctx);
        }
    }
    for (u32 i = 0; i < 16; i++) {
        set(ctx, t0, lw(ctx, save_area + 4 * i));
        ctc2(ctx, t0, saved[i]);
    }
    charge(ctx, 34);
}
