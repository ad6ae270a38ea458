#include "game/lights/lobj_lists.h"
#include "game/lights/lobj_system.h"
#include "game/object_core/light_object.h"

using namespace kit;
namespace lo = light_object;

FRAME_CHOSEN(lobj_list_run, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_frame_pass, 24, ra, 16);

// a0 = the first object of a list (0: none): entry 2 of every object whose
// removal mark +63 is 0, each next link read after the method returned (so
// a method that unlinks the following object steps over it). The host runs
// it by address for one list in the 60 Hz half-way update.
void lobj_list_run(CpuContext* ctx) {
    prologue(ctx, lobj_list_run_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    if (ctx->r[s0] == 0) {
        epilogue(ctx, lobj_list_run_frame);
        charge(ctx, 4);
        return;
    }
    for (;;) {
        set(ctx, v0, lbu(ctx, ctx->r[s0] + lo::remove_mark));
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            class_call(ctx, ctx->r[s0], 2, 0x80037298);
            charge(ctx, 1);
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + lo::next));
        charge(ctx, 3);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, lobj_list_run_frame);
    charge(ctx, 4);
}

// Once per game update and menu frame: the 13 lists in the pass's order.
void lobj_frame_pass(CpuContext* ctx) {
    const u32 returns[13] = {
        NAMED_CALL(lobj_list_run, 0x800372cc), NAMED_CALL(lobj_list_run, 0x800372d8),
        NAMED_CALL(lobj_list_run, 0x800372e4), NAMED_CALL(lobj_list_run, 0x800372f0),
        NAMED_CALL(lobj_list_run, 0x800372fc), NAMED_CALL(lobj_list_run, 0x80037308),
        NAMED_CALL(lobj_list_run, 0x80037314), NAMED_CALL(lobj_list_run, 0x80037320),
        NAMED_CALL(lobj_list_run, 0x8003732c), NAMED_CALL(lobj_list_run, 0x80037338),
        NAMED_CALL(lobj_list_run, 0x80037344), NAMED_CALL(lobj_list_run, 0x80037350),
        NAMED_CALL(lobj_list_run, 0x8003735c),
    };
    prologue(ctx, lobj_frame_pass_frame);
    charge(ctx, 2);
    for (u32 k = 0; k < 13; k++) {
        set(ctx, a0, lw(ctx, lobj_lists::frame_order[k]));
        charge(ctx, 3);
        call(ctx, lobj_list_run_addr, lobj_list_run, returns[k]);
    }
    epilogue(ctx, lobj_frame_pass_frame);
    charge(ctx, 3);
}
