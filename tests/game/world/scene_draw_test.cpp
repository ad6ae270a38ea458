// The scene draw of an object list: which objects are drawn and by which
// routine, the mesh drawer's parameter words and draw-flags word for each
// object's flags, the class's entry 5 for lit objects, the texture animation
// of the world list, and the drawn-frame count.
#include "game/world/scene_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/engine/engine_words.h"
#include "game/object_core/empty_method.h"
#include "game/world/actor_parts.h"
#include "game/world/model_draw.h"
#include "game/world/object_list_cull.h"
#include "game/world/part_normal_light.h"
#include "game/world/part_reflection_uv.h"
#include "game/world/uv_animate.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/mesh_draw_params.h"
#include "runtime/test_seam.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/actor_objects.h"
#include "tests/support/call_trace.h"
#include "tests/support/scratch_words.h"

namespace {

using namespace world_test;

constexpr u32 set_index = 4;
constexpr u32 set_record = 0x800eaef8 + 64 * set_index;
constexpr u32 part_table = 0x80130000;
constexpr u32 part = 0x80131000;
constexpr u32 colour_table = 0x80134000;
constexpr u32 objects = 0x80100000;
constexpr u32 lit_class = 0x80160000;
constexpr u32 ret = 0x80001000;
constexpr u32 modifier = 0x12345677;
constexpr u32 sentinel = 0xdeadbeef;


// What a drawing routine found when it was called.
struct Drawn {
    u32 routine, a0, a1;
    u32 flags_word, colour, rgb[3], fog, fog_shift, clut, tpage, bias_a, bias_b;
    u32 surface, colour_table;
    s16 back[3];
    s32 tr[3];
    s32 offset[3];
};
std::vector<Drawn> drawn;
std::vector<u32> cull_calls, uv_calls;

Drawn capture(CpuContext* c, u32 routine) {
    Drawn d{};
    d.routine = routine;
    d.a0 = c->r[kit::a0];
    d.a1 = c->r[kit::a1];
    d.flags_word = scratch_read32(mesh_params::draw_flags);
    d.colour = scratch_read32(mesh_params::colour);
    d.rgb[0] = scratch_read32(mesh_params::light_r);
    d.rgb[1] = scratch_read32(mesh_params::light_g);
    d.rgb[2] = scratch_read32(mesh_params::light_b);
    d.fog = scratch_read32(mesh_params::fog_start);
    d.fog_shift = scratch_read32(mesh_params::fog_shift);
    d.clut = scratch_read32(mesh_params::clut_or);
    d.tpage = scratch_read32(mesh_params::tpage_or);
    d.bias_a = scratch_read32(mesh_params::bias_2000);
    d.bias_b = scratch_read32(mesh_params::bias_4000);
    d.surface = ram_read32(world::surface_test_flag);
    d.colour_table = ram_read32(world::model_colour_table_pointer);
    for (u32 i = 0; i < 3; i++) {
        d.back[i] = s16(ram_read16(world::back_colour + 2 * i));
        d.tr[i] = s32(gte_cfc2(c, gte_trx + i));
        if (routine == model_draw_offset_addr) d.offset[i] = s32(ram_read32(c->r[kit::a1] + 4 * i));
    }
    return d;
}

CpuContext* scene_machine() {
    CpuContext* ctx = world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    drawn.clear();
    cull_calls.clear();
    uv_calls.clear();
    ram_write32(world::camera_pointer, camera);
    ram_write32(camera + 4, 10);
    ram_write32(camera + 8, 20);
    ram_write32(camera + 12, 30);
    m3_put(camera + 116, identity);
    ram_write8(set_record + 10, 1);
    ram_write32(set_record + 16, part_table);
    ram_write32(set_record + 32, colour_table);
    ram_write32(part_table + 4, part);
    ram_write32(part + 4, 4);
    ram_write32(part + 8, 2);
    ram_write32(part + 12, 3);
    ram_write32(world::polygon_flag_modifier, modifier);
    ram_write32(world::fog_start, 0x1111);
    ram_write32(world::fog_shift, 0x2222);
    ram_write32(world::scene_image_clut_word, 0x3333);
    ram_write32(world::scene_image_tpage_word, 0x4444);
    ram_write16(world::ot_bias_2000, 8);
    ram_write16(world::ot_bias_4000, u16(s16(-8)));
    for (u32 a = mesh_params::first; a <= mesh_params::last; a += mesh_params::stride) scratch_write32(a, sentinel);
    seam_replace(object_list_cull_addr, [](CpuContext* c) { cull_calls.push_back(c->r[kit::a0]); });
    seam_replace(model_uv_animate_addr, [](CpuContext* c) { uv_calls.push_back(c->r[kit::a0]); });
    for (u32 r : {model_draw_offset_addr, model_draw_translated_addr, actor_parts_draw_addr, part_normal_light_addr,
                  part_reflection_uv_addr})
        seam_replace(r, [r](CpuContext* c) {
            drawn.push_back(capture(c, r));
            if (r == actor_parts_draw_addr)
                ram_write32(engine::prim_pointer, ram_read32(engine::prim_pointer) + 40);
        });
    return ctx;
}

struct Obj {
    u16 flags;
    s16 angles[3] = {0, 0, 0};
    u32 colour = 0;
    u32 semi = 0;
};

u32 object_put(u32 i, const Obj& o, u32 next) {
    const u32 at = objects + 0x200 * i;
    for (u32 a = at; a < at + 0x200; a += 4) ram_write32(a, 0);
    ram_write16(at, o.flags);
    ram_write32(at + 4, 110 << 12);
    ram_write32(at + 8, 220 << 12);
    ram_write32(at + 12, 330 << 12);
    for (u32 k = 0; k < 3; k++) ram_write16(at + 16 + 2 * k, u16(o.angles[k]));
    ram_write16(at + 22, 1);
    ram_write8(at + 27, set_index);
    ram_write32(at + 28, next);
    ram_write32(at + 32, o.colour);
    ram_write32(at + 44, o.semi);
    ram_write32(at + 68, lit_class);
    return at;
}

void draw_list(CpuContext* ctx, u32 first) {
    ctx->r[kit::a0] = first;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, scene_draw_addr);
}

