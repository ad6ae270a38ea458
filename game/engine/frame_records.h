// The two frame records and the display double buffer: while the game fills
// one record, the GPU shows the picture the other one produced.
#pragma once
#include "game/engine/engine_words.h"
#include "runtime/kit.h"

MIPS_FN(0x80068038, short_delay)
MIPS_FN(0x8006805c, display_offset_clear)
MIPS_FN(0x80068084, display_init)
MIPS_FN(0x80068160, frame_begin)
MIPS_FN(0x800681b8, display_flip)
MIPS_FN(0x800681fc, display_flip_vblank)
MIPS_FN(0x8002ff54, prim_limit_set)

// Takes `size` bytes of the current record's primitive area, as every drawing
// routine does: the address (bit 31 clear), or 0 when the new end would pass
// the limit less `reserve` bytes, leaving the pointer as it was.
inline u32 prim_take(CpuContext* ctx, u32 size, u32 reserve = 0) {
    u32 at = kit::lw(ctx, engine::prim_pointer);
    u32 end = at + size;
    if (kit::lw(ctx, engine::prim_limit) - reserve < end) return 0;
    kit::sw(ctx, engine::prim_pointer, end);
    return at;
}
