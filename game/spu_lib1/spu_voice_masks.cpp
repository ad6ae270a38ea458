#include "game/spu_lib1/spu_voice_masks.h"

#include "game/spu_lib1/spu_reg_access.h"

using namespace kit;
using namespace spulib;

namespace {
constexpr u32 mode_clear = 0, mode_set = 1, mode_replace = 8;
constexpr u32 noise_clock_field = 0xC0FF;  // keeps every control bit but 8-13
}  // namespace

// a0 = mode (0 clear the mask's voices, 1 set them, 8 replace the whole
// mask, any other value writes nothing), a1 = voice mask, a2 and a3 = the
// halfword indices of the pair's low and high register. Each read-modify-write
// reads its register again. Returns the pair's 24-bit mask after the call.
void spu_voice_mask_update(CpuContext* ctx) {
    u32 low_reg = ctx->r[a2] << 1;
    u32 high_reg = ctx->r[a3] << 1;
    set(ctx, t0, reg_read(ctx, low_reg));
    set(ctx, t1, reg_read(ctx, high_reg));
    set(ctx, v0, ((ctx->r[t1] & 0xFF) << 16) | ctx->r[t0]);
    set(ctx, t2, (ctx->r[a1] >> 16) & 0xFF);
    charge(ctx, 16);
    switch (ctx->r[a0]) {
    case mode_set:
        reg_write(ctx, low_reg, reg_read(ctx, low_reg) | ctx->r[a1]);
        reg_write(ctx, high_reg, reg_read(ctx, high_reg) | ctx->r[t2]);
        set(ctx, v0, ctx->r[v0] | (ctx->r[a1] & 0xFFFFFF));
        charge(ctx, 18);
        break;
    case mode_clear:
        reg_write(ctx, low_reg, reg_read(ctx, low_reg) & ~ctx->r[a1]);
        reg_write(ctx, high_reg, reg_read(ctx, high_reg) & ~ctx->r[t2]);
        set(ctx, v0, ctx->r[v0] & ~ctx->r[a1] & 0xFFFFFF);
        charge(ctx, 21);
        break;
    case mode_replace:
        reg_write(ctx, low_reg, ctx->r[a1]);
        reg_write(ctx, high_reg, ctx->r[t2]);
        set(ctx, v0, ctx->r[a1] & 0xFFFFFF);
        charge(ctx, 12);
        break;
    default:
        charge(ctx, 4);
        break;
    }
    charge(ctx, 2);
}

// a0 = mode, a1 = voice mask, as spu_voice_mask_update, on the noise pair.
FRAME_CHOSEN(spu_noise_voices_set, 24, ra, 16);

void spu_noise_voices_set(CpuContext* ctx) {
    prologue(ctx, spu_noise_voices_set_frame);
    set(ctx, a2, reg::index_noise_on);
    set(ctx, a3, reg::index_noise_on_hi);
    charge(ctx, 5);
    CALL(spu_voice_mask_update, CHOSEN(0x800959f8));
    epilogue(ctx, spu_noise_voices_set_frame);
    charge(ctx, 3);
}

// The same on the reverb pair.
FRAME_CHOSEN(spu_reverb_voices_set, 24, ra, 16);

void spu_reverb_voices_set(CpuContext* ctx) {
    prologue(ctx, spu_reverb_voices_set_frame);
    set(ctx, a2, reg::index_reverb_on);
    set(ctx, a3, reg::index_reverb_on_hi);
    charge(ctx, 5);
    CALL(spu_voice_mask_update, CHOSEN(0x800968c8));
    epilogue(ctx, spu_reverb_voices_set_frame);
    charge(ctx, 3);
}

// a0 = noise clock (signed), clamped to 0-63 and put into control bits 8-13;
// the other control bits keep their values. Returns the clock set.
void spu_noise_clock_set(CpuContext* ctx) {
    set(ctx, v0, ctx->r[a0]);
    charge(ctx, 3);
    if (slt(ctx->r[v0], 0)) {
        set(ctx, v0, 0);
        charge(ctx, 1);
    } else if (!slt(ctx->r[v0], 64)) {
        set(ctx, v0, 63);
        charge(ctx, 3);
    }
    set(ctx, v1, reg_read(ctx, reg::control) & noise_clock_field);
    reg_write(ctx, reg::control, ctx->r[v1] | (ctx->r[v0] << 8));
    charge(ctx, 10);
}
