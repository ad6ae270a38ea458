#include "game/world/frame_view.h"

#include "game/engine/engine_words.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/math/isqrt_table.h"
#include "game/models/model_set_words.h"
#include "game/models/resources.h"
#include "game/world/color_animate.h"
#include "game/world/uv_animate.h"
#include "game/world/wave_table.h"
#include "game/world/world_words.h"
#include "runtime/service_hooks.h"

using namespace kit;

// The draw-area rectangle {x, y, w, h} at sp+16.
FRAME_CHOSEN(view_draw_area_add, 40, s0, 24, s1, 28, ra, 32);
FRAME_CHOSEN(frame_view_setup, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 40);

namespace {

// ViewWindow: unsigned halfwords.
constexpr u32 win_right = 0;
constexpr u32 win_bottom = 2;
constexpr u32 win_left = 4;
constexpr u32 win_top = 6;
constexpr u32 win_near = 8;
constexpr u32 win_far = 10;
constexpr u32 win_centre_x = 12;
constexpr u32 win_centre_y = 14;
constexpr u32 win_distance = 16;

// CameraView: position (y at +8), orientation (camera to world), world to
// camera, and the screen matrix (x row times 8/5).
constexpr u32 cam_y = 8;
constexpr u32 cam_orientation = 52;
constexpr u32 cam_world_to_camera = 84;
constexpr u32 cam_screen = 116;

// The scene image, a texture resource record: u, v bytes, palette +2, page +6.
constexpr u32 scene_image_id = 0xcce0187c;

// Set by a script opcode: the model set whose animation runs every frame.
constexpr u32 script_model_set = 0x800ff644;
// A height in the game's fixed point, expressed relative to the camera.
constexpr u32 height_word = 0x800ff37c;

constexpr u32 plane_size = 8;
constexpr u32 ot_last_entry = 4 * 4095;

// How one side plane is formed from the projection distance H (s3) and the
// edge's distance from the view axis d (s4): L = the table root of
// d_square x d^2 + h_square x H^2; the plane's normal axis component is
// +-(H << h_shift) / L, its z (d x d_scale) / L.
struct SidePlane {
    u32 entry;
    u32 axis;  // 2: ny, 0: nx
    bool negative;
    u32 h_shift, d_scale, d_square, h_square;
    u32 sqrt_site;
};

void side_plane(CpuContext* ctx, const SidePlane& p) {
    mult(ctx, ctx->r[s4], ctx->r[s4]);
    set(ctx, v0, ctx->lo * p.d_square);
    mult(ctx, ctx->r[s3], ctx->r[s3]);
    set(ctx, a0, ctx->r[v0] + ctx->lo * p.h_square);
    charge(ctx, 10);
    call(ctx, isqrt_table_addr, isqrt_table, p.sqrt_site);
    const u32 at = world::view_planes + plane_size * p.entry;
    const u32 h = sll(ctx->r[s3], p.h_shift);
    div(ctx, p.negative ? 0 - h : h, ctx->r[v0]);
    sh(ctx, at + p.axis, ctx->lo);
    sh(ctx, at + (2 - p.axis), 0);
    div(ctx, ctx->r[s4] * p.d_scale, ctx->r[v0]);
    sh(ctx, at + 4, ctx->lo);
    sh(ctx, at + 6, 0);
    charge(ctx, 16);
}

}  // namespace

// a0 = ViewWindow, a1 = ordering table. A 12-byte draw-area primitive at the
// primitive pointer, limiting drawing to the window in the current frame
// record's half of video memory, linked at the table's last entry; the
// pointer moves on by 12 (the area's limit is not consulted).
void view_draw_area_add(CpuContext* ctx) {
    const Frame& f = view_draw_area_add_frame;
    prologue(ctx, f);
    move(ctx, s1, a1);
    set(ctx, s0, lw(ctx, engine::prim_pointer));
    const u32 win = ctx->r[a0], rect = ctx->r[sp] + 16;
    const u32 left = lhu(ctx, win + win_left), top = lhu(ctx, win + win_top);
    sh(ctx, rect, left);
    sh(ctx, rect + 2, top + lhu(ctx, lw(ctx, engine::frame_current) + 2));
    sh(ctx, rect + 4, lhu(ctx, win + win_right) - left);
    sh(ctx, rect + 6, lhu(ctx, win + win_bottom) - top);
    move(ctx, a0, s0);
    set(ctx, a1, rect);
    charge(ctx, 20);
    CALL(draw_area_prim_set, CHOSEN(0x8007e5f0));
    const u32 prim = ctx->r[s0], entry = ctx->r[s1] + ot_last_entry;
    const u32 link = lw(ctx, entry);
    sw(ctx, prim, (lw(ctx, prim) & 0xff000000u) | (link & 0x00ffffffu));
    sw(ctx, entry, (link & 0xff000000u) | (prim & 0x00ffffffu));
    sw(ctx, engine::prim_pointer, prim + 12);
    epilogue(ctx, f);
    charge(ctx, 20);
}

