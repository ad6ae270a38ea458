#include "game/engine/frame_draw.h"

#include "game/camera/camera_params.h"
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/hud_text.h"
#include "game/draw2d/text_draw.h"
#include "game/engine/engine_words.h"
#include "game/engine/position_smoothing.h"
#include "game/menus/hud.h"
#include "game/object_core/object_list_run.h"
#include "game/passes/lobj_draw_3d.h"
#include "game/passes/overlay_passes.h"
#include "game/world/frame_view.h"
#include "game/world/scene_draw.h"
#include "runtime/service_hooks.h"

using namespace kit;

FRAME(frame_draw, 40, s0, 24, s1, 28, s2, 32, ra, 36);

namespace {
constexpr u32 caption = 0x800ff2e0;       // a text shown in red while non-zero
constexpr u32 mark_started = 0x800ff360;  // 0 until the first drawn frame
constexpr u32 tick_mark = 0x800ffb8c;     // the tick count at the last drawn frame
constexpr u32 blend_allowed = 0x800ff35c; // 1 after a recording frame
constexpr u32 prim_bytes = 0x800ff34c;    // primitive bytes the last frame used
constexpr u32 camera_param = 0x800a67c8;  // s16
constexpr u32 view_matrix = 0x800ed51c;
constexpr u32 view_vector = 0x800a67b8;
}  // namespace

