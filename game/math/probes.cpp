#include "game/math/probes.h"

#include "game/math/cast_words.h"
#include "game/math/math_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/world/segment_cast.h"

using namespace kit;

FRAME(ground_probe, 168, ra, 160);
FRAME(segment_probe, 168, ra, 160);
FRAME_CHOSEN(segment_probe_chain, 56, s0, 40, s1, 44, s2, 48, ra, 52);

namespace {

// A normal y below this is ground: turned upward, within about 41 degrees
// of the horizontal.
constexpr s32 ground_normal_y = -3071;

}  // namespace

// a0 = point P, a1 = units above P where the cast starts, a2 = units below P
// where it ends. v0 = the hit point's y when the nearest face met is ground,
// else -1. a1 and a2 are left shifted left by 12. 35 instructions without a
// hit, 40 with a hit that is not ground, 41 with ground.
void ground_probe(CpuContext* ctx) {
    const Frame& f = ground_probe_frame;
    prologue(ctx, f);
    set(ctx, a1, ctx->r[a1] << 12);
    set(ctx, a2, ctx->r[a2] << 12);
    const u32 r = ctx->r[sp] + 16, p = ctx->r[a0];
    sw(ctx, r + cast::start, lw(ctx, p));
    sw(ctx, r + cast::start + 4, lw(ctx, p + 4) - ctx->r[a1]);
    sw(ctx, r + cast::start + 8, lw(ctx, p + 8));
    sw(ctx, r + cast::end, lw(ctx, p));
    sw(ctx, r + cast::end + 4, lw(ctx, p + 4) + ctx->r[a2]);
    sw(ctx, r + cast::end + 8, lw(ctx, p + 8));
    set(ctx, a0, r);
    charge(ctx, 23);
    CALL(world_segment_cast, 0x80067a74);
    sb(ctx, ctx->r[sp] + 16 + cast::report_special, 0);
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, 1);
    charge(ctx, 4);
    CALL(segment_cast_objects, 0x80067a84);
    const u32 rec = ctx->r[sp] + 16;
    set(ctx, v0, u32(-1));
    u32 cost = 8;
    if (lw(ctx, rec + cast::hit_object) != 0) {
        cost += 5;
        if (s32(lh(ctx, rec + cast::hit_normal + 2)) < ground_normal_y) {
            set(ctx, v0, lw(ctx, rec + cast::hit_point + 4));
            cost += 1;
        }
    }
    epilogue(ctx, f);
    charge(ctx, cost);
}

// a0 = A, a1 = B. v0 = 1 when the segment from A to B meets no face, else 0.
// 29 instructions.
void segment_probe(CpuContext* ctx) {
    const Frame& f = segment_probe_frame;
    prologue(ctx, f);
    const u32 r = ctx->r[sp] + 16;
    for (u32 k = 0; k < 3; k++) sw(ctx, r + cast::start + 4 * k, lw(ctx, ctx->r[a0] + 4 * k));
    for (u32 k = 0; k < 3; k++) sw(ctx, r + cast::end + 4 * k, lw(ctx, ctx->r[a1] + 4 * k));
    set(ctx, a0, r);
    charge(ctx, 21);
    CALL(world_segment_cast, 0x800679f8);
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, 1);
    charge(ctx, 3);
    CALL(segment_cast_objects, 0x80067a04);
    set(ctx, v0, lw(ctx, ctx->r[sp] + 16 + cast::hit_object) == 0 ? 1 : 0);
    epilogue(ctx, f);
    charge(ctx, 5);
}

// a0 = A, a1 = B, a2 = first actor of a chain. v0 = the nearest actor of the
// chain the segment meets; when none, the object the object pass over list
// 0x800ff5dc hits in the shared record (0 when nothing), with the object cast
// flag 1 during that pass and 0 after it.
void segment_probe_chain(CpuContext* ctx) {
    const Frame& f = segment_probe_chain_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    sw(ctx, ctx->r[sp] + 16, 0);
    set(ctx, a3, ctx->r[s2]);
    set(ctx, a2, ctx->r[sp] + 24);
    charge(ctx, 10);
    CALL(segment_cast_spheres, CHOSEN(0x8006753c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        epilogue(ctx, f);
        charge(ctx, 6);
        return;
    }
    for (u32 k = 0; k < 3; k++) sw(ctx, cast::shared_record + cast::start + 4 * k, lw(ctx, ctx->r[s0] + 4 * k));
    for (u32 k = 0; k < 3; k++) sw(ctx, cast::shared_record + cast::end + 4 * k, lw(ctx, ctx->r[s1] + 4 * k));
    set(ctx, a0, cast::shared_record);
    charge(ctx, 15);
    CALL(world_segment_cast, CHOSEN(0x80067584));
    sw(ctx, cast::object_flag, 1);
    set(ctx, a0, lw(ctx, mathw::list_5dc));
    set(ctx, a1, cast::shared_record);
    charge(ctx, 6);
    CALL(segment_cast_object_list, CHOSEN(0x800675a0));
    set(ctx, v0, lw(ctx, cast::shared_record + cast::hit_object));
    sw(ctx, cast::object_flag, 0);
    epilogue(ctx, f);
    charge(ctx, 9);
}
