// Stand-in until the graphics library lands: each entry sends its GPU command
// at once through the GPU's command port instead of queueing it.
#include "game/gpu_lib/vram_entries.h"

#include "devices/gpu.h"

using namespace kit;

namespace {

u32 rect_xy(CpuContext* ctx, u32 rect) { return lhu(ctx, rect) | (lhu(ctx, rect + 2) << 16); }
u32 rect_wh(CpuContext* ctx, u32 rect) { return lhu(ctx, rect + 4) | (lhu(ctx, rect + 6) << 16); }

}  // namespace

// a0 = rectangle {x, y, w, h}, a1-a3 = red, green, blue.
void vram_fill_rect(CpuContext* ctx) {
    u32 colour = (ctx->r[a1] & 0xff) | ((ctx->r[a2] & 0xff) << 8) | ((ctx->r[a3] & 0xff) << 16);
    gpu_gp0_write(ctx, 0x02000000 | colour);
    gpu_gp0_write(ctx, rect_xy(ctx, ctx->r[a0]));
    gpu_gp0_write(ctx, rect_wh(ctx, ctx->r[a0]));
}

// a0 = rectangle, a1 = 16-bit pixels in RAM, row after row.
void vram_upload(CpuContext* ctx) {
    u32 rect = ctx->r[a0];
    u32 pixels = u32(s16(lhu(ctx, rect + 4))) * u32(s16(lhu(ctx, rect + 6)));
    gpu_gp0_write(ctx, 0xA0000000);
    gpu_gp0_write(ctx, rect_xy(ctx, rect));
    gpu_gp0_write(ctx, rect_wh(ctx, rect));
    for (u32 i = 0; i < (pixels + 1) / 2; i++) gpu_gp0_write(ctx, lw(ctx, ctx->r[a1] + 4 * i));
}

// a0 = rectangle, a1, a2 = destination x, y. Returns -1 without copying an
// empty rectangle.
void vram_move(CpuContext* ctx) {
    u32 rect = ctx->r[a0];
    if (lhu(ctx, rect + 4) == 0 || lhu(ctx, rect + 6) == 0) {
        set(ctx, v0, 0xffffffffu);
        return;
    }
    gpu_gp0_write(ctx, 0x80000000);
    gpu_gp0_write(ctx, rect_xy(ctx, rect));
    gpu_gp0_write(ctx, (ctx->r[a1] & 0xffff) | (ctx->r[a2] << 16));
    gpu_gp0_write(ctx, rect_wh(ctx, rect));
    set(ctx, v0, 0);
}
