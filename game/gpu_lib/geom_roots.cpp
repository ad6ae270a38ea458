#include "game/gpu_lib/geom_roots.h"

#include "game/gpu_lib/geom_words.h"

using namespace kit;

namespace {

constexpr u32 cmd_sqr = 0x00a00428;  // SQR, sf 0, lm 1
constexpr u32 cmd_gpf = 0x0190003d;  // GPF, sf 0, lm 0
constexpr u32 cmd_op = 0x0178000c;   // OP, sf 1, lm 0

// The split of the value in `z` by its leading-bit count n (LZCS/LZCR,
// which the caller has read into `n_reg`): e = n rounded down to even (into
// `e_reg`), the mantissa z << (e - 24) or z >> (24 - e) (into `m_reg`) and
// the shift (30 - e) >> 1 (into `s_reg`).
void mantissa_split(CpuContext* ctx, Reg z, Reg n_reg, Reg e_reg, Reg m_reg, Reg s_reg) {
    set(ctx, e_reg, ctx->r[n_reg] & ~1u);
    u32 e = ctx->r[e_reg];
    charge(ctx, 3);
    if (s32(e) >= 24) set(ctx, m_reg, sll(ctx->r[z], e - 24));
    else set(ctx, m_reg, sra(ctx->r[z], 24 - e));
    set(ctx, s_reg, sra(30 - e, 1));
    charge(ctx, 5);
}

// The table's signed halfword for mantissa m.
u32 table_entry(CpuContext* ctx, u32 table, u32 m) { return lh(ctx, table + 2 * (m - 64)); }

// Rows of the look matrix: t0-t2 as three halfwords.
void row_store(CpuContext* ctx, u32 at_addr) {
    sh(ctx, at_addr, ctx->r[t0]);
    sh(ctx, at_addr + 2, ctx->r[t1]);
    sh(ctx, at_addr + 4, ctx->r[t2]);
    charge(ctx, 3);
}

}  // namespace

// a0 = z. Returns the integer square root: (table[m] << s) >> 12, or 0 when
// z is 0 or -1 (all bits equal to the sign).
void geom_sqrt(CpuContext* ctx) {
    mtc2(ctx, a0, gte_lzcs);
    mfc2(ctx, v0, gte_lzcr);
    charge(ctx, 6);
    if (ctx->r[v0] == 32) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    mantissa_split(ctx, a0, v0, v1, t0, t1);
    set(ctx, t2, table_entry(ctx, geom::sqrt_table, ctx->r[t0]));
    set(ctx, v0, srl(sll(ctx->r[t2], ctx->r[t1]), 12));
    charge(ctx, 9);
}

// a0 = z, a1 = word for the inverse-root table value, a2 = word for the
// shift. Returns 1, or -1 with nothing stored when the leading-bit count is
// 32 (z = 0 or -1).
void geom_inv_sqrt_parts(CpuContext* ctx) {
    mtc2(ctx, a0, gte_lzcs);
    mfc2(ctx, v0, gte_lzcr);
    charge(ctx, 6);
    if (ctx->r[v0] == 32 || ctx->r[v0] == 0) {
        set(ctx, v0, u32(-1));
        charge(ctx, 4);
        return;
    }
    mantissa_split(ctx, a0, v0, v1, t0, t1);
    sw(ctx, ctx->r[a2], ctx->r[t1]);
    set(ctx, t2, table_entry(ctx, geom::inv_sqrt_table, ctx->r[t0]));
    sw(ctx, ctx->r[a1], ctx->r[t2]);
    set(ctx, v0, 1);
    charge(ctx, 9);
}

// Register interface: t0-t2 = vector (used through the 16-bit IR registers).
// Leaves t0-t2 = the vector scaled to length 4096, v0 = the sum of squares,
// v1 = e and t6 = the shift of the mantissa rule; uses t3-t5.
void geom_normalize_core(CpuContext* ctx) {
    mtc2(ctx, t0, gte_ir1);
    mtc2(ctx, t1, gte_ir2);
    mtc2(ctx, t2, gte_ir3);
    cop2(ctx, cmd_sqr);
    mfc2(ctx, t3, gte_mac1);
    mfc2(ctx, t4, gte_mac2);
    mfc2(ctx, t5, gte_mac3);
    set(ctx, v0, ctx->r[t3] + ctx->r[t4] + ctx->r[t5]);
    mtc2(ctx, v0, gte_lzcs);
    mfc2(ctx, v1, gte_lzcr);
    charge(ctx, 14);
    mantissa_split(ctx, v0, v1, v1, t5, t6);
    set(ctx, t5, table_entry(ctx, geom::inv_sqrt_table, ctx->r[t5]));
    mtc2(ctx, t5, gte_ir0);
    mtc2(ctx, t0, gte_ir1);
    mtc2(ctx, t1, gte_ir2);
    mtc2(ctx, t2, gte_ir3);
    cop2(ctx, cmd_gpf);
    mfc2(ctx, t0, gte_mac1);
    mfc2(ctx, t1, gte_mac2);
    mfc2(ctx, t2, gte_mac3);
    set(ctx, t0, sra(ctx->r[t0], ctx->r[t6]));
    set(ctx, t1, sra(ctx->r[t1], ctx->r[t6]));
    set(ctx, t2, sra(ctx->r[t2], ctx->r[t6]));
    charge(ctx, 20);
}

