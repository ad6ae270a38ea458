// The model wrappers and the far object list: which projection runs, when a
// part is dropped, the lighting state loaded before the mesh drawer, and the
// polygon that reaches the ordering table.
#include "game/world/model_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_matrices.h"
#include "game/mesh/mesh_draw.h"
#include "game/world/scene_draw.h"
#include "game/world/vertex_projection.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/mesh_draw_params.h"
#include "tests/game/mesh/mesh_machine.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"
#include "tests/support/scratch_words.h"

namespace {

using namespace world_test;

constexpr u32 work = 0x800ee750;
constexpr u32 part = 0x80140000;
constexpr u32 ret = 0x80001000;
constexpr u32 offset_vec = 0x80141000;


struct V {
    s16 x, y, z;
};

constexpr M3 translated_light{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
constexpr M3 object_light{{11, 12, 13, 14, 15, 16, 17, 18, 19}};
constexpr M3 object_colour{{21, 22, 23, 24, 25, 26, 27, 28, 29}};
constexpr M3 earlier_light{{31, 32, 33, 34, 35, 36, 37, 38, 39}};

// A part of nv vertices (no second array) with one flat quad on vertices
// 0-3, in a machine whose GTE projects a vertex at depth 256 to
// (256 + x, 120 + y).
void part_put(const std::vector<V>& vs, u32 nn = 0) {
    ram_write32(part + world::part_vertex_count, u32(vs.size()));
    ram_write32(part + world::part_second_count, nn);
    ram_write32(part + world::part_polygon_count, 1);
    for (u32 i = 0; i < vs.size(); i++) {
        const u32 at = part + world::part_vertices + 8 * i;
        ram_write32(at, u32(u16(vs[i].x)) | u32(u16(vs[i].y)) << 16);
        ram_write32(at + 4, u16(vs[i].z));
    }
    const u32 polys = part + world::part_vertices + 8 * u32(vs.size()) + 8 * nn;
    mesh_test::poly_put(polys, mesh_test::Poly{0x0080, {0, 1, 2, 3}, 0x00302010});
}

const std::vector<V> quad_in_view{{-50, -50, 256}, {50, -50, 256}, {-50, 50, 256}, {50, 50, 256}};

CpuContext* draw_machine() {
    CpuContext* ctx = world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    ram_write32(world::view_window_pointer, window);
    ram_write32(world::camera_pointer, camera);
    ram_write32(world::vertex_work_pointer, work);
    ram_write32(world::view_vertex_pointer, work + 8000);
    ram_write32(world::world_ot_pointer, ot);
    ram_write32(engine::prim_limit, (prims + 0x8000) & 0x7fffffff);
    gte_view_put(ctx);
    m3_put(world::translated_light_matrix, translated_light);
    m3_put(world::object_light_matrix, object_light);
    m3_put(world::object_colour_matrix, object_colour);
    // The light matrix that earlier drawing left in the GTE.
    for (u32 i = 0; i < 4; i++)
        gte_ctc2(ctx, gte_llm + i, u32(u16(earlier_light.m[2 * i])) | u32(u16(earlier_light.m[2 * i + 1])) << 16);
    gte_ctc2(ctx, gte_llm + 4, u16(earlier_light.m[8]));
    const s16 far_rgb[3] = {10, -20, 30}, back_rgb[3] = {1, 2, 3};
    for (u32 i = 0; i < 3; i++) {
        ram_write16(world::far_colour + 2 * i, u16(far_rgb[i]));
        ram_write16(world::back_colour + 2 * i, u16(back_rgb[i]));
    }
    ram_write32(world::model_colour_table_pointer, mesh_test::colours);
    scratch_write32(mesh_params::draw_flags, 0xffff0000);
    scratch_write32(mesh_params::fog_start, 0x7fff);
    scratch_write32(mesh_params::fog_shift, 0);
    ram_write32(offset_vec, 0);
    ram_write32(offset_vec + 4, 0);
    ram_write32(offset_vec + 8, 0);
    return ctx;
}

void wrapper_run(CpuContext* ctx, u32 addr) {
    ctx->r[kit::a0] = part;
    ctx->r[kit::a1] = offset_vec;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, addr);
}

// The calls the routine at [lo, hi) made itself, not those of its callees.
std::vector<std::pair<u32, u32>> own_calls(u32 lo, u32 hi) {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& c : call_trace_returns())
        if (c.second >= lo && c.second < hi) out.push_back(c);
    return out;
}

