#include "game/math/ir_vector.h"

#include "game/gpu_lib/matrix_load.h"
#include "game/math/gte_commands.h"
#include "game/math/isqrt_table.h"

using namespace kit;

namespace {

// RT = the 3 x 3 at a0 (t0-t4 keep its words), t5 = IR1 as it was, then the
// product with the vector the command names. 16 instructions.
void rotate(CpuContext* ctx, u32 command) {
    geom::matrix_load(ctx, ctx->r[a0], gte_rt);  // 10 instructions
    mfc2(ctx, t5, gte_ir1);
    cop2(ctx, command);
    charge(ctx, 6);
}

}  // namespace

// a0 = Matrix: RT = its 3 x 3; MAC and IR = RT x IR.
void render_rotate_vector(CpuContext* ctx) { rotate(ctx, gtecmd::rt_ir); }

// a0 = Matrix: RT = its 3 x 3; MAC and IR = RT x V0.
void render_rotate_v0(CpuContext* ctx) { rotate(ctx, gtecmd::rt_v0); }

// The length of the IR vector: SQR leaves the squares in MAC1-MAC3 (t1-t3
// take them) and, clamped to 0..32767, in IR (the vector is gone); their sum,
// wrapping at 32 bits, goes to isqrt_table by a jump, so the table's root is
// returned to this routine's caller. 7 instructions, then isqrt_table's.
void render_ir_length(CpuContext* ctx) {
    cop2(ctx, gtecmd::sqr);
    mfc2(ctx, t1, gte_mac1);
    mfc2(ctx, t2, gte_mac2);
    mfc2(ctx, t3, gte_mac3);
    set(ctx, a0, ctx->r[t3] + ctx->r[t1] + ctx->r[t2]);
    charge(ctx, 7);
    jump_mips(ctx, isqrt_table_addr, ctx->r[ra]);
}

// a0 = ShortVec3 D: RT11, RT22, RT33 = Dx, Dy, Dz with RT12 = RT23 = 0 (the
// rest of RT stays), then OP: MAC and IR = D x IR. t0 = IR1 as it was. 13
// instructions.
void render_cross_product(CpuContext* ctx) {
    const u32 d = ctx->r[a0];
    set(ctx, t1, lhu(ctx, d));
    set(ctx, t2, lhu(ctx, d + 2));
    set(ctx, t3, lw(ctx, d + 4));
    ctc2(ctx, t1, gte_rt);
    ctc2(ctx, t2, gte_rt + 2);
    ctc2(ctx, t3, gte_rt + 4);
    mfc2(ctx, t0, gte_ir1);
    cop2(ctx, gtecmd::op);
    charge(ctx, 13);
}

// The IR vector made 4096 long: each component << 12 divided by the length
// by the console's division (a zero vector has length 0 and comes out (-1,
// -1, -1)). v0 = the length. The return address waits in t6 across the call
// of render_ir_length and the routine leaves by a jump to it. 6 instructions
// before the call, 16 after.
void render_ir_normalize(CpuContext* ctx) {
    const u32 ret = ctx->r[ra];
    mfc2(ctx, t7, gte_ir1);
    mfc2(ctx, t8, gte_ir2);
    mfc2(ctx, t9, gte_ir3);
    move(ctx, t6, ra);
    charge(ctx, 6);
    CALL(render_ir_length, 0x80085d7c);
    constexpr Reg components[3] = {t7, t8, t9}, quotients[3] = {t1, t2, t3};
    for (u32 i = 0; i < 3; i++) {
        set(ctx, components[i], ctx->r[components[i]] << 12);
        div(ctx, ctx->r[components[i]], ctx->r[v0]);
        set(ctx, quotients[i], ctx->lo);
    }
    mtc2(ctx, t1, gte_ir1);
    mtc2(ctx, t2, gte_ir2);
    mtc2(ctx, t3, gte_ir3);
    charge(ctx, 16);
    jump_reg(ctx, ctx->r[t6], ret);
}

// a0 = scale (low 16 bits): IR0 = a0, then GPF: MAC and IR = IR x a0 / 4096.
// t0 = IR1 as it was. 7 instructions.
void render_ir_scale(CpuContext* ctx) {
    mfc2(ctx, t0, gte_ir1);
    mtc2(ctx, a0, gte_ir0);
    cop2(ctx, gtecmd::gpf);
    charge(ctx, 7);
}

// a0 = ShortVec3 P, a1 = scale (low 16 bits): MAC = P (t1-t3 keep it), IR0 =
// a1, then GPL: MAC = P + IR x a1 / 4096 rounded down, IR = MAC saturated. t0
// = IR1 as it was. 13 instructions.
void render_point_along_ir(CpuContext* ctx) {
    const u32 p = ctx->r[a0];
    mfc2(ctx, t0, gte_ir1);
    set(ctx, t1, lh(ctx, p));
    set(ctx, t2, lh(ctx, p + 2));
    set(ctx, t3, lh(ctx, p + 4));
    mtc2(ctx, t1, gte_mac1);
    mtc2(ctx, t2, gte_mac2);
    mtc2(ctx, t3, gte_mac3);
    mtc2(ctx, a1, gte_ir0);
    cop2(ctx, gtecmd::gpl);
    charge(ctx, 13);
}
