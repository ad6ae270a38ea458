// Stand-in until the world renderer lands: a0 = actor; its model matrix +324
// is the unit rotation (each column scaled by the halfwords +36, +38, +40
// when flag 0x200 of +0 is set) with the translation +344 = position >> 12.
#include "game/world/object_matrix.h"

using namespace kit;

void object_matrix_update(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 m = o + 324;
    const bool scaled = (lhu(ctx, o) & 0x200) != 0;
    for (u32 row = 0; row < 3; row++)
        for (u32 col = 0; col < 3; col++)
            sh(ctx, m + 6 * row + 2 * col, row != col ? 0 : scaled ? lhu(ctx, o + 36 + 2 * col) : 0x1000);
    for (u32 i = 0; i < 3; i++) sw(ctx, m + 20 + 4 * i, sra(lw(ctx, o + 4 + 4 * i), 12));
    charge(ctx, 30);
}