TEST(SceneDraw, AnEmptyListDoesNothing) {
    CpuContext* ctx = scene_machine();
    const u32 llm = gte_cfc2(ctx, gte_llm);
    call_trace_start();
    draw_list(ctx, 0);
    EXPECT_EQ(call_trace().size(), 1u);
    EXPECT_EQ(gte_cfc2(ctx, gte_llm), llm);
    EXPECT_TRUE(cull_calls.empty());
}

TEST(SceneDraw, TheDrawFlagsWordAndColoursByTheObjectsFlags) {
    struct Case {
        const char* what;
        Obj o;
        u32 flags_word;
        bool block_colour;     // the colour reaches the parameter block
        bool back_colour;      // the colour reaches back_colour
    };
    const Case cases[] = {
        {"plain", {0}, modifier, false, false},
        {"lit", {0x0080}, modifier | 0xc, false, false},
        {"lit plain", {0x1080}, modifier & 0xfff70000, false, false},
        {"lit and coloured", {0x0480, {0, 0, 0}, 0xff030201}, modifier | 0xc, false, true},
        {"coloured", {0x0400, {0, 0, 0}, 0xff030201}, (modifier & 0xfffb0000) | 8, true, false},
        {"semi-transparent 0x180", {0x0800, {0, 0, 0}, 0, 0x180}, (modifier & 0xfffffe7f) | 0x1c0, false, false},
        {"semi-transparent 0", {0x0800, {0, 0, 0}, 0, 0}, (modifier & 0xfffffe7f) | 0x40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = scene_machine();
        actors::EntryLog log;
        actors::class_record_put(lit_class, log, -8);
        const u32 o = object_put(0, c.o, 0);
        draw_list(ctx, o);
        ASSERT_FALSE(drawn.empty());
        const Drawn& d = drawn.back();
        EXPECT_EQ(d.routine, model_draw_offset_addr);
        EXPECT_EQ(d.flags_word, c.flags_word);
        EXPECT_EQ(d.fog, 0x1111u);
        EXPECT_EQ(d.fog_shift, 0x2222u);
        EXPECT_EQ(d.clut, 0x3333u);
        EXPECT_EQ(d.tpage, 0x4444u);
        EXPECT_EQ(d.bias_a, 8u);
        EXPECT_EQ(d.bias_b, u32(-8));
        EXPECT_EQ(d.colour, c.block_colour ? 0x030201u : sentinel);
        EXPECT_EQ(d.rgb[0], c.block_colour ? 0x40u : sentinel);
        EXPECT_EQ(d.rgb[2], c.block_colour ? 0xc0u : sentinel);
        if (c.back_colour) EXPECT_EQ(d.back[1], 0x80);
        if (c.o.flags & 0x0400) EXPECT_EQ(ram_read32(0x800ffb20), 0x030201u);
        // Entry 5 of a lit object's class, at the object plus its adjustment.
        const auto fives = log.of(5);
        ASSERT_EQ(fives.size(), (c.o.flags & 0x80) ? 1u : 0u);
        if (!fives.empty()) EXPECT_EQ(fives[0].a0, o - 8);
        EXPECT_EQ(d.colour_table, colour_table);
    }
}

TEST(SceneDraw, SkippedObjectsWriteNoParameter) {
    CpuContext* ctx = scene_machine();
    const u32 released = 9;
    const u32 c = object_put(2, {0}, 0);
    ram_write8(c + 27, released);
    const u32 b = object_put(1, {0x8000}, c);
    const u32 a = object_put(0, {0x0001}, b);
    draw_list(ctx, a);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(scratch_read32(mesh_params::fog_start), sentinel);
    EXPECT_EQ(cull_calls, std::vector<u32>{a});
}

TEST(SceneDraw, RotatedScaledAndPlainModelsJointedActorsAndPartsNotDrawn) {
    CpuContext* ctx = scene_machine();
    actors::EntryLog log;
    actors::class_record_put(lit_class, log);
    const u32 masked = object_put(4, {0}, 0);
    const u32 jointed = object_put(3, {0x004a}, masked);
    const u32 scaled = object_put(2, {0x0200}, jointed);
    ram_write16(scaled + 36, 4096);
    ram_write16(scaled + 38, 4096);
    ram_write16(scaled + 40, 4096);
    const u32 rotated = object_put(1, {0, {0, 0, 1}}, scaled);
    const u32 plain = object_put(0, {0x0008}, rotated);
    ram_write32(0x80130008, 0x80132000);  // part 2 for the last object, nothing to draw
    ram_write32(0x80132000, 0x20);
    ram_write16(masked + 22, 2);
    const u32 p0 = ram_read32(engine::prim_pointer);
    call_trace_start();
    draw_list(ctx, plain);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].routine, model_draw_offset_addr);
    EXPECT_EQ(drawn[0].a0, part);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(drawn[0].offset[i], s32(100 * (i + 1)));  // position minus camera
        EXPECT_EQ(drawn[0].tr[i], 0);
    }
    EXPECT_EQ(drawn[0].surface, 1u);
    EXPECT_EQ(drawn[1].routine, model_draw_translated_addr);
    EXPECT_EQ(drawn[1].surface, 0u);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(drawn[1].tr[i], s32(100 * (i + 1)));  // view-space position
    EXPECT_EQ(drawn[2].routine, model_draw_translated_addr);
    EXPECT_EQ(drawn[3].routine, actor_parts_draw_addr);
    EXPECT_EQ(drawn[3].a0, jointed);
    EXPECT_EQ(drawn[3].surface, 1u);
    // The jointed actor's flag 0x40: the empty method with the pointers around it.
    bool empty_called = false;
    for (const TracedCall& t : call_trace())
        if (t.target == empty_method_addr) {
            empty_called = true;
            EXPECT_EQ(t.a[0], jointed);
            EXPECT_EQ(t.a[1], p0);
            EXPECT_EQ(t.a[2], p0 + 40);
        }
    EXPECT_TRUE(empty_called);
}

