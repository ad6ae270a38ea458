#include "render/hw_renderer.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 textured_quad_bytes = 40;
constexpr u32 face_bytes = 32;  // a textured triangle
// The solid's faces in the order the pass writes them, by point number.
constexpr u32 solid_faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

}  // namespace

void precise_lobj_hook_3(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 tri = ctx->r[5] & 0xFFFFFF, obj = ctx->r[6];
    const PreciseView view = precise_view_build(ctx);
    const float near = precise_near_depth(ctx);
    const u32 words[3] = {tri + 8, tri + 12, tri + 16};
    PreciseVertex v[3];
    bool all_near = true;
    for (u32 i = 0; i < 3; i++) {
        v[i] = precise_project_point(ctx, view, obj + 72 + 12 * i);
        all_near &= v[i].depth >= near;
    }
    if (!all_near) return precise_collapse(ctx, words, 3);
    for (u32 i = 0; i < 3; i++) precise_vertex_store(ctx, words[i], v[i]);
}

void precise_lobj_hook_4(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 quad = ctx->r[16] & 0xFFFFFF, obj = ctx->r[17];
    if (game_read32(ctx, obj + 148) == 0 || !precise_end_check(ctx, quad, textured_quad_bytes)) return;
    const PreciseView view = precise_view_build(ctx);
    const u32 points[4] = {obj + 24, obj + 72, obj + 84, obj + 96};
    PreciseVertex v[4];
    for (u32 i = 0; i < 4; i++) {
        v[i] = precise_project_point(ctx, view, points[i]);
        if (!(v[i].depth >= 1.0f)) return;
    }
    for (u32 i = 0; i < 4; i++) precise_vertex_store(ctx, quad + 8 + 8 * i, v[i]);
}

void precise_lobj_hook_5(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 obj = ctx->r[17];
    u32 screen[4];
    for (u32 i = 0; i < 4; i++) screen[i] = game_read32(ctx, ctx->r[29] + 176 + 8 * i);
    const PreciseView view = precise_view_build(ctx);
    const float near = precise_near_depth(ctx);
    PreciseVertex v[4];
    for (u32 i = 0; i < 4; i++) {
        // Whole world units, not 20.12.
        const u32 p = obj + 104 + 12 * i;
        v[i] = precise_project(view, double(s32(game_read32(ctx, p))), double(s32(game_read32(ctx, p + 4))),
                               double(s32(game_read32(ctx, p + 8))));
        if (!(v[i].depth >= near)) return;
    }
    // Back from the end, the last face first; a face the pass did not write
    // (its words differ from the pass's own) is passed over.
    u32 n = ctx->r[4] & 0xFFFFFF;
    for (u32 j = 0; j < 4 && n > 31; j++) {
        const u32* face = solid_faces[3 - j];
        bool match = true;
        for (u32 k = 0; k < 3; k++) match &= precise_word_check(ctx, n - 24 + 8 * k, screen[face[k]]);
        if (!match) continue;
        for (u32 k = 0; k < 3; k++) precise_vertex_store(ctx, n - 24 + 8 * k, v[face[k]]);
        n -= face_bytes;
    }
}
