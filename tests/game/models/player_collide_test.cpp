// The player's movement step against scripted casts: the slide passes and
// their optional casts by level mode, walls and side hits, the head bump, the
// ground (walkable, steep, a solid object ridden), the fall and the ledges.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/models/motion_fields.h"
#include "game/models/player_collide.h"
#include "game/models/solid_contact.h"
#include "game/player/player_contact.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"
#include "tests/support/actor_objects.h"

using namespace math_test;
namespace pc = player_collide;

namespace {

constexpr u32 player = 0x80140000, face = 0x80170000, solid_object = 0x80171000, solid_class = 0x80180000;

// What a scripted cast answers.
struct Hit {
    u32 thing = 0;  // 0: nothing
    V3 point{};
    S3 normal{};
};
struct Segment {
    V3 start, end;
    bool operator==(const Segment&) const = default;
};
void PrintTo(const Segment& s, std::ostream* os) {
    *os << "(" << s.start.x << "," << s.start.y << "," << s.start.z << ")->(" << s.end.x << "," << s.end.y << ","
        << s.end.z << ")";
}

struct Casts {
    std::vector<Segment> segments;
    std::function<Hit(const Segment&, size_t)> answer = [](const Segment&, size_t) { return Hit{}; };
    std::vector<u32> coloured;  // faces handed to the ground colour
};

void casts_install(Casts& c) {
    seam_replace(world_segment_cast_addr, [&c](CpuContext* x) {
        const u32 r = x->r[kit::a0];
        c.segments.push_back({vec3_at(r + cast::start), vec3_at(r + cast::end)});
    });
    seam_replace(segment_cast_objects_addr, [&c](CpuContext* x) {
        const u32 r = x->r[kit::a0];
        const Hit h = c.answer(c.segments.back(), c.segments.size() - 1);
        ram_write32(r + cast::hit_object, h.thing);
        vec3_put(r + cast::hit_point, h.point);
        svec3_put(r + cast::hit_normal, h.normal);
        ram_write32(r + cast::hit_face, h.thing == solid_object ? 0 : h.thing);
    });
    seam_replace(player_ground_colour_addr, [&c](CpuContext* x) {
        EXPECT_EQ(x->r[kit::a0], player);
        c.coloured.push_back(x->r[kit::a1]);
    });
}

// A vertical cast downward from above the feet: the ground cast or an edge probe.
bool downward(const Segment& s) { return s.start.x == s.end.x && s.start.z == s.end.z && s.end.y > s.start.y; }

// The player at `at` with velocity v, no decay (shifts 31), radius 32,
// standing height 20; constants: step 64, reach 32, speed threshold 100.
CpuContext* player_machine(V3 at, V3 v, u32 level_mode = 0) {
    CpuContext* ctx = math_machine();
    actor_place(player, at, 0);
    vec3_put(player + motion::velocity, v);
    for (u32 i = 0; i < 3; i++) {
        ram_write8(player + motion::velocity_shifts + i, 31);
        ram_write8(player + motion::spin_shifts + i, 31);
    }
    ram_write16(player + pc::radius, 32);
    ram_write8(player + pc::height, 20);
    ram_write16(pc::step_height, 64);
    ram_write16(pc::ground_reach, 32);
    ram_write16(pc::speed_threshold, 100);
    ram_write32(pc::level_mode, level_mode);
    ram_write16(face + pc::face_attributes, 0);
    ram_write16(solid_object, 0);
    return ctx;
}

// A floor at `floor_y` (fixed point) with normal y `ny` for the ground cast.
Hit floor_hit(const Segment& s, s32 floor_y, s16 ny = -4096, u32 thing = face) {
    if (!downward(s) || s.end.y < floor_y) return {};
    return {thing, {s.start.x, floor_y, s.start.z}, {0, ny, 0}};
}

u16 contact_flags() { return ram_read16(player + motion::contact_flags); }

}  // namespace

