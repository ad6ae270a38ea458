#include "game/object_base/object_views.h"

#include "game/math/view_easing.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_removal.h"

using namespace kit;
namespace ao = actor_object;

// sp+16: the distance limit, the fifth argument of the angle test.
FRAME_CHOSEN(object_in_player_view, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);
FRAME_CHOSEN(player_in_object_view, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);

namespace {

struct ViewSites {
    u32 pending, test;
};

// a0 = object, a1 = yaw limit, a2 = pitch limit, a3 = distance limit: 0 while
// the player is marked for removal (or there is none), else the angle test
// from the viewer (the player when `player_looks`, else the object) toward
// the other. s0-s3 hold the arguments across the calls.
void view_test(CpuContext* ctx, const Frame& frame, bool player_looks, ViewSites sites) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, a0, lw(ctx, ao::list_player));
    charge(ctx, 10);
    // Without a player there is nothing to see or be seen by.
    if (ctx->r[a0] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, frame);
        charge(ctx, 3);
        return;
    }
    kit::call(ctx, object_remove_pending_addr, object_remove_pending, sites.pending);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, 0);
    } else {
        const u32 player = lw(ctx, ao::list_player);
        set(ctx, a0, player_looks ? player : ctx->r[s0]);
        set(ctx, a1, player_looks ? ctx->r[s0] : player);
        move(ctx, a2, s1);
        move(ctx, a3, s2);
        sw(ctx, ctx->r[sp] + 16, ctx->r[s3]);
        charge(ctx, 7);
        kit::call(ctx, angle_to_point_diff_addr, angle_to_point_diff, sites.test);
    }
    epilogue(ctx, frame);
    charge(ctx, 8);
}

}  // namespace

void object_in_player_view(CpuContext* ctx) {
    view_test(ctx, object_in_player_view_frame, true,
              {CHOSEN_CALL(object_remove_pending, 0x8004d544), CHOSEN_CALL(angle_to_point_diff, 0x8004d570)});
}

void player_in_object_view(CpuContext* ctx) {
    view_test(ctx, player_in_object_view_frame, false,
              {CHOSEN_CALL(object_remove_pending, 0x8004d5b8), CHOSEN_CALL(angle_to_point_diff, 0x8004d5e4)});
}
