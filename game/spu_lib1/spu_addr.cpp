#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "runtime/cop0.h"

using namespace kit;
using namespace spulib;

namespace {
constexpr u32 divide_break_pc = 0x80095094;  // the compiler's BREAK behind the divisor test
constexpr u32 break_divide_by_zero = 7 << 10;
}  // namespace

// a0 = register slot (halfword index), or -1, or -2; a1 = sound-RAM byte
// address. With spu_addr_round the address is rounded up to spu_addr_unit.
// -2: returns the rounded address; -1: the address in register units
// (16 bits); any other slot: writes the units there and returns the rounded
// address.
void spu_addr_convert(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, spu_addr_round));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        set(ctx, v1, lw(ctx, spu_addr_unit));
        divu(ctx, ctx->r[a1], ctx->r[v1]);
        charge(ctx, 4);
        if (ctx->r[v1] == 0) mips_break(ctx, divide_break_pc, break_divide_by_zero);
        charge(ctx, 3);
        if (ctx->hi != 0) {
            set(ctx, a1, (ctx->r[a1] + ctx->r[v1]) & ~lw(ctx, spu_addr_mask));
            charge(ctx, 5);
        }
    }
    set(ctx, v1, srl(ctx->r[a1], lw(ctx, spu_addr_shift)));
    charge(ctx, 5);
    if (ctx->r[a0] == 0xFFFFFFFEu) {
        move(ctx, v0, a1);
        charge(ctx, 2);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[a0] == 0xFFFFFFFFu) {
        set(ctx, v0, ctx->r[v1] & 0xFFFF);
        charge(ctx, 2);
        return;
    }
    reg_write(ctx, ctx->r[a0] << 1, ctx->r[v1]);
    move(ctx, v0, a1);
    charge(ctx, 6);
}

// a0 = register index; a1 = -1 for the raw value, else the value is taken as
// register units and returned as a byte address.
void spu_reg_get(CpuContext* ctx) {
    set(ctx, v0, reg_read(ctx, ctx->r[a0] << 1));
    charge(ctx, 6);
    if (ctx->r[a1] != 0xFFFFFFFFu) {
        set(ctx, v0, sll(ctx->r[v0], lw(ctx, spu_addr_shift)));
        charge(ctx, 3);
    }
    charge(ctx, 2);
}
