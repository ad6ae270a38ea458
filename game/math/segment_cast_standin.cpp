// Stand-ins until the world queries land: the cast prepares its record (no
// hit yet, the nearest hit at 0x7fffffff, the segment's length in whole
// units) and finds nothing, in the world or among the objects.
#include <cmath>

#include "game/math/segment_cast.h"

using namespace kit;

void world_segment_cast(CpuContext* ctx) {
    const u32 r = ctx->r[a0];
    double sum = 0;
    for (u32 i = 0; i < 12; i += 4) {
        const double d = double(s32(sra(lw(ctx, r + cast::end + i) - lw(ctx, r + cast::start + i), 12)));
        sum += d * d;
    }
    sw(ctx, r + cast::nearest, 0x7fffffff);
    sw(ctx, r + cast::hit, 0);
    sw(ctx, r + cast::word_132, 0xffffffffu);
    sb(ctx, r + cast::object_pass, 0);
    sb(ctx, r + cast::byte_137, 0);
    sw(ctx, r + cast::length, u32(std::sqrt(sum)));
    charge(ctx, 40);
}

void segment_cast_objects(CpuContext* ctx) { charge(ctx, 10); }
