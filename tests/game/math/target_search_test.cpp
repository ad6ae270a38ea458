// The three target searches over actor chains: the tests each candidate must
// pass, the 400-unit shortcut, ties and limits equal to a tolerance, the lead
// of moving targets, the aim copied back when nothing is found, and the walk
// that stops at the first actor whose radius holds the point.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/direction.h"
#include "game/math/target_search.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;
using namespace kit;

namespace {

constexpr u32 point = 0x800a1000, aim = 0x800a1010, result = 0x800a1020, triple = 0x800a1030;
constexpr u32 found_pos = 0x800a1040, scratch_a = 0x800a1050, lead_word = 0x800a1060;
constexpr u32 actor_base = 0x80100000;
constexpr u32 actor_at(u32 n) { return actor_base + n * actor_size; }

// The pitch, heading and horizontal distance the game's routine gives from
// `from` toward `to`.
struct Seen {
    s16 pitch, heading;
    s32 distance;
};
Seen seen_from(CpuContext* ctx, V3 from, V3 to) {
    vec3_put(scratch_a, from);
    vec3_put(scratch_a + 16, to);
    s32 h = s32(run(ctx, direction_angles_addr, triple, scratch_a, scratch_a + 16));
    S3 t = svec3_at(triple);
    return {t.x, t.y, h};
}

s32 wrapped_magnitude(s32 d) {
    if (d < -2048) d += 4096;
    else if (d > 2048) d -= 4096;
    return d < 0 ? -d : d;
}

// target_find_by_heading(point, reference triple, chain, distance limit) with
// the heading limit and the mask halfword in the caller's stack words.
u32 by_heading(CpuContext* ctx, s16 reference_heading, u32 chain, s32 distance_limit, s32 heading_limit, u16 mask) {
    svec3_put(aim, {0, reference_heading, 0});
    u32 sp_now = ctx->r[sp];
    ram_write32(sp_now + 16, u32(heading_limit));
    ram_write32(sp_now + 20, 0xabcd0000u | mask);
    return run(ctx, target_find_by_heading_addr, point, aim, chain, u32(distance_limit));
}

struct Aim {
    s32 heading_tolerance = 4096, pitch_tolerance = 4096, lead = 0;
    u16 mask = 0;
};

u32 for_aim(CpuContext* ctx, u32 chain, s32 distance_limit, const Aim& a, u32 result_at = result) {
    u32 sp_now = ctx->r[sp];
    ram_write32(sp_now + 16, u32(a.heading_tolerance));
    ram_write32(sp_now + 20, u32(a.pitch_tolerance));
    ram_write32(sp_now + 24, u32(a.lead));
    ram_write32(sp_now + 28, 0xabcd0000u | a.mask);
    ram_write32(sp_now + 32, chain);
    return run(ctx, target_find_for_aim_addr, result_at, point, aim, u32(distance_limit));
}

}  // namespace

TEST(TargetFindByHeading, NarrowsTheLimitToEachAcceptedActor) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    // Ahead along -z: one well to the side, two at the same place a little
    // to the other side, and one further round.
    actor_place(actor_at(0), {units(-300), 0, units(-1000)});
    actor_place(actor_at(1), {units(100), 0, units(-1000)});
    actor_place(actor_at(2), {units(100), 0, units(-1000)});
    actor_place(actor_at(3), {units(900), 0, units(-1000)});
    chain_link({actor_at(0), actor_at(1), actor_at(2), actor_at(3)});
    Seen s1 = seen_from(ctx, {0, 0, 0}, {units(100), 0, units(-1000)});
    const s32 d1 = wrapped_magnitude(s1.heading);
    // The two at the same difference: the first in chain order stays chosen.
    EXPECT_EQ(by_heading(ctx, 0, actor_at(0), 3000, 512, 0), actor_at(1));
    // A difference equal to the limit is rejected.
    EXPECT_EQ(by_heading(ctx, 0, actor_at(1), 3000, d1, 0), 0u);
    EXPECT_EQ(by_heading(ctx, 0, actor_at(1), 3000, d1 + 1, 0), actor_at(1));
    // The distance limit is exclusive.
    EXPECT_EQ(by_heading(ctx, 0, actor_at(1), s1.distance, 512, 0), 0u);
    EXPECT_EQ(by_heading(ctx, 0, actor_at(1), s1.distance + 1, 512, 0), actor_at(1));
    // A reference heading written on the other side of the wrap: the
    // difference of 4096 wraps to 0.
    EXPECT_EQ(by_heading(ctx, s16(s1.heading - 4096), actor_at(3), 3000, 1, 0), 0u);
    chain_link({actor_at(1)});
    EXPECT_EQ(by_heading(ctx, s16(s1.heading - 4096), actor_at(1), 3000, 1, 0), actor_at(1));
}