M3 gte_matrix(CpuContext* ctx, u32 first) {
    M3 m{};
    for (u32 i = 0; i < 4; i++) {
        const u32 w = gte_cfc2(ctx, first + i);
        m.m[2 * i] = s16(w);
        m.m[2 * i + 1] = s16(w >> 16);
    }
    m.m[8] = s16(gte_cfc2(ctx, first + 4));
    return m;
}

struct WrapperCase {
    const char* what;
    u32 addr, end;
    u32 project;
    bool marks;
    const M3* light;  // the light matrix the drawer sees
};

const WrapperCase wrappers[] = {
    {"translated", model_draw_translated_addr, 0x8007f9e0, vertices_project_addr, true, &translated_light},
    {"far a", far_model_draw_a_addr, 0x8007fb34, vertices_project_far_addr, false, &earlier_light},
    {"offset", model_draw_offset_addr, 0x8007fd3c, vertices_project_offset_addr, true, &object_light},
    {"far b", far_model_draw_b_addr, 0x8007fdf0, vertices_project_far_addr, false, &earlier_light},
};

TEST(ModelDraw, EachWrapperProjectsLightsAndDrawsTheQuad) {
    for (const WrapperCase& w : wrappers) {
        for (const bool surface_test : {false, true}) {
            SCOPED_TRACE(::testing::Message() << w.what << (surface_test ? ", surface test" : ""));
            CpuContext* ctx = draw_machine();
            part_put(quad_in_view);
            ram_write32(world::surface_test_flag, surface_test ? 1 : 0);
            u32 drawer_args[3] = {};
            M3 light_at_draw{};
            call_trace_start();
            wrapper_run(ctx, w.addr);
            const auto calls = own_calls(w.addr, w.end);
            std::vector<u32> targets;
            for (const auto& c : calls) targets.push_back(c.first);
            std::vector<u32> expected{w.project};
            if (w.marks && surface_test) expected.push_back(vertices_mark_plane_addr);
            if (w.light != &earlier_light) expected.push_back(geom_set_light_matrix_addr);
            for (u32 a : {geom_set_color_matrix_addr, geom_set_far_color_addr, geom_set_back_color_addr, mesh_draw_addr})
                expected.push_back(a);
            EXPECT_EQ(targets, expected);
            // The drawer's arguments: P after the vertices, S, np.
            for (const TracedCall& c : call_trace())
                if (c.target == mesh_draw_addr) std::memcpy(drawer_args, c.a, sizeof drawer_args);
            EXPECT_EQ(drawer_args[0], part + 32 + 8 * 4);
            EXPECT_EQ(drawer_args[1], part + 32 + 8 * 4);
            EXPECT_EQ(drawer_args[2], 1u);
            light_at_draw = gte_matrix(ctx, gte_llm);
            EXPECT_EQ(light_at_draw, *w.light);
            EXPECT_EQ(gte_matrix(ctx, gte_lcm), object_colour);
            EXPECT_EQ(gte_cfc2(ctx, gte_rfc), u32(10 << 4));
            EXPECT_EQ(gte_cfc2(ctx, gte_gfc), u32(-20 << 4));
            EXPECT_EQ(gte_cfc2(ctx, gte_rbk), u32(1 << 4));
            EXPECT_EQ(gte_cfc2(ctx, gte_bbk), u32(3 << 4));
            // The flat quad in the ordering table at the projected corners.
            const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
            ASSERT_EQ(chain.size(), 1u);
            ASSERT_EQ(chain[0].prims.size(), 2u);
            EXPECT_EQ(chain[0].prims[0].v[0].x, 206);
            EXPECT_EQ(chain[0].prims[0].v[0].y, 70);
            EXPECT_EQ(chain[0].prims[0].v[1].x, 306);
            EXPECT_EQ(chain[0].prims[0].v[2].y, 170);
            EXPECT_EQ(ctx->r[kit::ra], ret);
        }
    }
}

