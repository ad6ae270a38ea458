// Engaging the objects that offer themselves, attaching to an object's line
// by its kind, and catching a ledge with and without the edge's point, a
// standing object or a camera.
#include <gtest/gtest.h>

#include "game/camera/point_moves.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/math/vec3_ops.h"
#include "game/object_classes1/cable_snap.h"
#include "game/player/player_engage.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

CpuContext* engage_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    effects_record(0x77);
    return ctx;
}

void motion_fill() {
    for (u32 i = 0; i < 12; i += 4) {
        ram_write32(player + pr::push + i, 0x1111);
        ram_write32(player + pr::drift + i, 0x2222);
    }
}

}  // namespace

TEST(EngageMarks, MarkTheirObjects) {
    CpuContext* ctx = engage_machine();
    ram_write32(other + 324, 55);
    EXPECT_EQ(run(ctx, engage_mark_a_addr, other), 1u);
    EXPECT_EQ(ram_read32(other + 308), 1u);
    EXPECT_EQ(ram_read32(other + 320), 0u);
    EXPECT_EQ(run(ctx, engage_mark_b_addr, other), 1u);
    EXPECT_EQ(ram_read32(other + 320), 1u);
    EXPECT_EQ(ram_read32(other + 324), 0u);
}

TEST(PlayerEngage, NothingWithoutAnObjectOrWithTheAimCentred) {
    for (u32 check : {player_try_engage_a_addr, player_try_engage_b_addr})
        for (bool registered : {false, true}) {
            CpuContext* ctx = engage_machine();
            motion_fill();
            if (registered) {
                ram_write32(player + pr::engaged_a, other);
                ram_write32(player + pr::engaged_b, other);
            } else {
                ram_write8(player + pr::aim_x, 5);
            }
            call_trace_start();
            EXPECT_EQ(run(ctx, check, player), 0u);
            EXPECT_EQ(targets(), (std::vector<u32>{check}));
            EXPECT_EQ(ram_read32(player + pr::push), 0x1111u);
            EXPECT_EQ(ram_read32(player + pr::state), 1u);
        }
}

TEST(PlayerEngage, StopsTakesTheObjectsAnglesAndMarksIt) {
    struct Case {
        u32 check, word, anim, state, anim_ret, mark, mark_ret, mark_field;
    };
    const Case cases[] = {
        {player_try_engage_a_addr, pr::engaged_a, 7, 0x10000, 0x8005ec50, engage_mark_a_addr, 0x8005ec60, 308},
        {player_try_engage_b_addr, pr::engaged_b, 18, 0x20000, 0x8005ecfc, engage_mark_b_addr, 0x8005ed0c, 320},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = engage_machine();
        motion_fill();
        ram_write32(player + c.word, other);
        ram_write8(player + pr::aim_y, 0x80);
        svec3_put(other + 16, {100, -200, 300});
        call_trace_start();
        EXPECT_EQ(run(ctx, c.check, player), 1u);
        EXPECT_EQ(calls_from(c.check, c.check + 0xac),
                  (CallTrace{traced_call(object_set_anim_addr, c.anim_ret, {player, c.anim, 0, 0xffffffff}),
                             traced_call(c.mark, c.mark_ret, {other})}));
        EXPECT_EQ(vec3_at(player + pr::push), (V3{0, 0, 0}));
        EXPECT_EQ(vec3_at(player + pr::drift), (V3{0, 0, 0}));
        EXPECT_EQ(svec3_at(player + pr::rotation), (S3{100, -200, 300}));
        EXPECT_EQ(ram_read32(player + pr::state), c.state);
        EXPECT_EQ(ram_read32(other + c.mark_field), 1u);
    }
}

namespace {

// The line point double: in reach, the point it writes; out of reach, 0.
void line_point(bool reach, V3 point) {
    seam_replace(cable_snap_addr, [reach, point](CpuContext* c) {
        if (reach) vec3_put(c->r[kit::a2], point);
        c->r[kit::v0] = reach ? 1 : 0;
    });
}

}  // namespace

