// A jointed actor: the calls made for its parts under each combination of
// lighting, pose source, glow, hide mask, shadows and reflection; what the
// glow and shadows are given; the glow's frame clock; the words left for the
// mesh drawer and the transform each part is drawn with.
#include "game/world/actor_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/engine/engine_words.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/gte_loaders.h"
#include "game/math/gte_matrices.h"
#include "game/math/ir_vector.h"
#include "game/math/skeleton.h"
#include "game/world/model_draw.h"
#include "game/world/part_effects.h"
#include "game/world/part_normal_light.h"
#include "game/world/part_reflection_uv.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/test_seam.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"

namespace {

using namespace world_test;

constexpr u32 actor = 0x80100000;
constexpr u32 set_index = 3;
constexpr u32 set_record = 0x800eaef8 + 64 * set_index;
constexpr u32 part_table = 0x80130004;
constexpr u32 parts[2] = {0x80131000, 0x80132000};
constexpr u32 list = 0x80133000;
constexpr u32 colour_table = 0x80134000;
constexpr u32 frame_list = 0x80135004;
constexpr u32 directions = 0x80136000;
constexpr u32 shadow_colours = 0x80136101;  // at an odd address
constexpr u32 own_pose = 0x80137000;
constexpr u32 work = 0x800ee750;
constexpr u32 ret = 0x80001000;
constexpr u32 glow_tick_seen = 0x800ffab8;
constexpr u32 glow_tick_frame = 0x800ffabc;

CpuContext* actor_machine() {
    CpuContext* ctx = world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    ram_write32(world::camera_pointer, camera);
    ram_write32(camera + 4, 10);
    ram_write32(camera + 8, 20);
    ram_write32(camera + 12, 30);
    m3_put(camera + 116, identity);
    ram_write32(world::vertex_work_pointer, work);
    // The actor at (110, 220, 1030) with an identity model matrix.
    ram_write32(actor + 4, 110 << 12);
    ram_write32(actor + 8, 220 << 12);
    ram_write32(actor + 12, 1030 << 12);
    ram_write8(actor + 27, set_index);
    m3_put(actor + 324, identity);
    ram_write32(set_record + 16, part_table);
    ram_write32(set_record + 24, list);
    ram_write32(set_record + 32, colour_table);
    ram_write32(part_table - 4, 2);
    for (u32 i = 0; i < 2; i++) {
        ram_write32(part_table + 4 * i, parts[i]);
        ram_write32(parts[i] + 4, 4);   // four vertices
        ram_write32(parts[i] + 8, 1);   // one normal
        ram_write32(parts[i] + 12, 1);  // one polygon
    }
    // Animation 0 stores every frame: pose of part q at frame f translated (f, q, 7).
    ram_write32(list + 4, 0x100);
    ram_write16(list + 8, 4);
    ram_write16(list + 10, 0);
    ram_write32(list + 12, 0x100);  // animation 1: keyed
    ram_write16(list + 16, 4);
    ram_write16(list + 18, 1);
    for (u32 f = 0; f < 4; f++)
        for (u32 q = 0; q < 2; q++) {
            const u32 pose = list + 0x100 + 24 * (2 * f + q);
            m3_put(pose, identity);
            ram_write16(pose + 18, u16(f));
            ram_write16(pose + 20, u16(q));
            ram_write16(pose + 22, 7);
        }
    ram_write8(actor + 24, 2);
    // Glow: frame lists 0 and 14 of three frames, texture records at +4.
    ram_write32(frame_list - 4, 3);
    for (u32 k = 0; k < 3; k++) ram_write32(frame_list + 8 * k + 4, 0x80138000 + 0x10 * k);
    ram_write32(0x800a6808, frame_list);
    ram_write32(0x800a6808 + 4 * 14, frame_list);
    ram_write32(actor + 176, 0x00302010);
    ram_write16(actor + 180, 6144);
    ram_write16(actor + 182, u16(s16(-12)));
    ram_write32(actor + 316, directions);
    ram_write32(actor + 320, shadow_colours);
    for (u32 i = 0; i < 8; i++) ram_write8(shadow_colours + i, u8(0x41 + i));
    ram_write32(actor + 356, own_pose);
    for (u32 q = 0; q < 2; q++) {
        m3_put(own_pose + 24 * q, identity);
        ram_write16(own_pose + 24 * q + 18, 50);
        ram_write16(own_pose + 24 * q + 20, 60);
        ram_write16(own_pose + 24 * q + 22, 70);
    }
    return ctx;
}

void draw(CpuContext* ctx) {
    ctx->r[kit::a0] = actor;
    ctx->r[kit::ra] = ret;
    call_mips(ctx, actor_parts_draw_addr);
}

std::vector<u32> own_calls() {
    std::vector<u32> out;
    for (const auto& c : call_trace_returns())
        if (c.second >= actor_parts_draw_addr && c.second < model_draw_translated_addr) out.push_back(c.first);
    return out;
}

// Replaces the drawing routines by recorders: each call's a0-a3 and the two
// stack words, and the GTE translation when a part is drawn.
struct Seen {
    u32 routine;
    u32 a[4];
    u32 stack[2];
    s32 tr[3];
};
std::vector<Seen> seen;
void recorders() {
    seen.clear();
    for (u32 routine : {model_draw_jointed_addr, part_glow_draw_addr, part_cast_shadow_draw_addr})
        seam_replace(routine, [routine](CpuContext* c) {
            Seen s{routine, {c->r[kit::a0], c->r[kit::a1], c->r[kit::a2], c->r[kit::a3]},
                   {ram_read32(c->r[kit::sp] + 16), ram_read32(c->r[kit::sp] + 20)},
                   {s32(gte_cfc2(c, gte_trx)), s32(gte_cfc2(c, gte_try)), s32(gte_cfc2(c, gte_trz))}};
            seen.push_back(s);
        });
}

struct FlowCase {
    const char* what;
    u16 flags;
    u8 animation, glow, shadows;
    u32 hide_mask, part0_flags;
    std::vector<u32> calls;
};

TEST(ActorParts, TheCallsForEachKindOfActor) {
    const u32 rot = geom_set_rotation_addr, vecs = render_rotate_vectors_addr, comp = render_compose_matrix_addr,
              jd = model_draw_jointed_addr, mul = geom_matrix_mul_addr, rv = render_rotate_vector_addr,
              gl = part_glow_draw_addr, sh = part_cast_shadow_draw_addr, nl = part_normal_light_addr,
              ru = part_reflection_uv_addr;
    const FlowCase cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, {rot, vecs, comp, jd, comp, jd}},
        {"lit", 0x80, 0, 0, 0, 0, 0,
         {rot, vecs, geom_set_color_matrix_addr, geom_set_far_color_addr, geom_set_back_color_addr, mul, comp, nl, jd,
          comp, nl, jd}},
        {"key-framed", 0, 1, 0, 0, 0, 0, {rot, vecs, object_pose_interpolate_addr, comp, jd, comp, jd}},
        {"own pose ignores the keys", 0x4, 1, 0, 0, 0, 0, {rot, vecs, comp, jd, comp, jd}},
        {"glow, parts hidden", 0, 0, 0x81, 0, 0, 0, {rot, vecs, comp, mul, rv, gl, comp, mul, rv, gl}},
        {"glow, part 1 masked", 0, 0, 0x01, 0, 0x2, 0, {rot, vecs, comp, jd, mul, rv, gl, comp, jd}},
        {"shadows only, parts hidden", 0, 0, 0x80, 2, 0, 0, {rot, vecs, comp, mul, rv, sh, sh, comp, mul, rv, sh, sh}},
        {"a reflective part", 0x80, 0, 0, 0, 0, 1,
         {rot, vecs, geom_set_color_matrix_addr, geom_set_far_color_addr, geom_set_back_color_addr, mul, comp, mul, ru,
          jd, comp, nl, jd}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = actor_machine();
        recorders();
        ram_write16(actor, c.flags);
        ram_write8(actor + 26, c.animation);
        ram_write8(actor + 179, c.glow);
        ram_write8(actor + 314, c.shadows);
        ram_write32(actor + 372, c.hide_mask);
        ram_write32(parts[0], c.part0_flags);
        call_trace_start();
        draw(ctx);
        EXPECT_EQ(own_calls(), c.calls);
        EXPECT_EQ(ram_read32(world::part_hidden), (c.hide_mask >> 1) & 1);
        EXPECT_EQ(ram_read32(world::model_colour_table_pointer), colour_table);
        EXPECT_EQ(ctx->r[kit::ra], ret);
    }
}

