#include "game/object_core/object_list_run.h"

#include "game/math/distances.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_lists.h"
#include "game/object_core/object_sprite.h"
#include "game/object_core/object_tint.h"
#include "game/object_core/object_update.h"
#include "game/script/respawn_triggers.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(object_list_run, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);
FRAME_CHOSEN(dormant_list_run, 32, s0, 16, s1, 20, ra, 24);

// a0 = the first object of a chain (0: none): each object's signal flags
// +76 keep only bit 0. Each next link is read first.
void object_list_clear_flags(CpuContext* ctx) {
    charge(ctx, 2);
    while (ctx->r[a0] != 0) {
        set(ctx, v1, lw(ctx, ctx->r[a0] + ao::next));
        sh(ctx, ctx->r[a0] + ao::signals, lhu(ctx, ctx->r[a0] + ao::signals) & 1);
        move(ctx, a0, v1);
        charge(ctx, 7);
        if (ctx->r[a0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = address of a list head word H. For each object o, its next link read
// before anything is done to it: the tint step; then, without a removal
// request, its distance to the player (stored at +220) decides whether a
// respawn trigger takes it, whether it sleeps (list flag 0x2 and beyond the
// wake radius: onto the dormant list with H as its home) or whether it is
// updated with its attached sprite. A removal request is marked under way
// (0x80) on the first pass and carried out through class entry 1 with 3 on
// the next. With no player (an empty player list) there is no distance: the
// objects are neither parked nor sent to sleep, only updated.
void object_list_run(CpuContext* ctx) {
    prologue(ctx, object_list_run_frame);
    move(ctx, s2, a0);
    set(ctx, s0, lw(ctx, ctx->r[s2]));
    charge(ctx, 10);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, object_list_run_frame);
        charge(ctx, 7);
        return;
    }
    set(ctx, s1, lw(ctx, ctx->r[s0] + ao::next));
    charge(ctx, 1);
    for (;;) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(object_tint_step, CHOSEN(0x800637b8));
        set(ctx, v1, lhu(ctx, ctx->r[s0] + ao::list_flags));
        set(ctx, v0, ctx->r[v1] & ao::list_remove);
        charge(ctx, 4);
        if (ctx->r[v0] == 0) {
            set(ctx, v0, lw(ctx, ao::list_player));
            charge(ctx, 2);
            bool update = true;
            if (ctx->r[v0] != 0) {
                set(ctx, a0, ctx->r[v0] + ao::position);
                set(ctx, a1, ctx->r[s0] + ao::position);
                charge(ctx, 3);
                CALL(distance_approx, CHOSEN(0x800637ec));
                move(ctx, s3, v0);
                move(ctx, a0, s0);
                move(ctx, a1, v0);
                charge(ctx, 4);
                CALL(object_park_far, CHOSEN(0x800637fc));
                charge(ctx, 2);
                if (ctx->r[v0] != 0) {
                    update = false;
                } else {
                    set(ctx, v1, lhu(ctx, ctx->r[s0] + ao::list_flags));
                    sw(ctx, ctx->r[s0] + ao::player_distance, ctx->r[s3]);
                    set(ctx, v0, ctx->r[v1] & ao::list_distance_sleep);
                    charge(ctx, 4);
                    if (ctx->r[v0] != 0) {
                        set(ctx, v0, sltu(lw(ctx, ao::wake_radius), ctx->r[s3]));
                        charge(ctx, 4);
                        if (ctx->r[v0] != 0) {
                            move(ctx, a0, s0);
                            move(ctx, a1, s2);
                            charge(ctx, 3);
                            CALL(object_sleep, CHOSEN(0x80063834));
                            update = false;
                        }
                    }
                }
            }
            if (update) {
                move(ctx, a0, s0);
                charge(ctx, 2);
                CALL(object_update, CHOSEN(0x80063844));
                move(ctx, a0, s0);
                charge(ctx, 2);
                CALL(object_sprite_update, CHOSEN(0x8006384c));
            }
        } else if ((ctx->r[v1] & ao::list_removing) == 0) {
            sh(ctx, ctx->r[s0] + ao::list_flags, ctx->r[v1] | ao::list_removing);
            charge(ctx, 5);
        } else {
            set(ctx, a1, 3);
            charge(ctx, 4);
            class_call(ctx, ctx->r[s0], ao::entry_destroy, CHOSEN(0x80063880));
        }
        move(ctx, s0, s1);
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        set(ctx, s1, lw(ctx, ctx->r[s0] + ao::next));
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, object_list_run_frame);
    charge(ctx, 7);
}

// Wakes each sleeper of the dormant list that takes part in distance waking
// (list flag 0x2) and is within the wake radius of the player; each next link
// is read first. With no player nothing wakes by distance.
void dormant_list_run(CpuContext* ctx) {
    prologue(ctx, dormant_list_run_frame);
    set(ctx, s0, lw(ctx, ao::list_dormant));
    charge(ctx, 7);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, dormant_list_run_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, s1, lw(ctx, ctx->r[s0] + ao::next));
    charge(ctx, 1);
    for (;;) {
        set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::list_flags) & ao::list_distance_sleep);
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, lw(ctx, ao::list_player));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                set(ctx, a0, ctx->r[v0] + ao::position);
                set(ctx, a1, ctx->r[s0] + ao::position);
                charge(ctx, 3);
                CALL(distance_approx, CHOSEN(0x800638ec));
                set(ctx, v0, sltu(lw(ctx, ao::wake_radius), ctx->r[v0]));
                charge(ctx, 4);
                if (ctx->r[v0] == 0) {
                    move(ctx, a0, s0);
                    charge(ctx, 1);
                    CALL(object_wake, CHOSEN(0x80063904));
                }
            }
        }
        move(ctx, s0, s1);
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        set(ctx, s1, lw(ctx, ctx->r[s0] + ao::next));
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, dormant_list_run_frame);
    charge(ctx, 5);
}