// s2 = 1 while the frame is blended; s1 and s0 keep the two drawing
// parameters while the player is drawn.
void frame_draw(CpuContext* ctx) {
    if (service_hooks.sim60_frame_hook(ctx)) return;
    prologue(ctx, frame_draw_frame);
    set(ctx, s2, 0);
    charge(ctx, 8);
    if (lw(ctx, caption) != 0) {
        set(ctx, a0, 255);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        set(ctx, a3, 0);
        charge(ctx, 4);
        CALL(text_set_color, CHOSEN(0x80030840));
        set(ctx, a0, 256);
        charge(ctx, 2);
        CALL(text_set_scale, CHOSEN(0x8003084c));
        set(ctx, a0, 0);
        charge(ctx, 1);
        CALL(text_set_mode, CHOSEN(0x80030854));
        sw(ctx, ctx->r[sp] + 16, 0);
        set(ctx, v0, 256);
        sw(ctx, ctx->r[sp] + 20, ctx->r[v0]);
        set(ctx, a0, 256);
        set(ctx, a1, 60);
        set(ctx, a2, lw(ctx, caption));
        set(ctx, a3, 0);
        charge(ctx, 9);
        CALL(draw_string, CHOSEN(0x80030878));
    }
    set(ctx, a0, lw(ctx, engine::camera_list));
    charge(ctx, 2);
    CALL(camera_obj_param_get, CHOSEN(0x80030888));
    sh(ctx, camera_param, ctx->r[v0]);
    charge(ctx, 2);
    CALL(flame_texture_update, CHOSEN(0x80030898));
    charge(ctx, 3);
    if (lw(ctx, mark_started) == 0) {
        set(ctx, v0, 1);
        sw(ctx, mark_started, ctx->r[v0]);
        sw(ctx, tick_mark, lw(ctx, engine::tick_count));
        charge(ctx, 4);
    }
    {
        const s32 d = s32(lw(ctx, engine::tick_count) - lw(ctx, tick_mark));
        charge(ctx, 6);
        if (d >= 2 && lw(ctx, blend_allowed) != 0) {
            sw(ctx, blend_allowed, 0);
            set(ctx, s2, 1);
            set(ctx, a0, lw(ctx, engine::player_list));
            charge(ctx, 5);
            CALL(pos_blend, CHOSEN(0x800308e8));
            set(ctx, a0, lw(ctx, engine::enemy_list));
            charge(ctx, 2);
            CALL(pos_blend, CHOSEN(0x800308f4));
            set(ctx, a0, lw(ctx, engine::list_5dc));
            charge(ctx, 2);
            CALL(pos_blend, CHOSEN(0x80030900));
            charge(ctx, 1);
            CALL(lobj_pos_blend, CHOSEN(0x80030908));
        } else {
            set(ctx, v0, 1);
            sw(ctx, blend_allowed, ctx->r[v0]);
            set(ctx, a0, lw(ctx, engine::player_list));
            charge(ctx, 4);
            CALL(pos_record, CHOSEN(0x80030920));
            set(ctx, a0, lw(ctx, engine::enemy_list));
            charge(ctx, 2);
            CALL(pos_record, CHOSEN(0x8003092c));
            set(ctx, a0, lw(ctx, engine::list_5dc));
            charge(ctx, 2);
            CALL(pos_record, CHOSEN(0x80030938));
            charge(ctx, 1);
            CALL(lobj_pos_record, CHOSEN(0x80030940));
        }
    }
    sw(ctx, tick_mark, lw(ctx, engine::tick_count));
    set(ctx, a0, engine::camera_list);
    charge(ctx, 4);
    CALL(object_list_run, CHOSEN(0x80030958));
    set(ctx, a0, view_matrix);
    set(ctx, a1, view_vector);
    set(ctx, a2, lw(ctx, engine::frame_current) + engine::record_ot);
    charge(ctx, 6);
    CALL(frame_view_setup, CHOSEN(0x80030974));
    set(ctx, a0, lw(ctx, engine::list_794));
    charge(ctx, 2);
    CALL(scene_draw, CHOSEN(0x80030984));
    set(ctx, a0, lw(ctx, engine::list_5dc));
    charge(ctx, 2);
    CALL(scene_draw, CHOSEN(0x80030990));
    // The player is drawn with the two drawing parameters at 8 and -8.
    set(ctx, s1, lh(ctx, engine::draw_param_a));
    set(ctx, s0, lh(ctx, engine::draw_param_b));
    set(ctx, v0, 8);
    sh(ctx, engine::draw_param_a, ctx->r[v0]);
    set(ctx, v0, u32(-8));
    sh(ctx, engine::draw_param_b, ctx->r[v0]);
    set(ctx, a0, lw(ctx, engine::player_list));
    charge(ctx, 9);
    CALL(scene_draw, CHOSEN(0x800309b8));
    sh(ctx, engine::draw_param_a, ctx->r[s1]);
    sh(ctx, engine::draw_param_b, ctx->r[s0]);
    set(ctx, a0, lw(ctx, engine::enemy_list));
    charge(ctx, 4);
    CALL(scene_draw, CHOSEN(0x800309d0));
    set(ctx, a0, lw(ctx, engine::list_204));
    charge(ctx, 2);
    CALL(scene_draw, CHOSEN(0x800309dc));
    set(ctx, a0, lw(ctx, engine::list_220));
    charge(ctx, 2);
    CALL(scene_draw, CHOSEN(0x800309e8));
    set(ctx, a0, lw(ctx, engine::script_list));
    charge(ctx, 2);
    CALL(far_object_list_draw, CHOSEN(0x800309f8));
    charge(ctx, 1);
    CALL(render_frame_count_inc, CHOSEN(0x80030a20));
    charge(ctx, 1);
    // The drawing-pass marks compare these five return addresses.
    CALL(lobj_draw_3d, 0x80030a28);
    charge(ctx, 1);
    CALL(hud_text_draw, CHOSEN(0x80030a30));
    charge(ctx, 1);
    CALL(hud_draw, 0x80030a38);
    charge(ctx, 1);
    CALL(overlay_screens_draw, 0x80030a40);
    charge(ctx, 1);
    CALL(overlay_text_pass, 0x80030a48);
    charge(ctx, 1);
    CALL(overlay_prim_pass, 0x80030a50);
    {
        const u32 used = (lw(ctx, engine::prim_pointer) & 0x7fffffff) -
                         ((lw(ctx, engine::frame_current) + engine::record_prims) & 0x7fffffff);
        sw(ctx, prim_bytes, used);
        charge(ctx, 10);
    }
    charge(ctx, 2);
    if (ctx->r[s2] == 1) {
        set(ctx, a0, lw(ctx, engine::player_list));
        charge(ctx, 2);
        CALL(pos_restore, CHOSEN(0x80030a98));
        set(ctx, a0, lw(ctx, engine::enemy_list));
        charge(ctx, 2);
        CALL(pos_restore, CHOSEN(0x80030aa4));
        set(ctx, a0, lw(ctx, engine::list_5dc));
        charge(ctx, 2);
        CALL(pos_restore, CHOSEN(0x80030ab0));
        charge(ctx, 1);
        CALL(lobj_pos_restore, CHOSEN(0x80030ab8));
    }
    epilogue(ctx, frame_draw_frame);
    charge(ctx, 6);
}