TEST(ActorParts, EachPartIsDrawnWithItsPoseUnderTheViewMatrix) {
    for (const u16 flags : {u16(0), u16(0x4)}) {
        SCOPED_TRACE(flags);
        CpuContext* ctx = actor_machine();
        recorders();
        ram_write16(actor, flags);
        ram_write32(world::shared_vertex_top, 0);
        draw(ctx);
        ASSERT_EQ(seen.size(), 2u);
        for (u32 q = 0; q < 2; q++) {
            EXPECT_EQ(seen[q].a[0], parts[q]);
            // View translation (100, 200, 1000) plus the pose's translation.
            const s32 want[3] = {flags ? 150 : 100 + 2, flags ? 260 : 200 + s32(q), flags ? 1070 : 1007};
            for (u32 i = 0; i < 3; i++) EXPECT_EQ(seen[q].tr[i], want[i]) << "part " << q << " axis " << i;
        }
        EXPECT_EQ(ram_read32(world::shared_vertex_top), work + 7992);
    }
}

TEST(ActorParts, WhatTheGlowAndTheShadowsAreGiven) {
    CpuContext* ctx = actor_machine();
    recorders();
    ram_write8(actor + 179, 0x10);  // glow kind 16: list 14
    ram_write8(actor + 314, 2);
    ram_write32(actor + 372, 0x2);  // part 1 hidden: no glow, no shadow
    ram_write32(engine::play_counter, 77);
    ram_write32(glow_tick_seen, 76);
    ram_write32(world::render_frame_count, 5);  // frame 5 mod 3 = 2
    draw(ctx);
    std::vector<Seen> effects;
    for (const Seen& s : seen)
        if (s.routine != model_draw_jointed_addr) effects.push_back(s);
    ASSERT_EQ(effects.size(), 3u);
    const Seen& g = effects[0];
    EXPECT_EQ(g.routine, part_glow_draw_addr);
    EXPECT_EQ(g.a[0], parts[0]);
    EXPECT_EQ(g.a[2], 0x00302010u);
    EXPECT_EQ(g.a[3], 6144u);
    EXPECT_EQ(g.stack[0], u32(-12));
    EXPECT_EQ(g.stack[1], 0x80138020u);
    // The part's world matrix: rotation, then the translation in world units.
    EXPECT_EQ(m3_at(g.a[1]), identity);
    EXPECT_EQ(s32(ram_read32(g.a[1] + 20)), 110 + 2);
    for (u32 s = 0; s < 2; s++) {
        const Seen& h = effects[1 + s];
        EXPECT_EQ(h.routine, part_cast_shadow_draw_addr);
        EXPECT_EQ(h.a[2], actor + 164);
        EXPECT_EQ(h.a[3], actor + 184);
        EXPECT_EQ(h.stack[0], directions + 8 * s);
        EXPECT_EQ(h.stack[1], 0x44434241u + 0x04040404u * s);
    }
    EXPECT_EQ(ram_read32(glow_tick_frame), 5u);
    EXPECT_EQ(ram_read32(glow_tick_seen), 77u);
}