TEST(SceneDraw, PerVertexTablesForReflectiveAndLitParts) {
    struct Case {
        const char* what;
        u16 flags;
        u32 part_flags, second, polygons;
        u32 routine, a0, a1;
    };
    const Case cases[] = {
        {"reflective", 0x0080, 1, 2, 3, part_reflection_uv_addr, 0, 0},
        {"lit, a normal per vertex", 0x0080, 0, 2, 3, part_normal_light_addr, part + 32 + 32, 4},
        {"lit, a normal per polygon", 0x0080, 0, 3, 3, part_normal_light_addr, part + 32 + 32, 3},
        {"unlit", 0, 0, 3, 3, model_draw_offset_addr, part, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = scene_machine();
        actors::EntryLog log;
        actors::class_record_put(lit_class, log);
        ram_write32(part, c.part_flags);
        ram_write32(part + 8, c.second);
        ram_write32(part + 12, c.polygons);
        draw_list(ctx, object_put(0, {c.flags}, 0));
        ASSERT_EQ(drawn.size(), c.routine == model_draw_offset_addr ? 1u : 2u);
        EXPECT_EQ(drawn[0].routine, c.routine);
        if (c.routine == part_normal_light_addr) {
            EXPECT_EQ(drawn[0].a0, c.a0);
            EXPECT_EQ(drawn[0].a1, c.a1);
        }
    }
}

TEST(SceneDraw, OnlyTheWorldListAnimatesTheWorldSlots) {
    for (const bool world_list : {false, true}) {
        SCOPED_TRACE(world_list);
        CpuContext* ctx = scene_machine();
        const u32 o = object_put(0, {0}, 0);
        ram_write32(0x800ff794, world_list ? o : 0);
        ram_write32(0x800ff778, 6);
        ram_write32(0x800ff77c, u32(-1));
        draw_list(ctx, o);
        EXPECT_EQ(uv_calls, world_list ? (std::vector<u32>{6, u32(-1)}) : std::vector<u32>{});
    }
}

TEST(SceneDraw, TheFrameCountWraps) {
    CpuContext* ctx = scene_machine();
    ram_write32(world::render_frame_count, 0xffffffff);
    ctx->r[kit::ra] = ret;
    call_mips(ctx, render_frame_count_inc_addr);
    EXPECT_EQ(ram_read32(world::render_frame_count), 0u);
}

}  // namespace
