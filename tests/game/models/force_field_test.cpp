// Force fields: the record on its list, the setters, and the pushes of the
// three region shapes with the dispatch by mode and the run over all fields.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/zeroed_alloc.h"
#include "game/models/force_field.h"
#include "game/models/force_push.h"
#include "game/models/motion_fields.h"
#include "runtime/service_hooks.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
namespace ff = force_field;

namespace {

constexpr u32 field_a = 0x80150000, field_b = 0x80150040, field_c = 0x80150080;
constexpr u32 origin = 0x80150100;
constexpr u32 list_one = 0x80150110, list_two = 0x80150114;
constexpr u32 player = 0x80160000, other = 0x80160400, owner = 0x80160800;
constexpr u32 angles = 0x80150120;

void cleared(u32 at, u32 size) {
    for (u32 i = 0; i < size; i += 4) ram_write32(at + i, 0);
}

void field_init(CpuContext* ctx, u32 f, u32 mode, u32 excluded, u32 l1, u32 l2) {
    cleared(f, ff::size);
    ram_write32(ctx->r[kit::sp] + 16, l2);
    run(ctx, force_field_init_addr, f, mode, excluded, l1);
}

std::vector<u32> field_list() {
    std::vector<u32> out;
    for (u32 f = ram_read32(ff::list_head); f != 0 && out.size() < 8; f = ram_read32(f + ff::link)) out.push_back(f);
    return out;
}

}  // namespace

TEST(ForceFieldRecord, InitLinksNewestFirstAndDestroyUnlinks) {
    CpuContext* ctx = math_machine();
    std::vector<u32> freed;
    seam_replace(game_free_addr, [&freed](CpuContext* c) { freed.push_back(c->r[kit::a0]); });
    ram_write32(ff::list_head, 0);
    field_init(ctx, field_a, 0x102, owner, list_one, list_two);
    EXPECT_EQ(ctx->r[kit::v0], field_a);
    field_init(ctx, field_b, 1, owner, list_one, 0);
    EXPECT_EQ(ram_read32(field_a + ff::class_word), ff::field_class);
    EXPECT_EQ(ram_read8(field_a + ff::mode), 2u);
    EXPECT_EQ(ram_read32(field_a + ff::list1), list_one);
    EXPECT_EQ(ram_read32(field_a + ff::list2), list_two);
    EXPECT_EQ(ram_read32(field_a + ff::excluded), owner);
    EXPECT_EQ(field_list(), (std::vector<u32>{field_b, field_a}));

    field_init(ctx, field_c, 0, owner, list_one, 0);  // C, B, A
    run(ctx, force_field_destroy_addr, field_b, 3);    // from the middle
    EXPECT_EQ(field_list(), (std::vector<u32>{field_c, field_a}));
    EXPECT_EQ(ram_read32(field_b + ff::class_word), ff::base_class);
    EXPECT_EQ(freed, (std::vector<u32>{field_b}));
    run(ctx, force_field_destroy_addr, field_c, 0);  // the head, not freed
    EXPECT_EQ(field_list(), (std::vector<u32>{field_a}));
    EXPECT_EQ(ram_read32(field_c + ff::class_word), ff::base_class);
    EXPECT_EQ(freed.size(), 1u);

    // A field no longer on the list leaves the list as it is.
    ram_write32(field_b + ff::link, field_c);
    run(ctx, force_field_destroy_addr, field_b, 0);
    EXPECT_EQ(field_list(), (std::vector<u32>{field_a}));
    EXPECT_EQ(ram_read32(field_a + ff::link), 0u);

    run(ctx, force_field_base_destroy_addr, field_a, 1);
    EXPECT_EQ(ram_read32(field_a + ff::class_word), ff::base_class);
    EXPECT_EQ(freed, (std::vector<u32>{field_b, field_a}));
}

TEST(ForceFieldRecord, SettersMaskTheirValues) {
    CpuContext* ctx = math_machine();
    cleared(field_a, ff::size);
    struct Radius {
        u32 given, stored;
    };
    for (Radius r : {Radius{10, 100}, Radius{0xffff, 0xfffe0001}, Radius{0x10000, 0}}) {
        run(ctx, force_field_set_radius_addr, field_a, r.given);
        EXPECT_EQ(ram_read32(field_a + ff::radius_sq), r.stored) << r.given;
    }
    run(ctx, force_field_set_strength_addr, field_a, 0x12345, 0x10a);
    EXPECT_EQ(ram_read16(field_a + ff::strength), 0x2345u);
    EXPECT_EQ(ram_read8(field_a + ff::range_shift), 10u);
    run(ctx, force_field_set_origin_addr, field_a, origin);
    EXPECT_EQ(ram_read32(field_a + ff::origin), origin);
}