TEST(PlayerMoveCollide, StandingStillSnapsToWalkableGround) {
    CpuContext* ctx = player_machine({0, units(100), 0}, {0, 0, 0});
    svec3_put(player + 16, {4095, 0, 0});
    svec3_put(player + motion::spin, {2, 0, 0});
    ram_write16(player + motion::contact_flags, 0xffff);
    Casts c;
    c.answer = [](const Segment& s, size_t) { return floor_hit(s, units(110)); };
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    // Only the ground cast: from the position (step 64 - 64 = 0) to reach 32 below.
    EXPECT_EQ(c.segments, (std::vector<Segment>{{{0, units(100), 0}, {0, units(132), 0}}}));
    EXPECT_EQ(vec3_at(player + 4), (V3{0, units(90), 0}));
    EXPECT_EQ(vec3_at(player + motion::velocity), (V3{0, 0, 0}));
    EXPECT_EQ(contact_flags(), pc::on_ground);
    EXPECT_EQ(c.coloured, (std::vector<u32>{face}));
    EXPECT_EQ(svec3_at(player + pc::ground_normal), (S3{0, -4096, 0}));
    EXPECT_EQ(vec3_at(player + pc::ground_point), (V3{0, units(110), 0}));
    EXPECT_EQ(ram_read32(player + pc::ridden), 0u);
    EXPECT_EQ(svec3_at(player + 16).x, 1);
}

TEST(PlayerMoveCollide, DeadZoneBeforeAnyCast) {
    struct Case {
        s32 vx;
        s32 moved;
        size_t casts;  // the passes' casts and the ground cast
    };
    // Shift 1: 4096 becomes 2048 and stops; 4098 becomes 2049 and moves
    // (level mode 6: casts A and B only).
    for (Case k : {Case{4096, 0, 1}, Case{4098, 2049, 3}}) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {k.vx, 0, 0}, 6);
        ram_write8(player + motion::velocity_shifts, 1);
        Casts c;
        c.answer = [](const Segment& s, size_t) { return floor_hit(s, units(110)); };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        EXPECT_EQ(vec3_at(player + 4).x, k.moved) << k.vx;
        EXPECT_EQ(c.segments.size(), k.casts) << k.vx;
    }
}

TEST(PlayerMoveCollide, OptionalCastsByLevelMode) {
    struct Case {
        u32 mode;
        size_t pass_casts;
    };
    for (Case k : {Case{6, 2}, Case{12, 2}, Case{3, 3}, Case{0, 5}, Case{7, 5}}) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, 0}, k.mode);
        Casts c;
        c.answer = [](const Segment& s, size_t) { return floor_hit(s, units(110)); };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        EXPECT_EQ(c.segments.size(), k.pass_casts + 1) << k.mode;
        EXPECT_EQ(vec3_at(player + 4).x, units(8)) << k.mode;
    }
    // The first pass's casts for mode 0 at speed 64 (vx = 8 units): reach r = 32,
    // side offset 16 units, base 16 units below.
    CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, 0}, 0);
    Casts c;
    c.answer = [](const Segment& s, size_t) { return floor_hit(s, units(110)); };
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    ASSERT_GE(c.segments.size(), 5u);
    EXPECT_EQ(c.segments[0].start.y, units(116));
    EXPECT_EQ(c.segments[0].start.z, -units(16));
    EXPECT_EQ(c.segments[0].end, (V3{units(32), units(116), -units(16)}));
    EXPECT_EQ(c.segments[1].start, (V3{0, units(116), units(16)}));
    EXPECT_EQ(c.segments[2], (Segment{{0, units(36), 0}, {units(16), units(36), 0}}));  // C: r - 16 ahead, 64 above
    EXPECT_EQ(c.segments[3], (Segment{{0, units(116), 0}, {0, units(116), -units(16)}}));
    EXPECT_EQ(c.segments[4], (Segment{{0, units(116), 0}, {0, units(116), units(16)}}));
}