TEST(TargetFindByHeading, SkipsUnaimableActorsAndMaskedOnes) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    struct Case {
        const char* what;
        u16 flags, signals;
        u8 no_aim;
        u16 mask;
        bool chosen;
    };
    const Case cases[] = {
        {"aimable", 0x10, 0, 0, 0, true},
        {"pending removal", 0x50, 0, 0, 0, false},
        {"not a target", 0x00, 0, 0, 0, false},
        {"byte +224 set", 0x10, 0, 1, 0, false},
        {"masked", 0x10, 0x0008, 0, 0x0008, false},
        {"mask misses", 0x10, 0x0004, 0, 0x0008, true},
    };
    for (const Case& c : cases) {
        actor_place(actor_at(0), {0, 0, units(-1000)}, c.flags);
        ram_write16(actor_at(0) + actor::signals, c.signals);
        ram_write8(actor_at(0) + actor::no_aim, c.no_aim);
        chain_link({actor_at(0)});
        EXPECT_EQ(by_heading(ctx, 0, actor_at(0), 3000, 512, c.mask), c.chosen ? actor_at(0) : 0u) << c.what;
    }
}

TEST(TargetFindByHeading, AnActorWithin400UnitsIsTakenAtOnce) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    actor_place(actor_at(0), {0, 0, units(-1000)});
    // Behind the point, masked and beyond the distance limit's reach of the
    // heading tests, but 399 units away.
    actor_place(actor_at(1), {0, 0, units(399)});
    ram_write16(actor_at(1) + actor::signals, 0xffff);
    actor_place(actor_at(2), {0, 0, units(-999)});
    chain_link({actor_at(0), actor_at(1), actor_at(2)});
    std::vector<u32> asked;
    EXPECT_EQ(by_heading(ctx, 0, actor_at(0), 300, 100, 0xffff), actor_at(1));
    // The walk ended there: the third actor was never looked at.
    seam_replace(direction_angles_addr, [&](CpuContext* c) {
        asked.push_back(c->r[a2]);
        c->r[v0] = c->r[a2] == actor_at(1) + actor::position ? 399 : 1000;
        ram_write16(c->r[a0] + 2, 0);
    });
    EXPECT_EQ(by_heading(ctx, 0, actor_at(0), 300, 100, 0xffff), actor_at(1));
    EXPECT_EQ(asked, (std::vector<u32>{actor_at(0) + actor::position, actor_at(1) + actor::position}));
    seam_clear();
    // At exactly 400 units the normal tests apply.
    actor_place(actor_at(1), {0, 0, units(400)});
    ram_write16(actor_at(1) + actor::signals, 0xffff);
    chain_link({actor_at(0), actor_at(1), actor_at(2)});
    EXPECT_EQ(by_heading(ctx, 0, actor_at(0), 3000, 100, 0), actor_at(0));
}

TEST(TargetFindForAim, NothingFoundCopiesTheAim) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    svec3_put(aim, {12, 34, 56});
    for (u32 at : {result, result + 2}) {
        svec3_put(at, {-1, -1, -1});
        EXPECT_EQ(for_aim(ctx, 0, 5000, Aim{}, at), 0u);
        EXPECT_EQ(svec3_at(at), (S3{12, 34, 56}));
    }
    actor_place(actor_at(0), {0, 0, units(-1000)}, 0x50);
    chain_link({actor_at(0)});
    svec3_put(result, {-1, -1, -1});
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, Aim{}), 0u);
    EXPECT_EQ(svec3_at(result), (S3{12, 34, 56}));
    // The point's address stays in the caller's second argument word.
    EXPECT_EQ(ram_read32(ctx->r[sp] + 4), point);
}