TEST(ModelDraw, APartIsDroppedOnlyWhenEveryVertexPassesTheSameLimit) {
    struct Case {
        const char* what;
        std::vector<V> vs;
        bool drawn;
    };
    const Case cases[] = {
        {"all right of the screen", {{300, 0, 256}, {400, 0, 256}, {300, 50, 256}, {400, 50, 256}}, false},
        {"all above the top", {{0, -200, 256}, {50, -200, 256}, {0, -130, 256}, {50, -130, 256}}, false},
        {"right and left but none inside", {{300, 0, 256}, {-300, 0, 256}, {300, 50, 256}, {-300, 50, 256}}, true},
        {"some nearer than the near depth", {{-5, -5, 5}, {50, -50, 256}, {-50, 50, 256}, {50, 50, 256}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = draw_machine();
        part_put(c.vs);
        const M3 before = gte_matrix(ctx, gte_llm);
        call_trace_start();
        wrapper_run(ctx, model_draw_translated_addr);
        std::vector<u32> targets;
        for (const auto& call : own_calls(model_draw_translated_addr, 0x8007f9e0)) targets.push_back(call.first);
        if (c.drawn) {
            EXPECT_EQ(targets.back(), mesh_draw_addr);
        } else {
            EXPECT_EQ(targets, std::vector<u32>{vertices_project_addr});
            EXPECT_EQ(gte_matrix(ctx, gte_llm), before);  // no lighting register loaded
            EXPECT_TRUE(ot_walk(ctx, ot).empty());
        }
    }
}

TEST(ModelDraw, APartWithoutVerticesStillStartsThePlaneMarking) {
    for (const WrapperCase& w : wrappers) {
        SCOPED_TRACE(w.what);
        CpuContext* ctx = draw_machine();
        part_put({});
        ram_write32(world::surface_test_flag, 1);
        call_trace_start();
        wrapper_run(ctx, w.addr);
        std::vector<TracedCall> own;
        for (const TracedCall& c : call_trace())
            if (c.ra >= w.addr && c.ra < w.end) own.push_back(c);
        ASSERT_EQ(own.size(), w.marks ? 2u : 1u);
        EXPECT_EQ(own[0].target, w.project);
        EXPECT_EQ(own[0].a[1], 0u);
        if (w.marks) {
            EXPECT_EQ(own[1].target, vertices_mark_plane_addr);
            EXPECT_EQ(own[1].a[0], 0u);
        }
        EXPECT_TRUE(ot_walk(ctx, ot).empty());
    }
}

TEST(ModelDraw, TheOffsetWrapperMovesEveryVertexByItsVector) {
    CpuContext* ctx = draw_machine();
    part_put(quad_in_view);
    ram_write32(offset_vec, 20);
    ram_write32(offset_vec + 4, u32(-10));
    wrapper_run(ctx, model_draw_offset_addr);
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].prims[0].v[0].x, 226);
    EXPECT_EQ(chain[0].prims[0].v[0].y, 60);
}

TEST(ModelDraw, TheJointedWrapperLoadsNoLightingAndSkipsHiddenParts) {
    for (const bool hidden : {false, true}) {
        for (const bool surface_test : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (hidden ? "hidden" : "shown") << (surface_test ? ", surface test" : ""));
            CpuContext* ctx = draw_machine();
            std::vector<V> vs = quad_in_view;
            part_put(vs);
            ram_write16(part + 32 + 6, 1);  // vertex 0 pushed for later parts
            ram_write32(world::shared_vertex_top, work + 7992);
            ram_write32(world::part_hidden, hidden ? 1 : 0);
            ram_write32(world::surface_test_flag, surface_test ? 1 : 0);
            call_trace_start();
            wrapper_run(ctx, model_draw_jointed_addr);
            std::vector<std::pair<u32, u32>> expected{{vertices_project_shared_addr, 0x8007fb58}};
            if (surface_test) expected.push_back({vertices_mark_plane_addr, 0x8007fb74});
            if (!hidden) expected.push_back({mesh_draw_addr, 0x8007fbb8});
            EXPECT_EQ(own_calls(model_draw_jointed_addr, 0x8007fbd4), expected);
            EXPECT_EQ(gte_matrix(ctx, gte_llm), earlier_light);
            EXPECT_EQ(gte_cfc2(ctx, gte_rfc), 0u);
            EXPECT_EQ(ram_read32(world::shared_vertex_top), work + 7984);
            EXPECT_EQ(ot_walk(ctx, ot).size(), hidden ? 0u : 1u);
        }
    }
}