TEST(ForceFieldRecord, DirectionIsWholeAbsentOrReversedByThePitch) {
    CpuContext* ctx = math_machine();
    struct Case {
        u16 pitch, yaw;
        S3 direction;
    };
    const s16 s1024 = s16(sine_entry(1024)), c1024 = s16(cosine_entry(1024));
    const s16 s100 = s16(sine_entry(100));
    const Case cases[] = {
        {0, 1024, {s16(-s1024), 0, s16(-c1024)}},               // cosine 4096: whole
        {4096, 1024, {s16(-s1024), 0, s16(-c1024)}},            // steps modulo 4096
        {100, 1024, {0, s100, 0}},                              // cosine below 4096: absent
        {2048, 1024, {s1024, s16(sine_entry(2048)), c1024}},    // negative cosine: reversed
    };
    for (const Case& c : cases) {
        cleared(field_a, ff::size);
        ram_write16(angles, c.pitch);
        ram_write16(angles + 2, c.yaw);
        run(ctx, force_field_set_direction_addr, field_a, angles);
        EXPECT_EQ(svec3_at(field_a + ff::direction), c.direction) << c.pitch;
    }
}

// ---- Pushes ------------------------------------------------------------------

namespace {

// A field at `origin` (whole units) along +z with the given mode, strength,
// range shift and radius, over list one holding the player, another actor
// and the owner.
CpuContext* push_machine(u32 mode, s16 strength, u8 shift, u32 radius, V3 at = {0, 0, 0}) {
    CpuContext* ctx = math_machine();
    ram_write32(ff::list_head, 0);
    field_init(ctx, field_a, mode, owner, list_one, 0);
    vec3_put(origin, {units(at.x), units(at.y), units(at.z)});
    ram_write32(field_a + ff::origin, origin);
    svec3_put(field_a + ff::direction, {0, 0, 4096});
    ram_write16(field_a + ff::strength, u16(strength));
    ram_write8(field_a + ff::range_shift, shift);
    ram_write32(field_a + ff::radius_sq, radius * radius);
    actor_place(player, {0, 0, 0});
    actor_place(other, {0, 0, 0});
    actor_place(owner, {0, 0, 0});
    chain_link({player, owner, other});
    ram_write32(list_one, player);
    ram_write32(ff::player_list, player);
    return ctx;
}

void at(u32 o, V3 whole) { vec3_put(o + 4, {units(whole.x), units(whole.y), units(whole.z)}); }
V3 pushed(u32 o) { return vec3_at(o + motion::velocity); }

}  // namespace

TEST(ForceFieldPush, BeamFallsOffAlongItsAxisAndKeepsTheProductInRange) {
    struct Case {
        u32 mode;
        s16 strength;
        V3 where;
        s32 push_z;
    };
    const Case cases[] = {
        {0, 16, {0, 0, 512}, 32768},      // a = 8,192
        {0, 1000, {0, 0, 512}, 2048000},  // a = 512,000, taken down by 256 first
        {0, 16, {0, 0, 0}, 0},            // s = 0: level with the origin
        {0, 16, {0, 0, -5}, 0},           // behind
        {0, 16, {0, 0, 1024}, 0},         // s = R
        {0, 16, {0, 0, 1023}, 64},        // (dir x S) >> k
        {3, 16, {0, 0, 1023}, 65536},     // mode 3: no fall-off
        {3, -16, {0, 0, 1}, -65536},
        {0, 16, {6, 8, 100}, 0},          // q = 100 = radius squared: outside
        {0, 16, {6, 7, 100}, (4096 * 924 * 16) >> 10},  // q = 85: inside
        {0, 0, {0, 0, 512}, 0},           // strength 0
    };
    for (const Case& c : cases) {
        CpuContext* ctx = push_machine(c.mode, c.strength, 10, 10);
        at(player, c.where);
        at(owner, c.where);
        at(other, c.where);
        run(ctx, force_field_push_beam_addr, field_a, list_one);
        EXPECT_EQ(pushed(player), (V3{0, 0, c.push_z})) << c.mode << " " << c.strength << " " << c.where.z;
        EXPECT_EQ(pushed(other), (V3{0, 0, c.push_z}));
        EXPECT_EQ(pushed(owner), (V3{0, 0, 0}));  // the excluded owner, passed over
        EXPECT_EQ(ram_read32(player + ff::player_last_field), c.push_z != 0 ? field_a : 0u);
        EXPECT_EQ(ram_read32(other + ff::player_last_field), 0u);
    }
}

TEST(ForceFieldPush, BeamShiftsBelowEight) {
    // k = 4 (range 16), S = 0x7fff, s = 1: a = 15 x 32,767 is above 0x40000,
    // so the push is (dir x (a >> 8)) << 4.
    CpuContext* ctx = push_machine(0, 0x7fff, 4, 10);
    at(player, {0, 0, 1});
    run(ctx, force_field_push_beam_addr, field_a, list_one);
    EXPECT_EQ(pushed(player).z, s32(u32(4096 * ((15 * 32767) >> 8)) << 4));
}