TEST(TargetFindForAim, LimitsAndTolerancesPassWhenEqual) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    const V3 where{units(150), units(-80), units(-1000)};
    actor_place(actor_at(0), where);
    chain_link({actor_at(0)});
    Seen s = seen_from(ctx, {0, 0, 0}, where);
    svec3_put(aim, {0, 0, 77});
    s32 dh = wrapped_magnitude(s.heading), dp = wrapped_magnitude(s.pitch);
    s32 limit = s.distance;
    s32 eh = dh + s32(u32(dh * s.distance) << 4) / limit, ep = dp + s32(u32(dp * s.distance) << 4) / limit;
    Aim exact{eh, ep, 0, 0};
    EXPECT_EQ(for_aim(ctx, actor_at(0), limit, exact), actor_at(0));
    EXPECT_EQ(svec3_at(result), (S3{s.pitch, s.heading, 0}));
    EXPECT_EQ(for_aim(ctx, actor_at(0), limit - 1, exact), 0u);
    EXPECT_EQ(for_aim(ctx, actor_at(0), limit, Aim{eh - 1, ep, 0, 0}), 0u);
    EXPECT_EQ(for_aim(ctx, actor_at(0), limit, Aim{eh, ep - 1, 0, 0}), 0u);
    // A larger limit weighs the same error less.
    s32 eh2 = dh + s32(u32(dh * s.distance) << 4) / (2 * limit);
    EXPECT_EQ(for_aim(ctx, actor_at(0), 2 * limit, Aim{eh2, 4096, 0, 0}), actor_at(0));
    EXPECT_EQ(for_aim(ctx, actor_at(0), 2 * limit, Aim{eh2 - 1, 4096, 0, 0}), 0u);
    // The mask comes first.
    ram_write16(actor_at(0) + actor::signals, 0x0100);
    EXPECT_EQ(for_aim(ctx, actor_at(0), limit, Aim{eh, ep, 0, 0x0100}), 0u);
}

TEST(TargetFindForAim, NearestWinsAndTiesKeepTheFirst) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    svec3_put(aim, {0, 0, 0});
    actor_place(actor_at(0), {units(10), 0, units(-900)});
    actor_place(actor_at(1), {units(-10), 0, units(-900)});
    actor_place(actor_at(2), {0, 0, units(-500)});
    actor_place(actor_at(3), {0, 0, units(-2000)});
    chain_link({actor_at(0), actor_at(1), actor_at(2), actor_at(3)});
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, Aim{}), actor_at(2));
    // The table root puts the nearest at 499 units.
    EXPECT_EQ(for_aim(ctx, actor_at(0), 499, Aim{}), actor_at(2));
    EXPECT_EQ(for_aim(ctx, actor_at(0), 498, Aim{}), 0u);
    chain_link({actor_at(0), actor_at(1), actor_at(3)});
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, Aim{}), actor_at(0));
    chain_link({actor_at(1), actor_at(0), actor_at(3)});
    EXPECT_EQ(for_aim(ctx, actor_at(1), 5000, Aim{}), actor_at(1));
}

TEST(TargetFindForAim, MovingTargetsAreLed) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    svec3_put(aim, {0, 0, 0});
    actor_place(actor_at(0), {units(-200), 0, units(-1000)});
    vec3_put(actor_at(0) + actor::movement, {units(10), 0, 0});
    chain_link({actor_at(0)});
    // Led by 20 frames the actor is straight ahead.
    Aim narrow{1, 1, 20, 0};
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, narrow), actor_at(0));
    EXPECT_EQ(svec3_at(result), (S3{0, 0, 0}));
    narrow.lead = 0;
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, narrow), 0u);
    Seen s = seen_from(ctx, {0, 0, 0}, {units(-200), 0, units(-1000)});
    EXPECT_EQ(for_aim(ctx, actor_at(0), 5000, Aim{}), actor_at(0));
    EXPECT_EQ(svec3_at(result), (S3{s.pitch, s.heading, 0}));
}