TEST(ModelDraw, AJointedPartBehindTheEyeIsDropped) {
    CpuContext* ctx = draw_machine();
    part_put({{-50, -50, -100}, {50, -50, -100}, {-50, 50, -100}, {50, 50, -100}});
    ram_write32(world::shared_vertex_top, work + 7992);
    wrapper_run(ctx, model_draw_jointed_addr);
    EXPECT_TRUE(ot_walk(ctx, ot).empty());
}

// ---- The far object list -----------------------------------------------------

constexpr u32 set_index = 5;
constexpr u32 set_record = 0x800eaef8 + 64 * set_index;
constexpr u32 part_table = 0x80142000;
constexpr u32 colour_table = 0x80143000;
constexpr u32 objects = 0x80150000;
constexpr u32 default_flags = 0x12345677;
constexpr u32 fog_start_word = 0x1234;

struct Obj {
    u16 flags;
    s16 angles[3];
    u32 colour = 0;
    u32 semi = 0;
};

u32 object_put(u32 i, const Obj& o, u32 next) {
    const u32 at = objects + 0x100 * i;
    ram_write16(at, o.flags);
    for (u32 k = 0; k < 3; k++) ram_write16(at + 16 + 2 * k, u16(o.angles[k]));
    ram_write16(at + 22, 1);
    ram_write8(at + 27, set_index);
    ram_write32(at + 28, next);
    ram_write32(at + 32, o.colour);
    ram_write32(at + 44, o.semi);
    return at;
}

CpuContext* far_machine() {
    CpuContext* ctx = draw_machine();
    part_put(quad_in_view);
    ram_write8(set_record + 10, 1);
    ram_write32(set_record + 16, part_table);
    ram_write32(set_record + 32, colour_table);
    ram_write32(part_table + 4, part);
    ram_write32(world::polygon_flag_modifier, default_flags);
    ram_write32(world::fog_start, fog_start_word);
    m3_put(camera + 116, M3{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}});
    for (u32 a : {mesh_params::light_r, mesh_params::light_g, mesh_params::light_b}) scratch_write32(a, 0x777);
    return ctx;
}

void far_run(CpuContext* ctx, u32 first) {
    ctx->r[kit::a0] = first;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, far_object_list_draw_addr);
}

TEST(FarObjectList, AnEmptyListChangesNothing) {
    CpuContext* ctx = far_machine();
    scratch_write32(mesh_params::fog_start, 0x5555);
    call_trace_start();
    far_run(ctx, 0);
    EXPECT_EQ(scratch_read32(mesh_params::fog_start), 0x5555u);
    EXPECT_EQ(call_trace().size(), 1u);  // the entry only
}

TEST(FarObjectList, SkippedObjectsChangeNoStateAndFogIsOffWhileDrawing) {
    CpuContext* ctx = far_machine();
    // Hidden by either flag, or of a released model set (its own set record).
    const u32 released = 7;
    ram_write8(0x800eaef8 + 64 * released + 10, 0);
    const u32 c = object_put(3, {0x0400, {0, 0, 0}, 0x00ffffff}, 0);
    ram_write8(c + 27, released);
    const u32 b = object_put(2, {0x8400, {0, 0, 0}, 0x00ffffff}, c);
    const u32 a = object_put(1, {0x0401, {0, 0, 0}, 0x00ffffff}, b);
    scratch_write32(mesh_params::draw_flags, 0xabcd);
    ram_write32(world::model_colour_table_pointer, 0x1111);
    call_trace_start();
    far_run(ctx, a);
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(scratch_read32(mesh_params::draw_flags), 0xabcdu);
    EXPECT_EQ(scratch_read32(mesh_params::light_r), 0x777u);
    EXPECT_EQ(ram_read32(world::model_colour_table_pointer), 0x1111u);
    EXPECT_EQ(scratch_read32(mesh_params::fog_start), fog_start_word);
}

