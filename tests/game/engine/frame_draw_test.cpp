// The frame drawing: its passes in order with their return addresses, the
// caption, the drawing parameters around the player, the primitive bytes
// used, and the position smoothing: when a frame blends or records, the blend
// itself, the player's extra vector and the light objects' four pairs.
#include <gtest/gtest.h>

#include <array>

#include "game/engine/engine_words.h"
#include "game/engine/position_smoothing.h"
#include "runtime/service_hooks.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace engine;
using namespace smoothing;

constexpr u32 frame_draw = 0x800307f0;
constexpr u32 frame_draw_end = 0x80030ad4;

constexpr u32 text_set_color = 0x8001a7d4, text_set_scale = 0x8001a7bc, text_set_mode = 0x8001a7b0,
              draw_string = 0x8001aa28, camera_obj_param_get = 0x80078760, flame_texture_update = 0x8002e2e8,
              object_list_run = 0x80063770, frame_view_setup = 0x8007e63c, scene_draw = 0x8007ebdc,
              far_object_list_draw = 0x8007f138, render_frame_count_inc = 0x8007ebc4, lobj_draw_3d = 0x8003736c,
              hud_text_draw = 0x8006aab8, hud_draw = 0x8006d91c, overlay_screens_draw = 0x80016884,
              overlay_text_pass = 0x8001b8bc, overlay_prim_pass = 0x8001c004;

constexpr u32 caption = 0x800ff2e0, mark_started = 0x800ff360, tick_mark = 0x800ffb8c,
              blend_allowed = 0x800ff35c, prim_bytes = 0x800ff34c, camera_param = 0x800a67c8;

// Actors and light objects of the test.
constexpr u32 player = 0x80182000, enemy = 0x80182400, enemy2 = 0x80182800, camera = 0x80183000;
constexpr u32 lobj1 = 0x80184000, lobj2 = 0x80184200;

struct Drawn {
    u32 list;
    s16 a, b;
    s32 player_x;  // the player's position x as drawn
};

struct State {
    std::vector<Drawn> drawn;
    u32 string_args[2] = {};
    u32 prims_used = 0x2a0;
};
State state;

CpuContext* reset() {
    CpuContext* ctx = startup_reset();
    state = State{};
    doubles::quiet({text_set_color, text_set_scale, text_set_mode, flame_texture_update, object_list_run,
                    frame_view_setup, far_object_list_draw, render_frame_count_inc, lobj_draw_3d, hud_text_draw,
                    overlay_screens_draw, overlay_text_pass, overlay_prim_pass});
    seam_replace(draw_string, [](CpuContext* c) {
        state.string_args[0] = ram_read32(c->r[29] + 16);
        state.string_args[1] = ram_read32(c->r[29] + 20);
    });
    seam_replace(camera_obj_param_get, [](CpuContext* c) { c->r[2] = 0x00011234; });
    seam_replace(scene_draw, [](CpuContext* c) {
        state.drawn.push_back({c->r[4], s16(ram_read16(draw_param_a)), s16(ram_read16(draw_param_b)),
                               s32(ram_read32(player + position))});
    });
    seam_replace(hud_draw, [](CpuContext*) { ram_write32(prim_pointer, ram_read32(prim_pointer) + state.prims_used); });
    ram_write32(frame_current, frame_record1);
    ram_write32(prim_pointer, (frame_record1 + record_prims) & 0x7fffffff);
    ram_write32(camera_list, camera);
    ram_write32(player_list, player);
    ram_write32(enemy_list, enemy);
    ram_write32(list_794, 0x80185000);
    ram_write32(list_5dc, 0);
    ram_write32(list_204, 0x80185100);
    ram_write32(list_220, 0x80185200);
    ram_write32(script_list, 0x80185300);
    ram_write32(lobj_list, 0);
    ram_write32(enemy + actor_next, enemy2);
    return ctx;
}

void vec_put(u32 at, std::array<s32, 3> v) {
    for (u32 i = 0; i < 3; i++) ram_write32(at + 4 * i, u32(v[i]));
}
std::array<s32, 3> vec_at(u32 at) {
    return {s32(ram_read32(at)), s32(ram_read32(at + 4)), s32(ram_read32(at + 8))};
}

std::vector<std::pair<u32, u32>> own_calls() {
    std::vector<std::pair<u32, u32>> out;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra >= frame_draw && ra < frame_draw_end) out.push_back({target, ra});
    return out;
}