TEST(PlayerAttach, KindsFourHundredAndFourHundredOneAttach) {
    struct Case {
        const char* what;
        u16 kind;
        u32 result, state;
        bool sound;
    };
    const Case cases[] = {
        {"kind 400: sound", 400, 1, 0x8000, true},
        {"kind 401: quiet", 401, 1, 0x4000, false},
        {"another kind: moved, not attached", 402, 0, 1, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = engage_machine();
        line_point(true, {units(5), units(6), units(7)});
        ram_write32(player + pr::attach_object, other);
        ram_write16(other + pr::kind, c.kind);
        ram_write16(other + 320, 0x1234);
        ram_write32(player + pr::push + 4, 0x999);
        ram_write32(player + pr::attach_sound, 0x5555);
        ram_write16(player + pr::heading, 3);
        ram_write8(port + pr::port_jump, 1);
        call_trace_start();
        EXPECT_EQ(run(ctx, player_try_attach_addr, player), c.result) << c.what;
        CallTrace expected{traced_call(cable_snap_addr, 0x8005ef18, {other, player + 4, player + pr::line_point})};
        if (c.sound) expected.push_back(traced_call(sound_play_addr, 0x8005efac, {100, 0x2000, 0}));
        EXPECT_EQ(calls_from(0x8005eedc, 0x8005f00c), expected) << c.what;
        EXPECT_EQ(vec3_at(player + pr::position), (V3{units(5), units(6) + 0x80000, units(7)})) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state) << c.what;
        const bool attached = c.result == 1;
        EXPECT_EQ(ram_read16(player + pr::heading), attached ? 0xa34u : 3u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::push + 4), attached ? 0u : 0x999u) << c.what;
        EXPECT_EQ(ram_read8(port + pr::port_jump), attached ? 0u : 1u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::attached), attached ? 1u : 0u) << c.what;
        EXPECT_EQ(ram_read32(pr::attach_active), attached ? 1u : 0u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::attach_sound), c.sound ? 0x77u : 0x5555u) << c.what;
    }
}

TEST(PlayerAttach, IgnoredWhileAnAttachIsActiveOrOutOfReach) {
    for (auto [active, reach] : {std::pair{true, true}, {false, false}}) {
        CpuContext* ctx = engage_machine();
        line_point(reach, {1, 2, 3});
        ram_write32(player + pr::attach_object, other);
        ram_write16(other + pr::kind, 400);
        ram_write32(pr::attach_active, active ? 1 : 0);
        call_trace_start();
        EXPECT_EQ(run(ctx, player_try_attach_addr, player), 0u);
        EXPECT_EQ(calls_from(0x8005eedc, 0x8005f00c).size(), active ? 0u : 1u);
        EXPECT_EQ(vec3_at(player + pr::position), (V3{0, 0, 0}));
        EXPECT_EQ(ram_read32(player + pr::state), 1u);
    }
}

namespace {

CpuContext* ledge_machine(u16 support) {
    CpuContext* ctx = engage_machine();
    vec3_put(player + pr::position, {units(1), units(2), units(3)});
    ram_write16(player + pr::heading, 77);
    ram_write16(player + pr::support, support);
    vec3_put(player + pr::edge_point, {units(10), units(20), units(30)});
    vec3_put(player + pr::edge_direction, {0, 0, -4096});
    return ctx;
}

}  // namespace

TEST(PlayerLedgeGrab, WithoutAnEdgeNothing) {
    CpuContext* ctx = ledge_machine(pr::support_edge_point);
    call_trace_start();
    EXPECT_EQ(run(ctx, player_ledge_grab_addr, player), 0u);
    EXPECT_EQ(targets(), (std::vector<u32>{player_ledge_grab_addr}));
    EXPECT_EQ(ram_read32(player + pr::state), 1u);
}