TEST(FarObjectList, DrawFlagsColoursAndTheChoiceOfWrapper) {
    struct Case {
        const char* what;
        Obj o;
        u32 flags_word;
        u32 rgb[3];  // 0x777: left alone
        bool rotated;
    };
    const Case cases[] = {
        {"plain", {0, {0, 0, 0}}, default_flags, {0x777, 0x777, 0x777}, false},
        {"coloured", {0x0400, {0, 0, 0}, 0xff804001}, (default_flags & 0xfffb0000) | 8, {0x40, 0x1000, 0x2000}, false},
        {"semi-transparent", {0x0800, {0, 0, 0}, 0, 0xffffff00}, (default_flags & 0xfffffe7f) | 0x100 | 0x40,
         {0x777, 0x777, 0x777}, false},
        {"both", {0x0c00, {0, 0, 0}, 0x000000ff, 0x80}, (default_flags & 0xfffb0000) | 0x48 | 0x80,
         {0x3fc0, 0, 0}, false},
        {"scale flag has no effect", {0x0200, {0, 0, 0}}, default_flags, {0x777, 0x777, 0x777}, false},
        {"angle z alone rotates", {0, {0, 0, 1}}, default_flags, {0x777, 0x777, 0x777}, true},
        {"angle x rotates", {0, {1024, 0, 0}}, default_flags, {0x777, 0x777, 0x777}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = far_machine();
        const u32 o = object_put(0, c.o, 0);
        u32 fog_while_drawing = 0, flags_while_drawing = 0;
        M3 rotation_while_drawing{};
        const u32 wrapper = c.rotated ? far_model_draw_a_addr : far_model_draw_b_addr;
        seam_replace(wrapper, [&](CpuContext* x) {
            fog_while_drawing = scratch_read32(mesh_params::fog_start);
            flags_while_drawing = scratch_read32(mesh_params::draw_flags);
            rotation_while_drawing = gte_matrix(x, gte_rt);
        });
        call_trace_start();
        far_run(ctx, o);
        std::vector<u32> expected_calls{far_object_list_draw_addr, geom_set_rotation_addr};
        if (c.rotated)
            for (u32 a : {render_mat_vec_addr, render_rotate_vectors_addr, geom_set_rotation_addr}) expected_calls.push_back(a);
        expected_calls.push_back(wrapper);
        std::vector<u32> targets;
        for (const TracedCall& t : call_trace()) targets.push_back(t.target);
        EXPECT_EQ(targets, expected_calls);
        EXPECT_EQ(call_trace().back().a[0], part);
        EXPECT_EQ(fog_while_drawing, 0x7fffffffu);
        EXPECT_EQ(flags_while_drawing, c.flags_word);
        EXPECT_EQ(scratch_read32(mesh_params::light_r), c.rgb[0]);
        EXPECT_EQ(scratch_read32(mesh_params::light_g), c.rgb[1]);
        EXPECT_EQ(scratch_read32(mesh_params::light_b), c.rgb[2]);
        EXPECT_EQ(ram_read32(world::model_colour_table_pointer), colour_table);
        EXPECT_EQ(scratch_read32(mesh_params::fog_start), fog_start_word);
        if (c.rotated) {
            EXPECT_NE(rotation_while_drawing, identity);
            if (c.o.angles[0] == 1024) {
                // A quarter turn about x with the identity screen matrix.
                EXPECT_EQ(rotation_while_drawing.m[0], 4096);
                EXPECT_EQ(rotation_while_drawing.m[4], 0);
            }
        } else {
            EXPECT_EQ(rotation_while_drawing, identity);
        }
    }
}

TEST(FarObjectList, TheWholeListWithItsReturnSites) {
    CpuContext* ctx = far_machine();
    const u32 second = object_put(1, {0, {0, 0, 0}}, 0);
    const u32 first = object_put(0, {0, {0, 512, 0}}, second);
    ram_write32(world::polygon_flag_modifier, 0xffff0000);  // the faces' own flags
    call_trace_start();
    far_run(ctx, first);
    const auto calls = own_calls(far_object_list_draw_addr, 0x8007f340);
    EXPECT_EQ(calls, (std::vector<std::pair<u32, u32>>{
                         {geom_set_rotation_addr, 0x8007f24c},
                         {render_mat_vec_addr, 0x8007f268},
                         {render_rotate_vectors_addr, 0x8007f278},
                         {geom_set_rotation_addr, 0x8007f284},
                         {far_model_draw_a_addr, 0x8007f2e0},
                         {geom_set_rotation_addr, 0x8007f24c},
                         {far_model_draw_b_addr, 0x8007f2f0},
                     }));
    // Both drew the part into the ordering table at the greatest depth.
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 2u);
    for (const DecodedPacket& p : chain) EXPECT_EQ(p.entry, 4095u);
    EXPECT_EQ(scratch_read32(mesh_params::fog_start), fog_start_word);
    EXPECT_EQ(ctx->r[kit::ra], ret);
}

}  // namespace
