// Stand-in until the weapon classes land: a0 = an 88-byte cleared block, a1 =
// the owner's target list word, a2 = the constructor's second value. The block
// gets the innate weapon's class record (its entries are the disc's code),
// the owner words and the ammunition; v0 = a0.
#include "game/weapon_classes1/weapon_innate.h"

using namespace kit;

void weapon_innate_init(CpuContext* ctx) {
    const u32 w = ctx->r[a0];
    sw(ctx, w + 0, 0x800a1548);
    sw(ctx, w + 44, ctx->r[a1]);
    sw(ctx, w + 48, ctx->r[a2]);
    sw(ctx, w + 56, 1000);
    move(ctx, v0, a0);
    charge(ctx, 8);
}