u32 count_of(u32 target) {
    u32 n = 0;
    for (const auto& [t, ra] : own_calls()) n += t == target;
    return n;
}

}  // namespace

TEST(FrameDraw, DrawsItsPassesInOrderWithTheirReturnAddresses) {
    CpuContext* ctx = reset();
    put_text(0x80186000, "CHECKPOINT");
    ram_write32(caption, 0x80186000);
    ram_write16(draw_param_a, 5);
    ram_write16(draw_param_b, 7);
    call_trace_start();
    run(ctx, frame_draw);
    const std::vector<std::pair<u32, u32>> expected = {
        {text_set_color, 0x80030840},       {text_set_scale, 0x8003084c},   {text_set_mode, 0x80030854},
        {draw_string, 0x80030878},          {camera_obj_param_get, 0x80030888}, {flame_texture_update, 0x80030898},
        {pos_record_addr, 0x80030920},           {pos_record_addr, 0x8003092c},       {pos_record_addr, 0x80030938},
        {lobj_pos_record_addr, 0x80030940},      {object_list_run, 0x80030958},  {frame_view_setup, 0x80030974},
        {scene_draw, 0x80030984},           {scene_draw, 0x80030990},       {scene_draw, 0x800309b8},
        {scene_draw, 0x800309d0},           {scene_draw, 0x800309dc},       {scene_draw, 0x800309e8},
        {far_object_list_draw, 0x800309f8}, {render_frame_count_inc, 0x80030a20}, {lobj_draw_3d, 0x80030a28},
        {hud_text_draw, 0x80030a30},        {hud_draw, 0x80030a38},         {overlay_screens_draw, 0x80030a40},
        {overlay_text_pass, 0x80030a48},    {overlay_prim_pass, 0x80030a50},
    };
    EXPECT_EQ(own_calls(), expected);
    CallTrace args;
    for (const TracedCall& t : call_trace())
        if (t.ra >= frame_draw && t.ra < frame_draw_end && t.target != scene_draw && t.target != pos_record_addr)
            args.push_back(t);
    ASSERT_EQ(args.size(), 17u);
    EXPECT_EQ(args[0], traced_call(text_set_color, 0x80030840, {255, 0, 0, 0}));
    EXPECT_EQ(args[1], traced_call(text_set_scale, 0x8003084c, {256}));
    EXPECT_EQ(args[2], traced_call(text_set_mode, 0x80030854, {0}));
    EXPECT_EQ(args[3], traced_call(draw_string, 0x80030878, {256, 60, 0x80186000, 0}));
    EXPECT_EQ(args[4], traced_call(camera_obj_param_get, 0x80030888, {camera}));
    EXPECT_EQ(args[7], traced_call(object_list_run, 0x80030958, {camera_list}));
    EXPECT_EQ(args[8], traced_call(frame_view_setup, 0x80030974, {0x800ed51c, 0x800a67b8, frame_record1 + 0x70}));
    EXPECT_EQ(args[9], traced_call(far_object_list_draw, 0x800309f8, {0x80185300}));
    EXPECT_EQ(state.string_args[0], 0u);
    EXPECT_EQ(state.string_args[1], 256u);
    EXPECT_EQ(ram_read16(camera_param), 0x1234u);
    // The lists in their order, the parameters at 8 and -8 only for the player.
    const std::vector<std::tuple<u32, s16, s16>> lists = {
        {0x80185000, 5, 7}, {0, 5, 7}, {player, 8, -8}, {enemy, 5, 7}, {0x80185100, 5, 7}, {0x80185200, 5, 7}};
    ASSERT_EQ(state.drawn.size(), lists.size());
    for (size_t i = 0; i < lists.size(); i++) {
        EXPECT_EQ(state.drawn[i].list, std::get<0>(lists[i])) << i;
        EXPECT_EQ(state.drawn[i].a, std::get<1>(lists[i])) << i;
        EXPECT_EQ(state.drawn[i].b, std::get<2>(lists[i])) << i;
    }
    EXPECT_EQ(ram_read16(draw_param_a), 5u);
    EXPECT_EQ(ram_read16(draw_param_b), 7u);
    // The primitive bytes the frame used.
    EXPECT_EQ(ram_read32(prim_bytes), 0x2a0u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(FrameDraw, NoCaptionNoText) {
    CpuContext* ctx = reset();
    call_trace_start();
    run(ctx, frame_draw);
    for (u32 t : {text_set_color, text_set_scale, text_set_mode, draw_string}) EXPECT_EQ(count_of(t), 0u) << std::hex << t;
    EXPECT_EQ(own_calls().front(), std::make_pair(camera_obj_param_get, 0x80030888u));
}

TEST(FrameDraw, BlendsOnlyAfterTwoTicksFollowingARecordingFrame) {
    struct Frame {
        u32 ticks;
        bool blends;
    };
    // The first frame starts the mark and records; d = 2 blends once; the same
    // d again records; d = 1 records; d = 3 blends.
    const Frame frames[] = {{7, false}, {9, true}, {11, false}, {12, false}, {15, true}, {16, false}};
    CpuContext* ctx = reset();
    ram_write32(mark_started, 0);
    ram_write32(tick_mark, 0);
    ram_write32(blend_allowed, 1);
    vec_put(player + position, {400, 400, 400});
    vec_put(player + position_slot, {0, 0, 0});
    for (const Frame& f : frames) {
        ram_write32(tick_count, f.ticks);
        state.drawn.clear();
        call_trace_start();
        run(ctx, frame_draw);
        SCOPED_TRACE(f.ticks);
        EXPECT_EQ(count_of(pos_blend_addr), f.blends ? 3u : 0u);
        EXPECT_EQ(count_of(lobj_pos_blend_addr), f.blends ? 1u : 0u);
        EXPECT_EQ(count_of(pos_restore_addr), f.blends ? 3u : 0u);
        EXPECT_EQ(count_of(lobj_pos_restore_addr), f.blends ? 1u : 0u);
        EXPECT_EQ(count_of(pos_record_addr), f.blends ? 0u : 3u);
        EXPECT_EQ(ram_read32(tick_mark), f.ticks);
        EXPECT_EQ(ram_read32(blend_allowed), f.blends ? 0u : 1u);
        EXPECT_EQ(ram_read32(mark_started), 1u);
        // Drawn a quarter of the way back when blended; the true position afterwards.
        ASSERT_EQ(state.drawn.size(), 6u);
        EXPECT_EQ(state.drawn[2].player_x, f.blends ? 300 : 400);
        EXPECT_EQ(vec_at(player + position), (std::array<s32, 3>{400, 400, 400}));
        // Move the player for the next frame.
        vec_put(player + position, {400, 400, 400});
        vec_put(player + position_slot, {0, 0, 0});
    }
}

TEST(PosBlend, DrawsAQuarterOfTheWayBackTowardsTheSlot) {
    struct Case {
        s32 vector, slot, drawn;
    };
    const Case cases[] = {{5, 5, 4}, {-1, -1, -4}, {400, 0, 300}, {0, 400, 100}, {-400, 0, -300}, {7, 3, 3}};
    CpuContext* ctx = reset();
    ram_write32(player_list, 0);
    for (const Case& c : cases) {
        vec_put(enemy + position, {c.vector, c.vector + 8, c.vector - 8});
        vec_put(enemy + position_slot, {c.slot, c.slot + 8, c.slot - 8});
        vec_put(enemy2 + position, {c.vector, 0, 0});
        vec_put(enemy2 + position_slot, {c.slot, 0, 0});
        run(ctx, pos_blend_addr, enemy);
        SCOPED_TRACE(c.vector);
        const s32 y = ((c.slot + 8) >> 2) + 3 * ((c.vector + 8) >> 2);
        const s32 z = ((c.slot - 8) >> 2) + 3 * ((c.vector - 8) >> 2);
        EXPECT_EQ(vec_at(enemy + position), (std::array<s32, 3>{c.drawn, y, z}));
        EXPECT_EQ(vec_at(enemy + position_slot), (std::array<s32, 3>{c.vector, c.vector + 8, c.vector - 8}));
        EXPECT_EQ(vec_at(enemy2 + position)[0], c.drawn);  // along the +28 links
        EXPECT_EQ(vec_at(enemy2 + position_slot)[0], c.vector);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(PosBlend, ThePlayersExtraVectorOnlyForThePlayerList) {
    struct Case {
        u32 first;
        bool extra;
    };
    for (const Case& c : {Case{player, true}, Case{enemy, false}}) {
        CpuContext* ctx = reset();
        ram_write32(player + actor_next, 0);
        for (u32 o : {player, enemy}) {
            vec_put(o + player_extra, {400, 5, -1});
            vec_put(o + player_extra_slot, {0, 5, -1});
        }
        run(ctx, pos_blend_addr, c.first);
        SCOPED_TRACE(c.extra);
        EXPECT_EQ(vec_at(c.first + player_extra),
                  c.extra ? (std::array<s32, 3>{300, 4, -4}) : (std::array<s32, 3>{400, 5, -1}));
        // Record and restore touch it the same way.
        vec_put(c.first + player_extra, {1, 2, 3});
        run(ctx, pos_record_addr, c.first);
        EXPECT_EQ(vec_at(c.first + player_extra_slot)[0], c.extra ? 1 : 0);
        vec_put(c.first + player_extra, {9, 9, 9});
        run(ctx, pos_restore_addr, c.first);
        EXPECT_EQ(vec_at(c.first + player_extra)[0], c.extra ? 1 : 9);
    }
}

TEST(PosRecord, CopiesEachPositionAlongTheListAndBack) {
    CpuContext* ctx = reset();
    vec_put(enemy + position, {1, 2, 3});
    vec_put(enemy2 + position, {4, 5, 6});
    run(ctx, pos_record_addr, enemy);
    EXPECT_EQ(vec_at(enemy + position_slot), (std::array<s32, 3>{1, 2, 3}));
    EXPECT_EQ(vec_at(enemy2 + position_slot), (std::array<s32, 3>{4, 5, 6}));
    vec_put(enemy + position, {0, 0, 0});
    vec_put(enemy2 + position, {0, 0, 0});
    run(ctx, pos_restore_addr, enemy);
    EXPECT_EQ(vec_at(enemy + position), (std::array<s32, 3>{1, 2, 3}));
    EXPECT_EQ(vec_at(enemy2 + position), (std::array<s32, 3>{4, 5, 6}));
    // An empty list, with no player either, is left alone.
    ram_write32(player_list, 0);
    ram_write32(player_extra_slot, 0x5a5a5a5a);
    ram_write32(position_slot, 0x5a5a5a5a);
    for (u32 pass : {pos_record_addr, pos_restore_addr, pos_blend_addr}) run(ctx, pass, 0);
    EXPECT_EQ(ram_read32(player_extra_slot), 0x5a5a5a5au);
    EXPECT_EQ(ram_read32(position_slot), 0x5a5a5a5au);
}

TEST(LobjPositions, FourPairsPerLightObjectAlongTheList) {
    CpuContext* ctx = reset();
    ram_write32(lobj_list, lobj1);
    ram_write32(lobj1 + lobj_next, lobj2);
    ram_write32(lobj2 + lobj_next, 0);
    for (u32 o : {lobj1, lobj2})
        for (const auto& pair : lobj_pairs) {
            vec_put(o + pair[0], {400, 5, -1});
            vec_put(o + pair[1], {0, 5, -1});
        }
    run(ctx, lobj_pos_blend_addr);
    for (u32 o : {lobj1, lobj2})
        for (const auto& pair : lobj_pairs) {
            SCOPED_TRACE(testing::Message() << std::hex << o << " +" << std::dec << pair[0]);
            EXPECT_EQ(vec_at(o + pair[0]), (std::array<s32, 3>{300, 4, -4}));
            EXPECT_EQ(vec_at(o + pair[1]), (std::array<s32, 3>{400, 5, -1}));
        }
    run(ctx, lobj_pos_restore_addr);
    for (u32 o : {lobj1, lobj2})
        for (const auto& pair : lobj_pairs) EXPECT_EQ(vec_at(o + pair[0]), (std::array<s32, 3>{400, 5, -1}));
    for (u32 o : {lobj1, lobj2})
        for (const auto& pair : lobj_pairs) vec_put(o + pair[0], {7, 8, 9});
    run(ctx, lobj_pos_record_addr);
    for (u32 o : {lobj1, lobj2})
        for (const auto& pair : lobj_pairs) EXPECT_EQ(vec_at(o + pair[1]), (std::array<s32, 3>{7, 8, 9}));
    // An empty list is left alone.
    ram_write32(lobj_list, 0);
    for (u32 pass : {lobj_pos_blend_addr, lobj_pos_record_addr, lobj_pos_restore_addr}) run(ctx, pass);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

namespace {
s32 frame_taken(CpuContext*) { return 1; }
}  // namespace

TEST(FrameDraw, ATakenFrameDrawsNothing) {
    CpuContext* ctx = reset();
    ram_write32(caption, 0x80186000);
    ram_write32(mark_started, 0);
    service_hooks.sim60_frame_hook = frame_taken;
    call_trace_start();
    run(ctx, frame_draw);
    service_hooks.sim60_frame_hook = hook_inert::decline;
    EXPECT_TRUE(own_calls().empty());
    EXPECT_EQ(ram_read32(mark_started), 0u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}