TEST(PlayerMoveCollide, WallRemovesTheNormalPartAndQuarters) {
    // Diagonal into a wall facing -x: vx goes, vz is quartered; the second
    // pass is clear and the player moves by the reduced velocity.
    CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, units(8)}, 6);
    Casts c;
    c.answer = [](const Segment& s, size_t i) -> Hit {
        if (i == 0) return {face, {}, {-4096, 0, 0}};
        return floor_hit(s, units(110));
    };
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    EXPECT_EQ(vec3_at(player + motion::velocity), (V3{0, 0, units(2)}));
    EXPECT_EQ(vec3_at(player + 4), (V3{0, units(90), units(2)}));
    EXPECT_EQ(contact_flags(), pc::hit_wall | pc::on_ground);
}

TEST(PlayerMoveCollide, AwayFacingNormalKeepsTheVelocityAndAThirdPassDropsTheMove) {
    CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, 0}, 6);
    Casts c;
    c.answer = [](const Segment& s, size_t) -> Hit {
        if (downward(s)) return floor_hit(s, units(110));
        return {face, {}, {4096, 0, 0}};
    };
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    EXPECT_EQ(c.segments.size(), 4u);  // three A casts and the ground
    EXPECT_EQ(vec3_at(player + motion::velocity).x, units(8));
    EXPECT_EQ(vec3_at(player + 4).x, 0);
    EXPECT_EQ(contact_flags(), pc::hit_wall | pc::on_ground);
}

TEST(PlayerMoveCollide, SideHitPushesAndEndsThePasses) {
    CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, 0}, 0);
    Casts c;
    c.answer = [](const Segment& s, size_t i) -> Hit {
        if (i == 3) return {face, {}, {0, 0, 4096}};  // cast D
        return floor_hit(s, units(110));
    };
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    EXPECT_EQ(c.segments.size(), 5u);
    EXPECT_EQ(vec3_at(player + motion::velocity), (V3{units(8), 0, units(16)}));
    EXPECT_EQ(vec3_at(player + 4), (V3{units(8), units(90), units(16)}));
    EXPECT_EQ(contact_flags(), pc::on_ground);
}

TEST(PlayerMoveCollide, WalkableAndSteepGround) {
    struct Case {
        s16 ny;
        u16 flags;
        V3 at;
        s32 vy;
    };
    // Falling 2 units a frame onto a floor whose normal has x = 100.
    const Case cases[] = {
        {-3073, pc::on_ground, {0, units(90), 0}, 0},
        {-3072, 0, {200, units(90) + units(2), 0}, units(2)},
    };
    for (const Case& k : cases) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {0, units(2), 0}, 6);
        Casts c;
        c.answer = [&k](const Segment& s, size_t) -> Hit {
            Hit h = floor_hit(s, units(110), k.ny);
            h.normal.x = 100;
            return h;
        };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        EXPECT_EQ(contact_flags(), k.flags) << k.ny;
        EXPECT_EQ(vec3_at(player + 4), k.at) << k.ny;
        EXPECT_EQ(s32(ram_read32(player + motion::velocity + 4)), k.vy) << k.ny;
        EXPECT_EQ(c.segments[0], (Segment{{0, units(100), 0}, {0, units(134), 0}}));
    }
}

TEST(PlayerMoveCollide, RidingASolidObjectMarksItAndTakesItsContact) {
    for (s16 amount : {s16(0), s16(-5), s16(5)}) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {0, 0, 0});
        actors::EntryLog log;
        actors::class_record_put(solid_class, log);
        ram_write32(player + 68, solid_class);
        ram_write32(0x800ff5a0, player);
        std::vector<u32> healed;
        seam_replace(player_voice_line_addr, [&healed](CpuContext* x) { healed.push_back(x->r[kit::a1]); });
        ram_write16(solid_object, solid::flag_solid);
        ram_write16(solid_object + solid::contact_amount, u16(amount));
        ram_write32(solid_object + solid::stood_count, 9);
        Casts c;
        c.answer = [](const Segment& s, size_t) { return floor_hit(s, units(110), -4096, solid_object); };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        EXPECT_EQ(ram_read32(solid_object + solid::stood_on), 1u);
        EXPECT_EQ(ram_read32(solid_object + solid::stood_count), 0u);
        EXPECT_EQ(ram_read32(player + pc::ridden), solid_object);
        EXPECT_EQ(healed, amount < 0 ? std::vector<u32>{5} : std::vector<u32>{}) << amount;
        EXPECT_EQ(log.of(6).size(), amount > 0 ? 1u : 0u) << amount;
        if (amount > 0) {
            EXPECT_EQ(log.of(6)[0].a1, 5u);
        }
    }
}