TEST(PlayerLedgeGrab, AnEdgeWithoutItsPointOnlyLowersTheHeight) {
    CpuContext* ctx = ledge_machine(pr::support_edge);
    camera_lay_out();
    call_trace_start();
    EXPECT_EQ(run(ctx, player_ledge_grab_addr, player), 1u);
    EXPECT_EQ(calls_from(0x8005f300, 0x8005f470),
              (CallTrace{traced_call(object_set_anim_addr, 0x8005f33c, {player, 10, 1, 0xffffffff})}));
    EXPECT_EQ(vec3_at(player + pr::position), (V3{units(1), units(20) + 0x80000, units(3)}));
    EXPECT_EQ(ram_read16(player + pr::heading), 77u);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_hanging);
}

TEST(PlayerLedgeGrab, HangsBeyondTheEdgeFacingAlongItAndTheCameraGlides) {
    CpuContext* ctx = ledge_machine(pr::support_edge | pr::support_edge_point);
    camera_lay_out();
    V3 target{};
    u32 frames = 0;
    seam_replace(camera_pivot_move_addr, [&](CpuContext* c) {
        target = vec3_at(c->r[kit::a1]);
        frames = c->r[kit::a2];
    });
    call_trace_start();
    EXPECT_EQ(run(ctx, player_ledge_grab_addr, player), 1u);
    const std::vector<std::pair<u32, u32>> own = [] {
        std::vector<std::pair<u32, u32>> out;
        for (const TracedCall& c : calls_from(0x8005f300, 0x8005f470)) out.push_back({c.target, c.ra});
        return out;
    }();
    EXPECT_EQ(own, (std::vector<std::pair<u32, u32>>{{object_set_anim_addr, 0x8005f33c},
                                                     {vec3_scale_addr, 0x8005f370},
                                                     {vec3_add_addr, 0x8005f380},
                                                     {geom_atan2_addr, 0x8005f3b8},
                                                     {vec3_scale_lhs_addr, 0x8005f3e4},
                                                     {vec3_sub_addr, 0x8005f3f8},
                                                     {camera_pivot_move_addr, 0x8005f430}}));
    // 64 x (0, 0, -4096) beyond the edge point, 0x80000 lower.
    const V3 hang{units(10), units(20) + 0x80000, units(30) - 64 * 4096};
    EXPECT_EQ(vec3_at(player + pr::position), hang);
    // atan2(-4096, 0) = -1024: facing 2048.
    EXPECT_EQ(ram_read16(player + pr::heading), 2048u);
    EXPECT_EQ(target, (V3{hang.x, hang.y - 0xd8000, hang.z + 128 * 4096}));
    EXPECT_EQ(frames, 36u);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_hanging);
}

TEST(PlayerLedgeGrab, NoGlideWhileStandingOnAnObjectOrWithoutACamera) {
    for (bool standing : {true, false}) {
        CpuContext* ctx = ledge_machine(pr::support_edge | pr::support_edge_point);
        if (standing) camera_lay_out();
        else ram_write32(pr::camera_list, 0);
        ram_write32(player + pr::standing_on, standing ? other : 0);
        // What a glide on a camera at 0 would write.
        for (u32 i = 296; i < 340; i += 4) ram_write32(0x80000000 + i, 0x5a5a5a5a);
        call_trace_start();
        EXPECT_EQ(run(ctx, player_ledge_grab_addr, player), 1u);
        for (const TracedCall& c : call_trace()) EXPECT_NE(c.target, camera_pivot_move_addr) << standing;
        for (u32 i = 296; i < 340; i += 4) EXPECT_EQ(ram_read32(0x80000000 + i), 0x5a5a5a5au) << standing << " " << i;
        EXPECT_EQ(vec3_at(player + pr::position), (V3{units(10), units(20) + 0x80000, units(30) - 64 * 4096}));
        EXPECT_EQ(ram_read16(player + pr::heading), 2048u);
    }
}
