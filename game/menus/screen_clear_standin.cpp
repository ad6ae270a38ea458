// Stand-in until the game menus land: fills the screen rectangle recorded at
// 0x800ff048 with black, then the same columns of line 511.
#include "game/menus/screen_clear.h"

#include "game/gpu_lib/vram_entries.h"

using namespace kit;

namespace {
constexpr u32 screen_rect = 0x800ff048;  // {s16 x, y, width, height}
}

FRAME_CHOSEN(screen_rect_clear, 32, ra, 24);

void screen_rect_clear(CpuContext* ctx) {
    prologue(ctx, screen_rect_clear_frame);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    set(ctx, a0, screen_rect);
    CALL(vram_fill_rect, CHOSEN(0x80015ee8));
    u32 line = ctx->r[sp] + 16;
    sh(ctx, line + 0, lhu(ctx, screen_rect + 0));
    sh(ctx, line + 2, 511);
    sh(ctx, line + 4, lhu(ctx, screen_rect + 4));
    sh(ctx, line + 6, 1);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    set(ctx, a0, line);
    CALL(vram_fill_rect, CHOSEN(0x80015f1c));
    epilogue(ctx, screen_rect_clear_frame);
}