// a0 = CameraView, a1 = ViewWindow, a2 = the ordering table of the frame
// record being drawn. Without the scene image the three scene-image words
// keep their values (the image's fields would be read from address 0).
void frame_view_setup(CpuContext* ctx) {
    if (service_hooks.hook_widescreen_view_planes(ctx)) return;
    const Frame& f = frame_view_setup_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);

    // Far and near, then the sides from the window's edges about its centre.
    const u32 win = ctx->r[s1];
    sh(ctx, world::view_planes + 0, 0);
    sh(ctx, world::view_planes + 2, 0);
    sh(ctx, world::view_planes + 4, u32(-4096));
    sh(ctx, world::view_planes + 6, lhu(ctx, win + win_far));
    sh(ctx, world::view_planes + 8, 0);
    sh(ctx, world::view_planes + 10, 0);
    sh(ctx, world::view_planes + 12, 4096);
    sh(ctx, world::view_planes + 14, 0 - lhu(ctx, win + win_near));
    set(ctx, s3, lhu(ctx, win + win_distance));
    set(ctx, s4, lhu(ctx, win + win_centre_y) - lhu(ctx, win + win_top));
    charge(ctx, 20);
    side_plane(ctx, {2, 2, false, 12, 4096, 1, 1, CHOSEN_CALL(isqrt_table, 0x8007e6f0)});
    set(ctx, s4, lhu(ctx, ctx->r[s1] + win_bottom) - lhu(ctx, ctx->r[s1] + win_centre_y));
    charge(ctx, 4);
    side_plane(ctx, {3, 2, true, 12, 4096, 1, 1, CHOSEN_CALL(isqrt_table, 0x8007e760)});
    set(ctx, s4, lhu(ctx, ctx->r[s1] + win_centre_x) - lhu(ctx, ctx->r[s1] + win_left));
    charge(ctx, 4);
    side_plane(ctx, {4, 0, false, 15, 20480, 25, 64, CHOSEN_CALL(isqrt_table, 0x8007e7d0)});
    set(ctx, s4, lhu(ctx, ctx->r[s1] + win_right) - lhu(ctx, ctx->r[s1] + win_centre_x));
    charge(ctx, 4);
    side_plane(ctx, {5, 0, true, 15, 20480, 25, 64, CHOSEN_CALL(isqrt_table, 0x8007e840)});
    set(ctx, s4, lhu(ctx, ctx->r[s1] + win_centre_x) - lhu(ctx, ctx->r[s1] + win_left));
    charge(ctx, 4);
    side_plane(ctx, {6, 0, false, 12, 4096, 1, 1, CHOSEN_CALL(isqrt_table, 0x8007e8b0)});
    set(ctx, s4, lhu(ctx, ctx->r[s1] + win_right) - lhu(ctx, ctx->r[s1] + win_centre_x));
    charge(ctx, 4);
    side_plane(ctx, {7, 0, true, 12, 4096, 1, 1, CHOSEN_CALL(isqrt_table, 0x8007e920)});

    // Planes 0-2 and 3-5 in world axes, as the rows of the two matrices.
    const u32 sites[6] = {
        CHOSEN_CALL(geom_apply_matrix_short, 0x8007e968), CHOSEN_CALL(geom_apply_matrix_short, 0x8007e978),
        CHOSEN_CALL(geom_apply_matrix_short, 0x8007e988), CHOSEN_CALL(geom_apply_matrix_short, 0x8007e998),
        CHOSEN_CALL(geom_apply_matrix_short, 0x8007e9a8), CHOSEN_CALL(geom_apply_matrix_short, 0x8007e9b8)};
    for (u32 i = 0; i < 3; i++) {
        set(ctx, a0, ctx->r[s0] + cam_orientation);
        set(ctx, a1, world::view_planes + plane_size * i);
        set(ctx, a2, world::world_planes_a + 6 * i);
        charge(ctx, 4);
        call(ctx, geom_apply_matrix_short_addr, geom_apply_matrix_short, sites[2 * i]);
        set(ctx, a0, ctx->r[s0] + cam_orientation);
        set(ctx, a1, world::view_planes + plane_size * (3 + i));
        set(ctx, a2, world::world_planes_b + 6 * i);
        charge(ctx, 4);
        call(ctx, geom_apply_matrix_short_addr, geom_apply_matrix_short, sites[2 * i + 1]);
    }

    set(ctx, a0, lhu(ctx, ctx->r[s1] + win_distance));
    charge(ctx, 2);
    CALL(geom_set_projection, CHOSEN(0x8007e9c4));
    set(ctx, a0, lhu(ctx, ctx->r[s1] + win_centre_x));
    set(ctx, a1, lhu(ctx, ctx->r[s1] + win_centre_y));
    charge(ctx, 3);
    CALL(geom_set_screen_offset, CHOSEN(0x8007e9d4));
    move(ctx, a0, s1);
    move(ctx, a1, s2);
    charge(ctx, 3);
    CALL(view_draw_area_add, CHOSEN(0x8007e9e0));

    sw(ctx, world::camera_pointer, ctx->r[s0]);
    sw(ctx, world::view_window_pointer, ctx->r[s1]);
    sw(ctx, world::world_ot_pointer, ctx->r[s2]);
    sh(ctx, ctx->r[s1] + win_near, lw(ctx, world::near_depth));
    sh(ctx, ctx->r[s1] + win_far, lw(ctx, world::drawing_limit_in_force));
    set(ctx, a0, ctx->r[s0] + cam_orientation);
    set(ctx, a1, ctx->r[s0] + cam_world_to_camera);
    charge(ctx, 12);
    CALL(geom_matrix_transpose, CHOSEN(0x8007ea10));

    // The screen matrix: the x row times 8/5, truncated; y and z rows copied.
    const u32 from = ctx->r[s0] + cam_world_to_camera, to = ctx->r[s0] + cam_screen;
    for (u32 i = 0; i < 3; i++) {
        div(ctx, lh(ctx, from + 2 * i) << 3, 5);
        sh(ctx, to + 2 * i, ctx->lo);
    }
    for (u32 i = 3; i < 9; i++) sh(ctx, to + 2 * i, lhu(ctx, from + 2 * i));
    set(ctx, a0, scene_image_id);
    charge(ctx, 40);
    CALL(resource_find, CHOSEN(0x8007ea78));
    const u32 image = ctx->r[v0];
    charge(ctx, 2);
    if (image != 0) {
        sw(ctx, world::scene_image_clut_word, lhu(ctx, image + 2) << 16);
        sw(ctx, world::scene_image_tpage_word, lhu(ctx, image + 6) << 16);
        sw(ctx, world::scene_image_uv, lbu(ctx, image) | lbu(ctx, image + 1) << 8);
        charge(ctx, 12);
    }

    sw(ctx, world::previous_animation_clock, lw(ctx, world::animation_clock));
    sw(ctx, world::animation_clock, lw(ctx, engine::play_counter));
    set(ctx, a0, lw(ctx, models::world_slot0));
    charge(ctx, 8);
    CALL(model_set_color_animate, CHOSEN(0x8007eab8));
    set(ctx, a0, lw(ctx, models::world_slot1));
    charge(ctx, 2);
    CALL(model_set_color_animate, CHOSEN(0x8007eac8));
    set(ctx, a0, lbu(ctx, script_model_set));
    charge(ctx, 2);
    CALL(model_set_color_animate, CHOSEN(0x8007ead8));
    charge(ctx, 3);
    if (lw(ctx, world::wave_table_ready) == 0) CALL(wave_table_build, CHOSEN(0x8007eaf0));
    set(ctx, a0, lbu(ctx, script_model_set));
    charge(ctx, 2);
    CALL(model_uv_animate, CHOSEN(0x8007eb00));

    // The height plane.
    const u32 cam = lw(ctx, world::camera_pointer);
    sh(ctx, world::height_plane + 0, 0 - lh(ctx, cam + cam_orientation + 6));
    sh(ctx, world::height_plane + 2, 0 - lh(ctx, cam + cam_orientation + 8));
    sh(ctx, world::height_plane + 4, 0 - lh(ctx, cam + cam_orientation + 10));
    sh(ctx, world::height_plane + 6, sra(lw(ctx, height_word), 12) - lhu(ctx, cam + cam_y));
    epilogue(ctx, f);
    charge(ctx, 24);
}