TEST(PlayerMoveCollide, RisingBumpsTheHeadAndSkipsTheGround) {
    // Rising 30 units a frame; the decay by 31 takes -1 off a negative value.
    const s32 vy = -units(30) + 1, y = units(100) + vy;
    struct Case {
        s32 ceiling;  // whole units above the position after the move
        u16 flags;
        s32 y, vy;
    };
    for (Case k : {Case{100, pc::hit_ceiling, y - units(100) + units(120), 0}, Case{130, 0, y, vy}}) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {0, -units(30), 0}, 6);
        Casts c;
        c.answer = [&k](const Segment& s, size_t) -> Hit {
            if (s.end.y < s.start.y) return {face, {0, s.start.y - units(k.ceiling), 0}, {0, 4096, 0}};
            return {};
        };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        ASSERT_EQ(c.segments.size(), 1u);  // the head cast only
        EXPECT_EQ(c.segments[0], (Segment{{0, y, 0}, {0, y - 0xb8000, 0}}));
        EXPECT_EQ(contact_flags(), k.flags);
        EXPECT_EQ(vec3_at(player + 4).y, k.y);
        EXPECT_EQ(s32(ram_read32(player + motion::velocity + 4)), k.vy);
    }
}

TEST(PlayerMoveCollide, FallsStraightWithoutGroundOrSpeed) {
    CpuContext* ctx = player_machine({0, units(100), 0}, {0, units(3), 0}, 6);
    Casts c;
    casts_install(c);
    run(ctx, player_move_collide_addr, player);
    EXPECT_EQ(c.segments.size(), 1u);
    EXPECT_EQ(vec3_at(player + 4).y, units(103));
    EXPECT_EQ(s32(ram_read32(player + motion::velocity + 4)), units(3));
    EXPECT_EQ(contact_flags(), 0u);
}

TEST(PlayerMoveCollide, LedgeFoundByTheHalvedProbeAndItsWall) {
    // Moving 8 units along +x with no ground: the probe looks r + 8 = 40
    // units ahead, then 20; the second finds an edge one can hang from, and
    // the third scan cast finds its wall.
    for (bool wall : {true, false}) {
        CpuContext* ctx = player_machine({0, units(100), 0}, {units(8), 0, 0}, 6);
        ram_write16(face + pc::face_attributes, pc::edge_hang);
        Casts c;
        c.answer = [wall](const Segment& s, size_t i) -> Hit {
            if (i == 4) return {face, {s.start.x, units(104), 0}, {0, -4096, 0}};  // the halved probe
            if (wall && i == 7) return {face, {units(15), s.start.y, 3}, {-4096, 5, -7}};
            return {};
        };
        casts_install(c);
        run(ctx, player_move_collide_addr, player);
        ASSERT_EQ(c.segments.size(), wall ? 8u : 11u);
        EXPECT_EQ(c.segments[3], (Segment{{units(48), units(36), 0}, {units(48), units(100), 0}}));
        EXPECT_EQ(c.segments[4], (Segment{{units(28), units(36), 0}, {units(28), units(100), 0}}));
        EXPECT_EQ(c.segments[5], (Segment{{units(8), units(120), 0}, {units(28), units(120), 0}}));  // 16 units a step
        EXPECT_EQ(contact_flags(), wall ? pc::ledge_found | pc::ledge_wall : pc::ledge_found);
        EXPECT_EQ(s32(ram_read32(player + pc::ledge_top)), units(104));
        EXPECT_EQ(vec3_at(player + 4), (V3{units(8), units(100), 0}));
        if (wall) {
            EXPECT_EQ(s32(ram_read32(player + pc::ledge_x)), units(15));
            EXPECT_EQ(s32(ram_read32(player + pc::ledge_z)), 3);
            EXPECT_EQ(vec3_at(player + pc::ledge_normal), (V3{-4096, 5, -7}));
        }
    }
}
