#include "game/lights/lobj_lists.h"
#include "game/lights/lobj_system.h"
#include "game/object_core/light_object.h"

using namespace kit;
namespace lo = light_object;

FRAME_CHOSEN(lobj_list_delete_transient, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_list_delete_marked, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_delete_transient, 24, ra, 16);
FRAME_CHOSEN(lobj_delete_marked, 24, ra, 16);

namespace {

// The list worker: a0 = the first object (0: none). Each next link is held
// in s0 before the object is tested, so a destructor that unlinks and frees
// its object leaves the walk whole. An object whose byte at `field` says so
// is destroyed through class entry 1 with a1 = 3.
void list_delete(CpuContext* ctx, const Frame& frame, u32 field, bool delete_when_set, u32 destroy_return) {
    prologue(ctx, frame);
    charge(ctx, 4);
    if (ctx->r[a0] == 0) {
        epilogue(ctx, frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, s0, lw(ctx, ctx->r[a0] + lo::next));
    charge(ctx, 2);
    for (;;) {
        set(ctx, v0, lbu(ctx, ctx->r[a0] + field));
        charge(ctx, 3);
        if ((ctx->r[v0] != 0) == delete_when_set) {
            set(ctx, a1, 3);
            class_call(ctx, ctx->r[a0], 1, destroy_return);
            charge(ctx, 1);
        }
        move(ctx, a0, s0);
        charge(ctx, 2);
        if (ctx->r[a0] == 0) break;
        set(ctx, s0, lw(ctx, ctx->r[a0] + lo::next));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, frame);
    charge(ctx, 4);
}

// One worker call per list head, in the delete order; `returns` gives the
// return address of each of the 13 calls.
void lists_delete(CpuContext* ctx, const Frame& frame, u32 worker_addr, NativeFn worker, const u32 (&returns)[13]) {
    prologue(ctx, frame);
    charge(ctx, 2);
    for (u32 k = 0; k < 13; k++) {
        set(ctx, a0, lw(ctx, lobj_lists::delete_order[k]));
        charge(ctx, 3);
        call(ctx, worker_addr, worker, returns[k]);
    }
    epilogue(ctx, frame);
    charge(ctx, 3);
}

}  // namespace

// a0 = the first object of a list: every object whose persistent byte +66
// is 0 is destroyed.
void lobj_list_delete_transient(CpuContext* ctx) {
    list_delete(ctx, lobj_list_delete_transient_frame, lo::persistent, false, CHOSEN_REG(0x80032b3c));
}

// a0 = the first object of a list: every object whose removal mark +63 is
// not 0 is destroyed.
void lobj_list_delete_marked(CpuContext* ctx) {
    list_delete(ctx, lobj_list_delete_marked_frame, lo::remove_mark, true, CHOSEN_REG(0x80032c60));
}

// Every transient light object of the 13 lists is destroyed (the level reset
// and leaving the menu screen).
void lobj_delete_transient(CpuContext* ctx) {
    const u32 returns[13] = {
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032b78), CHOSEN_CALL(lobj_list_delete_transient, 0x80032b84),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032b90), CHOSEN_CALL(lobj_list_delete_transient, 0x80032b9c),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032ba8), CHOSEN_CALL(lobj_list_delete_transient, 0x80032bb4),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032bc0), CHOSEN_CALL(lobj_list_delete_transient, 0x80032bcc),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032bd8), CHOSEN_CALL(lobj_list_delete_transient, 0x80032be4),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032bf0), CHOSEN_CALL(lobj_list_delete_transient, 0x80032bfc),
        CHOSEN_CALL(lobj_list_delete_transient, 0x80032c08),
    };
    lists_delete(ctx, lobj_delete_transient_frame, lobj_list_delete_transient_addr, lobj_list_delete_transient,
                 returns);
}

// Every marked light object of the 13 lists is destroyed (the end of each
// game update's object step and of each menu frame).
void lobj_delete_marked(CpuContext* ctx) {
    const u32 returns[13] = {
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032c9c), CHOSEN_CALL(lobj_list_delete_marked, 0x80032ca8),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032cb4), CHOSEN_CALL(lobj_list_delete_marked, 0x80032cc0),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032ccc), CHOSEN_CALL(lobj_list_delete_marked, 0x80032cd8),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032ce4), CHOSEN_CALL(lobj_list_delete_marked, 0x80032cf0),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032cfc), CHOSEN_CALL(lobj_list_delete_marked, 0x80032d08),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032d14), CHOSEN_CALL(lobj_list_delete_marked, 0x80032d20),
        CHOSEN_CALL(lobj_list_delete_marked, 0x80032d2c),
    };
    lists_delete(ctx, lobj_delete_marked_frame, lobj_list_delete_marked_addr, lobj_list_delete_marked, returns);
}
