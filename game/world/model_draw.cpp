#include "game/world/model_draw.h"

#include "game/gpu_lib/geom_setters.h"
#include "game/mesh/mesh_draw.h"
#include "game/world/vertex_projection.h"
#include "game/world/world_words.h"

using namespace kit;

// The part in s0, its vertex count in s1 and, where the plane marking runs
// between them, the projection's result in s2.
FRAME_CHOSEN(model_draw_translated, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(far_model_draw_a, 24, s0, 16, ra, 20);
FRAME_CHOSEN(model_draw_jointed, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(model_draw_offset, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(far_model_draw_b, 24, s0, 16, ra, 20);

namespace {

// Bits of the AND of all outcodes that drop a part: every limit but the GTE
// error (0x40); the plane mark (0x80) is not set yet.
constexpr u32 beyond_one_limit = 0xbf;

enum class Projection { translated, offset, far, shared };

struct Wrapper {
    Projection projection;
    u32 light_matrix;  // 0: the light matrix is not loaded
    bool lights = true;  // false: no lighting state is loaded at all
};

// The return addresses of a wrapper's calls; mark and light are unused by
// the wrappers that lack those steps.
struct WrapperSites {
    u32 project, mark, light, colour, far_colour, back_colour, draw;
};

void colour_load(CpuContext* ctx, u32 words) {
    set(ctx, a0, u32(s32(s16(lhu(ctx, words)))));
    set(ctx, a1, u32(s32(s16(lhu(ctx, words + 2)))));
    set(ctx, a2, u32(s32(s16(lhu(ctx, words + 4)))));
    charge(ctx, 4);
}

void lights_load(CpuContext* ctx, const Wrapper& w, const WrapperSites& r) {
    if (w.light_matrix != 0) {
        set(ctx, a0, w.light_matrix);
        charge(ctx, 2);
        CALL(geom_set_light_matrix, r.light);
    }
    set(ctx, a0, world::object_colour_matrix);
    charge(ctx, 2);
    CALL(geom_set_color_matrix, r.colour);
    colour_load(ctx, world::far_colour);
    CALL(geom_set_far_color, r.far_colour);
    colour_load(ctx, world::back_colour);
    CALL(geom_set_back_color, r.back_colour);
}

void model_draw(CpuContext* ctx, const Frame& frame, const Wrapper& w, const WrapperSites& r) {
    prologue(ctx, frame);
    const bool marks = w.projection != Projection::far;
    if (w.projection == Projection::offset) move(ctx, a2, a1);
    move(ctx, s0, a0);
    set(ctx, a1, lw(ctx, ctx->r[s0] + world::part_vertex_count));
    if (marks) move(ctx, s1, a1);
    set(ctx, a0, ctx->r[s0] + world::part_vertices);
    charge(ctx, 6);
    switch (w.projection) {
    case Projection::translated: CALL(vertices_project, r.project); break;
    case Projection::offset: CALL(vertices_project_offset, r.project); break;
    case Projection::far: CALL(vertices_project_far, r.project); break;
    case Projection::shared: CALL(vertices_project_shared, r.project); break;
    }
    if (marks) {
        move(ctx, s2, v0);
        charge(ctx, 4);
        if (lw(ctx, world::surface_test_flag) != 0) {
            move(ctx, a0, s1);
            charge(ctx, 2);
            CALL(vertices_mark_plane, r.mark);
        }
        move(ctx, v0, s2);
    }
    charge(ctx, 3);
    bool dropped = (ctx->r[v0] & beyond_one_limit) != 0;
    if (w.projection == Projection::shared) {
        dropped = dropped || lw(ctx, world::part_hidden) != 0;
        charge(ctx, 3);
    }
    if (dropped) {
        epilogue(ctx, frame);
        charge(ctx, 5);
        return;
    }
    if (w.lights) lights_load(ctx, w, r);
    // P = S + 8 nn, S = V + 8 nv; the drawer takes P, S and np.
    const u32 part = ctx->r[s0];
    set(ctx, a1, part + world::part_vertices + 8 * lw(ctx, part + world::part_vertex_count));
    set(ctx, a0, ctx->r[a1] + 8 * lw(ctx, part + world::part_second_count));
    set(ctx, a2, lw(ctx, part + world::part_polygon_count));
    charge(ctx, 10);
    CALL(mesh_draw, r.draw);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

// a0 = ModelPart; the caller loaded the GTE rotation and translation.
void model_draw_translated(CpuContext* ctx) {
    model_draw(ctx, model_draw_translated_frame, {Projection::translated, world::translated_light_matrix},
               {CHOSEN_CALL(vertices_project, 0x8007f928), CHOSEN_CALL(vertices_mark_plane, 0x8007f940),
                CHOSEN_CALL(geom_set_light_matrix, 0x8007f958), CHOSEN_CALL(geom_set_color_matrix, 0x8007f964),
                CHOSEN_CALL(geom_set_far_color, 0x8007f980), CHOSEN_CALL(geom_set_back_color, 0x8007f99c),
                CHOSEN_CALL(mesh_draw, 0x8007f9c0)});
}

// a0 = ModelPart, drawn as if infinitely far; the light matrix is the one
// earlier drawing left.
void far_model_draw_a(CpuContext* ctx) {
    model_draw(ctx, far_model_draw_a_frame, {Projection::far, 0},
               {CHOSEN_CALL(vertices_project_far, 0x8007faa0), 0, 0,
                CHOSEN_CALL(geom_set_color_matrix, 0x8007fab4), CHOSEN_CALL(geom_set_far_color, 0x8007fad0),
                CHOSEN_CALL(geom_set_back_color, 0x8007faec), CHOSEN_CALL(mesh_draw, 0x8007fb10)});
}

// a0 = ModelPart of a jointed actor, with the GTE rotation and translation
// composed for the part and the lighting loaded for the whole actor. A hidden
// part is projected (and its joints pushed) but not drawn.
void model_draw_jointed(CpuContext* ctx) {
    model_draw(ctx, model_draw_jointed_frame, {Projection::shared, 0, false},
               {CHOSEN_CALL(vertices_project_shared, 0x8007fb58), CHOSEN_CALL(vertices_mark_plane, 0x8007fb74), 0, 0,
                0, 0, NAMED_CALL(mesh_draw, 0x8007fbb8)});
}

// a0 = ModelPart, a1 = Vec3 added to every vertex before the rotation the
// caller loaded.
void model_draw_offset(CpuContext* ctx) {
    model_draw(ctx, model_draw_offset_frame, {Projection::offset, world::object_light_matrix},
               {CHOSEN_CALL(vertices_project_offset, 0x8007fc88), CHOSEN_CALL(vertices_mark_plane, 0x8007fca0),
                CHOSEN_CALL(geom_set_light_matrix, 0x8007fcb8), CHOSEN_CALL(geom_set_color_matrix, 0x8007fcc4),
                CHOSEN_CALL(geom_set_far_color, 0x8007fce0), CHOSEN_CALL(geom_set_back_color, 0x8007fcfc),
                CHOSEN_CALL(mesh_draw, 0x8007fd20)});
}

// The same as far_model_draw_a, at an entry of its own.
void far_model_draw_b(CpuContext* ctx) {
    model_draw(ctx, far_model_draw_b_frame, {Projection::far, 0},
               {CHOSEN_CALL(vertices_project_far, 0x8007fd60), 0, 0,
                CHOSEN_CALL(geom_set_color_matrix, 0x8007fd74), CHOSEN_CALL(geom_set_far_color, 0x8007fd90),
                CHOSEN_CALL(geom_set_back_color, 0x8007fdac), CHOSEN_CALL(mesh_draw, 0x8007fdd0)});
}