TEST(ActorParts, TheGlowClockStandsWhileTheVerticalBlanksDo) {
    CpuContext* ctx = actor_machine();
    recorders();
    ram_write8(actor + 179, 0x01);
    ram_write32(engine::play_counter, 77);
    ram_write32(glow_tick_seen, 77);
    ram_write32(glow_tick_frame, 4);            // frame 4 mod 3 = 1
    ram_write32(world::render_frame_count, 9);  // not taken
    draw(ctx);
    EXPECT_EQ(ram_read32(glow_tick_frame), 4u);
    u32 glows = 0;
    for (const Seen& s : seen) {
        if (s.routine != part_glow_draw_addr) continue;
        glows++;
        EXPECT_EQ(s.stack[1], 0x80138010u);
    }
    EXPECT_EQ(glows, 2u);
}

TEST(ActorParts, NoGlowAtOrAboveTheSurfaceLevelWithTheSurfaceTest) {
    // The part's world y is 150 + 60 (own pose); the limit is the surface
    // level in whole units minus 40.
    for (const s32 limit : {209, 210, 211}) {
        SCOPED_TRACE(limit);
        CpuContext* ctx = actor_machine();
        recorders();
        ram_write8(actor + 179, 0x01);
        ram_write8(actor + 314, 1);
        ram_write16(actor, 0x4);
        ram_write32(actor + 8, 150 << 12);
        ram_write32(0x800ff37c, u32((limit + 40) << 12));
        ram_write32(world::surface_test_flag, 1);
        draw(ctx);
        u32 glows = 0, shadows = 0;
        for (const Seen& s : seen) {
            glows += s.routine == part_glow_draw_addr;
            shadows += s.routine == part_cast_shadow_draw_addr;
        }
        EXPECT_EQ(glows, limit > 210 ? 2u : 0u);
        EXPECT_EQ(shadows, 2u);
    }
}

}  // namespace
