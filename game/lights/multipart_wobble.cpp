// The oscillating multi-part figure, class 0x800a1cf0: eight spokes, one
// outer ring, each inner distance swinging about its base along a sine of
// the spoke's own phase and speed.
#include "game/engine/random.h"
#include "game/lights/multipart.h"
#include "game/math/sine_table.h"
#include "game/object_core/lobj_core.h"

using namespace kit;
namespace mp = multipart;

FRAME_CHOSEN(lobj_kind_1cf0_create, 64, s0, 40, s1, 44, s2, 48, ra, 52);
FRAME_CHOSEN(lobj_kind_1cf0_destroy, 32, s0, 16, s1, 20, ra, 24);

// a0 = 176-byte cleared block, a1 = position, a2 = base inner distance, a3 =
// outer distance, stack word 5 = amplitude factor, 6-8 centre colour, 9-11
// inner colour: the figure, amplitude (a2 x factor) / 256 toward zero, and
// eight phases and speeds drawn alternately, phase first.
void lobj_kind_1cf0_create(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1cf0_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    set(ctx, s2, lw(ctx, arg_slot(ctx, lobj_kind_1cf0_create_frame, 4)));
    for (u32 n = 0; n < 6; n++)
        sw(ctx, ctx->r[sp] + 16 + 4 * n, lw(ctx, arg_slot(ctx, lobj_kind_1cf0_create_frame, 5 + n)) & 0xff);
    charge(ctx, 26);
    CALL(multipart_base_init8, CHOSEN(0x80034c7c));
    const u32 o = ctx->r[s0];
    sw(ctx, o + 68, mp::wobble_class);
    sw(ctx, o + mp::wobble_base, ctx->r[s1]);
    mult(ctx, ctx->r[s2], ctx->r[s1]);
    const u32 p = ctx->lo;
    sw(ctx, o + mp::wobble_amplitude, sra(s32(p) < 0 ? p + 255 : p, 8));
    set(ctx, s2, 0);
    charge(ctx, 12);
    while (ctx->r[s2] < lw(ctx, o + mp::columns)) {
        set(ctx, a0, 4096);
        charge(ctx, 2);
        CALL(random_next, CHOSEN(0x80034cb0));
        sw(ctx, o + mp::wobble_phases + 4 * ctx->r[s2], ctx->r[v0]);
        set(ctx, a0, 50);
        charge(ctx, 4);
        CALL(random_next, CHOSEN(0x80034cc4));
        sw(ctx, o + mp::wobble_speeds + 4 * ctx->r[s2], ctx->r[v0] + 50);
        set(ctx, s2, ctx->r[s2] + 1);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    move(ctx, v0, s0);
    epilogue(ctx, lobj_kind_1cf0_create_frame);
    charge(ctx, 7);
}

// a0 = object: each spoke's phase advances by its speed; its inner distance
// becomes base + (sine x amplitude) / 4096 toward zero.
void lobj_kind_1cf0_frame(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, a1, 0);
    charge(ctx, 3);
    while (ctx->r[a1] < lw(ctx, o + mp::columns)) {
        const u32 i = ctx->r[a1];
        const u32 phase = lw(ctx, o + mp::wobble_phases + 4 * i) + lw(ctx, o + mp::wobble_speeds + 4 * i);
        sw(ctx, o + mp::wobble_phases + 4 * i, phase);
        mult(ctx, sines::sine(ctx, phase), lw(ctx, o + mp::wobble_amplitude));
        const u32 p = ctx->lo;
        sw(ctx, lw(ctx, o + mp::inner) + 8 * i, sra(s32(p) < 0 ? p + 4095 : p, 12) + lw(ctx, o + mp::wobble_base));
        set(ctx, a1, i + 1);
        charge(ctx, 24);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = object, a1 = flags: the multi-part base destroyed; the object freed
// when bit 0 is set.
void lobj_kind_1cf0_destroy(CpuContext* ctx) {
    prologue(ctx, lobj_kind_1cf0_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, mp::wobble_class);
    set(ctx, a1, 0);
    charge(ctx, 8);
    CALL(multipart_destroy, CHOSEN(0x8003a0ec));
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(lobj_free, CHOSEN(0x8003a0fc));
    }
    epilogue(ctx, lobj_kind_1cf0_destroy_frame);
    charge(ctx, 5);
}
