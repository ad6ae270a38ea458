#include "game/spu_lib2/spu_voice_levels.h"

#include "game/spu_lib1/spu_reg_access.h"

using namespace kit;
using namespace spulib;

namespace {
// A fixed volume's 15 bits as a signed volume; a sweep loses bit 15.
u32 signed_volume(u32 v) { return v >= 0x4000 ? v - 0x8000 : v; }
}  // namespace

// a0 = voice, a1 and a2 = addresses of halfwords for the left and right
// volume. Both registers are read before anything is stored.
void spu_voice_volume_get(CpuContext* ctx) {
    set(ctx, v1, reg_read(ctx, (ctx->r[a0] << 4) + reg::voice_volume_l));
    set(ctx, t0, reg_read(ctx, (ctx->r[a0] << 4) + reg::voice_volume_r));
    sh(ctx, ctx->r[a1], signed_volume(ctx->r[v1]));
    sh(ctx, ctx->r[a2], signed_volume(ctx->r[t0]));
    charge(ctx, 20);
}

// a0 = voice, a1 = address of a halfword: the voice's current envelope level,
// stored there and returned.
void spu_voice_envelope_get(CpuContext* ctx) {
    set(ctx, v0, reg_read(ctx, (ctx->r[a0] << 4) + reg::voice_envelope));
    sh(ctx, ctx->r[a1], ctx->r[v0]);
    charge(ctx, 8);
}