TEST(ForceFieldPush, FrontPushesOnlyAheadOfItsPlane) {
    struct Case {
        V3 where;
        V3 push;
    };
    // k = 5 (range 32), S = 64: at 16 units straight ahead a = 16 x 64.
    const Case cases[] = {
        {{0, 0, 16}, {0, 0, (4096 * 16 * 64) >> 5}},
        {{16, 0, 0}, {0, 0, 0}},   // dot product 0: level with the plane
        {{0, 0, -16}, {0, 0, 0}},  // behind
        {{0, 0, 32}, {0, 0, 0}},   // L = R
        {{0, 0, 31}, {0, 0, 4096 * 64 >> 5}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = push_machine(1, 64, 5, 0);
        at(other, c.where);
        run(ctx, force_field_push_front_addr, field_a, list_one);
        EXPECT_EQ(pushed(other), c.push) << c.where.x << " " << c.where.z;
        EXPECT_EQ(ram_read32(player + ff::player_last_field), 0u);  // the player at the origin
    }
}

TEST(ForceFieldPush, SphereAllRoundAndNothingAtTheOrigin) {
    struct Case {
        V3 where;
        V3 push;
    };
    const Case cases[] = {
        {{0, 0, -31}, {0, 0, -(4096 * 64 >> 5)}},  // L = R - 1: (U x S) >> k
        {{-16, 0, 0}, {-((4096 * 16 * 64) >> 5), 0, 0}},
        {{0, 32, 0}, {0, 0, 0}},  // L = R
    };
    for (const Case& c : cases) {
        CpuContext* ctx = push_machine(2, 64, 5, 0, {1, 1, 1});
        at(player, {1, 1, 1});  // distance 0: no direction, no push
        at(other, {c.where.x + 1, c.where.y + 1, c.where.z + 1});
        run(ctx, force_field_push_sphere_addr, field_a, list_one);
        EXPECT_EQ(pushed(other), c.push) << c.where.x << " " << c.where.y << " " << c.where.z;
        EXPECT_EQ(pushed(player), (V3{0, 0, 0}));
        EXPECT_EQ(ram_read32(player + ff::player_last_field), 0u);
    }
}

TEST(ForceFieldPush, TheHostHookRunsFirstAndMayHalveTheStrength) {
    CpuContext* ctx = push_machine(2, 5, 5, 0);
    at(player, {0, 0, 31});
    u32 seen_strength = 0;
    service_hooks.sim60_hook_pose = [](CpuContext* c) {
        const u32 f = c->r[kit::a0];
        const s16 s = s16(ram_read16(f + force_field::strength));
        if (c->r[kit::a1] == force_field::player_list) ram_write16(f + force_field::strength, u16(s - s / 2));
    };
    ram_write32(ff::player_list, player);
    run(ctx, force_field_push_sphere_addr, field_a, ff::player_list);
    seen_strength = ram_read16(field_a + ff::strength);
    EXPECT_EQ(seen_strength, 3u);
    EXPECT_EQ(pushed(player), (V3{0, 0, 4096 * 3 >> 5}));
}

TEST(ForceFieldApply, ModeSelectsTheRoutineAndBothListsAreWalked) {
    struct Case {
        u32 mode, l1, l2;
        std::vector<std::pair<u32, u32>> calls;
    };
    const Case cases[] = {
        {0, list_one, list_two, {{force_field_push_beam_addr, list_one}, {force_field_push_beam_addr, list_two}}},
        {3, list_one, 0, {{force_field_push_beam_addr, list_one}}},
        {1, 0, list_two, {{force_field_push_front_addr, list_two}}},
        {2, list_one, 0, {{force_field_push_sphere_addr, list_one}}},
        {4, list_one, list_two, {}},
        {0x80, list_one, list_two, {}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = math_machine();
        std::vector<std::pair<u32, u32>> calls;
        for (u32 r : {force_field_push_beam_addr, force_field_push_front_addr, force_field_push_sphere_addr})
            seam_replace(r, [&calls, r](CpuContext* x) {
                EXPECT_EQ(x->r[kit::a0], field_a);
                calls.push_back({r, x->r[kit::a1]});
            });
        field_init(ctx, field_a, c.mode, owner, c.l1, c.l2);
        run(ctx, force_field_apply_addr, field_a);
        EXPECT_EQ(calls, c.calls) << c.mode;
    }
}

TEST(ForceFieldApply, RunAppliesEveryFieldReadingTheLinkAfterEach) {
    CpuContext* ctx = math_machine();
    ram_write32(ff::list_head, 0);
    field_init(ctx, field_a, 0, owner, list_one, 0);
    field_init(ctx, field_b, 0, owner, list_one, 0);
    std::vector<u32> applied;
    seam_replace(force_field_push_beam_addr, [&applied](CpuContext* x) {
        applied.push_back(x->r[kit::a0]);
        if (x->r[kit::a0] == field_b) ram_write32(field_b + force_field::link, field_c);  // changed during the call
    });
    cleared(field_c, ff::size);
    ram_write8(field_c + ff::mode, 0);
    ram_write32(field_c + ff::list1, list_one);
    run(ctx, force_fields_run_addr);
    EXPECT_EQ(applied, (std::vector<u32>{field_b, field_c}));
}