// a0 = source Vec3, a1 = destination Vec3. Returns the sum of squares. The
// return address waits in a3 across the core.
void geom_normalize(CpuContext* ctx) {
    move(ctx, a3, ra);
    u32 v = ctx->r[a0];
    set(ctx, t0, lw(ctx, v));
    set(ctx, t1, lw(ctx, v + 4));
    set(ctx, t2, lw(ctx, v + 8));
    charge(ctx, 5);
    CALL(geom_normalize_core, CHOSEN(0x800872d0));
    u32 out = ctx->r[a1];
    sw(ctx, out, ctx->r[t0]);
    sw(ctx, out + 4, ctx->r[t1]);
    sw(ctx, out + 8, ctx->r[t2]);
    move(ctx, ra, a3);
    charge(ctx, 6);
}

// The same with ShortVec3 records.
void geom_normalize_short(CpuContext* ctx) {
    move(ctx, a3, ra);
    u32 v = ctx->r[a0];
    set(ctx, t0, lh(ctx, v));
    set(ctx, t1, lh(ctx, v + 2));
    set(ctx, t2, lh(ctx, v + 4));
    charge(ctx, 5);
    CALL(geom_normalize_core, CHOSEN(0x80087300));
    u32 out = ctx->r[a1];
    sh(ctx, out, ctx->r[t0]);
    sh(ctx, out + 2, ctx->r[t1]);
    sh(ctx, out + 4, ctx->r[t2]);
    move(ctx, ra, a3);
    charge(ctx, 6);
}

// a0 = u (three halfwords) followed by w, a1 = the 3 x 3 part to write.
// Rows: the unit vectors of w x (u x w), of w and of u x w. The cross
// products run through OP with the vector in the rotation matrix's diagonal,
// whose three words are saved (t3-t5) and put back. u x w waits in t7-t9,
// the return address in a3.
void geom_look_matrix(CpuContext* ctx) {
    cfc2(ctx, t3, 0);
    cfc2(ctx, t4, 2);
    cfc2(ctx, t5, 4);
    u32 p = ctx->r[a0];
    set(ctx, t0, lh(ctx, p));
    set(ctx, t1, lh(ctx, p + 2));
    set(ctx, t2, lh(ctx, p + 4));
    set(ctx, t7, lh(ctx, p + 6));
    set(ctx, t8, lh(ctx, p + 8));
    set(ctx, t9, lh(ctx, p + 10));
    ctc2(ctx, t0, 0);
    ctc2(ctx, t1, 2);
    ctc2(ctx, t2, 4);
    mtc2(ctx, t7, gte_ir1);
    mtc2(ctx, t8, gte_ir2);
    mtc2(ctx, t9, gte_ir3);
    cop2(ctx, cmd_op);
    ctc2(ctx, t7, 0);
    ctc2(ctx, t8, 2);
    ctc2(ctx, t9, 4);
    move(ctx, t0, t7);
    move(ctx, t1, t8);
    move(ctx, t2, t9);
    mfc2(ctx, t7, gte_mac1);
    mfc2(ctx, t8, gte_mac2);
    mfc2(ctx, t9, gte_mac3);
    cop2(ctx, cmd_op);
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    mtc2(ctx, t2, gte_vxy1);
    mfc2(ctx, t0, gte_mac1);
    mfc2(ctx, t1, gte_mac2);
    mfc2(ctx, t2, gte_mac3);
    ctc2(ctx, t3, 0);
    ctc2(ctx, t4, 2);
    ctc2(ctx, t5, 4);
    move(ctx, a3, ra);
    charge(ctx, 40);
    CALL(geom_normalize_core, CHOSEN(0x80087474));
    row_store(ctx, ctx->r[a1]);
    mfc2(ctx, t0, gte_vxy0);
    mfc2(ctx, t1, gte_vz0);
    mfc2(ctx, t2, gte_vxy1);
    charge(ctx, 5);
    CALL(geom_normalize_core, CHOSEN(0x80087494));
    row_store(ctx, ctx->r[a1] + 6);
    move(ctx, t0, t7);
    move(ctx, t1, t8);
    move(ctx, t2, t9);
    charge(ctx, 5);
    CALL(geom_normalize_core, CHOSEN(0x800874b4));
    row_store(ctx, ctx->r[a1] + 12);
    move(ctx, ra, a3);
    charge(ctx, 3);
}
