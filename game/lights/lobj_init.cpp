#include "game/gpu_lib/prim_helpers.h"
#include "game/lights/lobj_lists.h"
#include "game/lights/lobj_system.h"
#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "game/object_core/light_object.h"

using namespace kit;
namespace ll = lobj_lists;

FRAME_CHOSEN(lobj_init, 32, s0, 16, s1, 20, ra, 24);

// Once at game start: no live light objects, 13 empty lists, the draw-mode
// template (semi-transparency mode 1, dithered, into the displayed area),
// the 15 preset frame lists in table order, one further frame list and one
// image record. What the finders give for a name or id not loaded is stored
// as it comes.
void lobj_init(CpuContext* ctx) {
    prologue(ctx, lobj_init_frame);
    sw(ctx, light_object::live_count, 0);
    for (u32 head : ll::delete_order) sw(ctx, head, 0);
    set(ctx, a0, 0);
    set(ctx, a1, 1);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 4 + 14 + 5);
    CALL(tpage_make, CHOSEN(0x80032a6c));
    set(ctx, a0, ll::mode_template);
    set(ctx, a1, 1);
    set(ctx, a2, 1);
    set(ctx, a3, ctx->r[v0] & 0xffff);
    charge(ctx, 6);
    CALL(draw_mode_prim_short, CHOSEN(0x80032a88));
    set(ctx, s0, 0);
    set(ctx, s1, ll::preset_lists);
    charge(ctx, 4);
    for (;;) {
        set(ctx, a0, lw(ctx, ll::preset_names + 4 * ctx->r[s0]));
        charge(ctx, 5);
        CALL(sprite_frames_find, CHOSEN(0x80032aac));
        sw(ctx, ctx->r[s1], ctx->r[v0]);
        set(ctx, s0, ctx->r[s0] + 1);
        set(ctx, s1, ctx->r[s1] + 4);
        charge(ctx, 5);
        if (s32(ctx->r[s0]) >= s32(ll::preset_count)) break;
        loop_edge(ctx);
    }
    set(ctx, a0, ll::menu_frames_name);
    charge(ctx, 2);
    CALL(sprite_frames_find, CHOSEN(0x80032ad0));
    sw(ctx, ll::menu_frames, ctx->r[v0]);
    set(ctx, a0, ll::fixed_image_id);
    charge(ctx, 4);
    CALL(resource_find, CHOSEN(0x80032ae0));
    sw(ctx, ll::fixed_image, ctx->r[v0]);
    epilogue(ctx, lobj_init_frame);
    charge(ctx, 6);
}
