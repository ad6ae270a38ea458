#include "game/object_base/move_probe.h"

#include "game/engine/random.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/math/cast_words.h"
#include "game/math/probes.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/sine_table.h"
#include "game/math/world_segment_cast.h"
#include "game/object_base/spawned_fields.h"
#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

// The cast record at sp + 16. s0 = actor, s1 = point, s2 = centre, s3 = the
// angle, then the distance, s4 = the minimum distance.
FRAME_CHOSEN(actor_move_probe, 184, s0, 160, s1, 164, s2, 168, s3, 172, s4, 176, ra, 180);

namespace {

constexpr u32 record_at = 16;
constexpr u32 no_ground = 0xffffffff;

struct CastSites {
    u32 world, objects;
};

// The path from the actor to the point, both raised by `raise` (fixed
// point), cast against the world and then the actors with surfaces of bit
// 0x200000 stopping it. True on a hit.
bool path_blocked(CpuContext* ctx, u32 raise, CastSites sites) {
    const u32 r = ctx->r[sp] + record_at, o = ctx->r[s0], p = ctx->r[s1];
    sw(ctx, r + cast::start, lw(ctx, o + ao::position));
    sw(ctx, r + cast::start + 4, lw(ctx, o + ao::position + 4) - raise);
    sw(ctx, r + cast::start + 8, lw(ctx, o + ao::position + 8));
    sw(ctx, r + cast::end, lw(ctx, p));
    sw(ctx, r + cast::end + 4, lw(ctx, p + 4) - raise);
    sw(ctx, r + cast::end + 8, lw(ctx, p + 8));
    set(ctx, a0, r);
    charge(ctx, 16);
    kit::call(ctx, world_segment_cast_addr, world_segment_cast, sites.world);
    const u32 rec = ctx->r[sp] + record_at;
    sb(ctx, rec + cast::report_special, 0);
    set(ctx, v0, 1);
    sw(ctx, cast::keep_bit21, ctx->r[v0]);
    set(ctx, a0, rec);
    set(ctx, a1, 1);
    charge(ctx, 6);
    kit::call(ctx, segment_cast_objects_addr, segment_cast_objects, sites.objects);
    set(ctx, v0, lw(ctx, ctx->r[sp] + record_at + cast::hit_object));
    sw(ctx, cast::keep_bit21, 0);
    charge(ctx, 4);
    return ctx->r[v0] != 0;
}

}  // namespace

// a0 = actor, a1 = point, a2 = centre, a3 = minimum distance; stack words:
// maximum distance, height limit, spread, ground flag, path flag. v0 = 1
// when the point is usable. Two random draws on every call.
void actor_move_probe(CpuContext* ctx) {
    prologue(ctx, actor_move_probe_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s4, a3);
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::position + 8) - lw(ctx, ctx->r[s2] + 8));
    set(ctx, a1, lw(ctx, ctx->r[s0] + ao::position) - lw(ctx, ctx->r[s2]));
    charge(ctx, 18);
    CALL(geom_atan2, CHOSEN(0x8004bab4));
    move(ctx, s3, v0);
    set(ctx, a0, lh(ctx, arg_slot(ctx, actor_move_probe_frame, 6)));
    charge(ctx, 3);
    CALL(random_next, CHOSEN(0x8004bac4));
    {
        const u32 half = sra(lh(ctx, arg_slot(ctx, actor_move_probe_frame, 6)), 1);
        set(ctx, s3, (1024 - ctx->r[s3] + ctx->r[v0] - half) & 0xfff);
        set(ctx, a0, lw(ctx, arg_slot(ctx, actor_move_probe_frame, 4)) - ctx->r[s4]);
        charge(ctx, 9);
    }
    CALL(random_next, CHOSEN(0x8004baec));
    {
        const u32 r = ctx->r[s4] + ctx->r[v0];
        const u32 e = sines::entry(ctx->r[s3]);
        const u32 c = ctx->r[s2], p = ctx->r[s1];
        set(ctx, s3, r);
        mult(ctx, r, lh(ctx, e));
        sw(ctx, p, lw(ctx, c) + ctx->lo);
        sw(ctx, p + 4, lw(ctx, c + 4));
        mult(ctx, r, lh(ctx, e + 2));
        sw(ctx, p + 8, lw(ctx, c + 8) + ctx->lo);
        set(ctx, v0, lw(ctx, arg_slot(ctx, actor_move_probe_frame, 7)));
        charge(ctx, 20);
    }
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s1);
        set(ctx, a1, 0x200);
        set(ctx, a2, 0x200);
        charge(ctx, 3);
        CALL(ground_probe, CHOSEN(0x8004bb48));
        charge(ctx, 2);
        if (ctx->r[v0] == no_ground) {
            set(ctx, v0, 0);
            epilogue(ctx, actor_move_probe_frame);
            charge(ctx, 9);
            return;
        }
        sw(ctx, ctx->r[s1] + 4, ctx->r[v0] - sll(lh(ctx, ctx->r[s0] + spawned::clearance), 12));
        charge(ctx, 5);
    }
    set(ctx, v0, lw(ctx, arg_slot(ctx, actor_move_probe_frame, 8)));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        const u32 raise = sll(lh(ctx, ctx->r[s0] + spawned::sight_offset), 12);
        charge(ctx, 3);
        if (path_blocked(ctx, raise, {CHOSEN_CALL(world_segment_cast, 0x8004bbb8),
                                      CHOSEN_CALL(segment_cast_objects, 0x8004bbd0)}) ||
            path_blocked(ctx, 0, {CHOSEN_CALL(world_segment_cast, 0x8004bc28),
                                  CHOSEN_CALL(segment_cast_objects, 0x8004bc40)})) {
            set(ctx, v0, 0);
            epilogue(ctx, actor_move_probe_frame);
            charge(ctx, 9);
            return;
        }
    }
    {
        const s32 dy = s32(lw(ctx, ctx->r[s0] + ao::position + 4) - lw(ctx, ctx->r[s1] + 4));
        const u32 diff = sra(u32(dy < 0 ? -dy : dy), 12);
        set(ctx, v0, s32(diff) < s32(lw(ctx, arg_slot(ctx, actor_move_probe_frame, 5))) ? 1 : 0);
        epilogue(ctx, actor_move_probe_frame);
        charge(ctx, 16);
    }
}