TEST(TargetFindForAim, HalfATurnIsNotCorrected) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {0, 0, 0});
    // Straight behind: the heading is 2048 less the CORDIC's value at 0.
    actor_place(actor_at(0), {0, 0, units(1000)});
    chain_link({actor_at(0)});
    Seen s = seen_from(ctx, {0, 0, 0}, {0, 0, units(1000)});
    struct Case {
        s16 aim_heading;
        s32 d;
    };
    const Case cases[] = {
        {s16(s.heading - 2048), 2048},
        {s16(s.heading - 2049), 2047},
        {s16(s.heading + 2049), 2047},
    };
    for (const Case& c : cases) {
        svec3_put(aim, {s.pitch, c.aim_heading, 0});
        // a3 = 0 passes only distance 0; use a huge limit so the weight is 0.
        EXPECT_EQ(for_aim(ctx, actor_at(0), 0x7fffffff, Aim{c.d, 0, 0, 0}), actor_at(0)) << c.aim_heading;
        EXPECT_EQ(for_aim(ctx, actor_at(0), 0x7fffffff, Aim{c.d - 1, 0, 0, 0}), 0u) << c.aim_heading;
    }
}

TEST(ObjectFindInRadius, FirstActorWhoseRadiusHoldsThePoint) {
    CpuContext* ctx = math_machine();
    vec3_put(point, {units(5), 0, 0});
    actor_place(actor_at(0), {0, 0, 0}, 0);  // radius 0: never found
    actor_place(actor_at(1), {0, 0, 0}, 0x40);
    ram_write16(actor_at(1) + actor::radius, 100);
    actor_place(actor_at(2), {units(1), 0, 0}, 0);
    ram_write16(actor_at(2) + actor::radius, 4);  // exactly 4 away: not inside
    actor_place(actor_at(3), {units(2), units(1), 0}, 0);
    ram_write16(actor_at(3) + actor::radius, 4);
    actor_place(actor_at(4), {units(5), 0, 0}, 0);
    ram_write16(actor_at(4) + actor::radius, 50);
    chain_link({actor_at(0), actor_at(1), actor_at(2), actor_at(3), actor_at(4)});
    std::vector<u32> measured;
    seam_replace(vec3_sub_addr, [&](CpuContext* c) {
        measured.push_back(c->r[a2]);
        vec3_put(c->r[a0], {s32(u32(word_at(c->r[a1])) - u32(word_at(c->r[a2]))),
                            s32(u32(word_at(c->r[a1] + 4)) - u32(word_at(c->r[a2] + 4))),
                            s32(u32(word_at(c->r[a1] + 8)) - u32(word_at(c->r[a2] + 8)))});
        c->r[v0] = c->r[a0];
    });
    ram_write32(ctx->r[sp] + 16, 0);
    vec3_put(found_pos, {-1, -1, -1});
    EXPECT_EQ(run(ctx, object_find_in_radius_addr, 0xdead, point, found_pos, actor_at(0)), actor_at(3));
    EXPECT_EQ(vec3_at(found_pos), (V3{units(2), units(1), 0}));
    // The walk stopped at the match: the last actor was never measured.
    EXPECT_EQ(measured, (std::vector<u32>{actor_at(0) + 4, actor_at(2) + 4, actor_at(3) + 4}));
    seam_clear();
    // The actor to pass over is compared by address.
    ram_write32(ctx->r[sp] + 16, actor_at(3));
    EXPECT_EQ(run(ctx, object_find_in_radius_addr, 0, point, found_pos, actor_at(0)), actor_at(4));
    EXPECT_EQ(vec3_at(found_pos), (V3{units(5), 0, 0}));
    ram_write32(ctx->r[sp] + 16, actor_at(4));
    chain_link({actor_at(4)});
    vec3_put(found_pos, {-1, -1, -1});
    EXPECT_EQ(run(ctx, object_find_in_radius_addr, 0, point, found_pos, actor_at(4)), 0u);
    EXPECT_EQ(vec3_at(found_pos), (V3{-1, -1, -1}));
}
