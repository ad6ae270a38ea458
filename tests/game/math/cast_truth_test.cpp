// The probes against a double-precision segment-triangle reference on a
// synthetic level: two collision zones of floor tiles, ramps and boxes
// (turned and scaled) in their cell arrays, and solid actors on list
// 0x800ff5dc. Where the two nearest reference hits lie more than a whole unit
// apart, the probes pick the reference's nearest face, with the hit point and
// the world normal within the bounds the table square root and the
// whole-unit vertices allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <random>

#include "game/math/probes.h"
#include "tests/game/math/cast_level.h"

namespace {

constexpr u32 points_at = 0x800a1000;

using namespace cast_fixture;
using namespace cast_level;
using math_test::units;

std::vector<RefHit> reference(const std::vector<u32>& objects, V3 a, V3 b) {
    std::vector<RefHit> hits;
    for (u32 o : objects) reference_hits(o, units_of(a), units_of(b), hits);
    std::sort(hits.begin(), hits.end(), [](const RefHit& x, const RefHit& y) { return x.distance < y.distance; });
    return hits;
}

// Whether the reference's answer is one the game's precision must reproduce:
// the nearest hit stands more than a unit clear of the next and of the
// segment's ends, does not graze its face, and the same face stays nearest
// (or nothing is met) when the segment moves by 3 units along any axis or
// diagonal (the game floors the mesh's vertices to whole units in the
// segment frame, below).
bool decisive(const std::vector<u32>& objects, V3 a, V3 b, const std::vector<RefHit>& hits, double length) {
    if (!hits.empty()) {
        if (hits.size() > 1 && hits[1].distance - hits[0].distance <= 1.0) return false;
        if (hits[0].distance < 1.5 || hits[0].distance > length - 1.5) return false;
        // Grazing hits: a unit of rounding in the face's plane moves the hit
        // far along the segment.
        if (std::abs(dot(hits[0].normal, (1.0 / length) * (units_of(b) - units_of(a)))) < 0.25) return false;
    }
    // Three units each way along every axis and diagonal.
    for (s32 dx = -1; dx <= 1; dx++)
        for (s32 dy = -1; dy <= 1; dy++)
            for (s32 dz = -1; dz <= 1; dz++) {
                const V3 d{3 * 4096 * dx, 3 * 4096 * dy, 3 * 4096 * dz};
                const auto moved =
                    reference(objects, {a.x + d.x, a.y + d.y, a.z + d.z}, {b.x + d.x, b.y + d.y, b.z + d.z});
                if (moved.empty() != hits.empty()) return false;
                if (!hits.empty() && (moved[0].face != hits[0].face || moved[0].object != hits[0].object)) return false;
            }
    return true;
}

class CastTruth : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = math_test::math_machine();
        model_double_install();
        // Turned and scaled actors only where the segments run straight
        // down: the list cull mirrors an actor's box about the segment's
        // centre on the world axes the segment runs down, then turns the
        // segment and scales the box, which misplaces the box for a segment
        // whose x or z runs from larger to smaller.
        level = level_lay_out(rng, std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).starts_with("Ground"));
        all = level.zone_objects;
        all.insert(all.end(), level.actors.begin(), level.actors.end());
    }
    // The record a probe built on its stack (sp + 16 inside its frame).
    u32 probe_record() const { return 0x801fff00 - 168 + 16; }

    CpuContext* ctx = nullptr;
    std::mt19937 rng{59};
    Level level;
    std::vector<u32> all;
};

// The bounds: the hit distance is truncated to whole units (1); the
// direction's components come from 12-bit table roots (an angle error below
// 2^-10, under 0.001 x length sideways); the mesh reaches the segment frame
// in whole units, floored three times (the offset from the start, the
// translation, the product), so a face's plane moves by up to 3 units, which
// a face at slope s to the segment turns into 3 / s along it. The normal,
// turned by a 4096-scale rotation, stays within 24 / 4096 of the reference's
// unit normal on every axis.
void expect_hit_agrees(const u32 r, const RefHit& h, double length, D3 dir, bool with_normal = true) {
    const V3 p = math_test::vec3_at(r + cast::hit_point);
    const D3 got = units_of(p);
    const double slope = std::abs(dot(h.normal, (1.0 / norm(dir)) * dir));
    EXPECT_LT(norm(got - h.point), 1.0 + (3.0 + length / 1000) / slope) << "hit point";
    if (!with_normal) return;
    const S3 n = math_test::svec3_at(r + cast::hit_normal);
    EXPECT_NEAR(n.x / 4096.0, h.normal.x, 24 / 4096.0);
    EXPECT_NEAR(n.y / 4096.0, h.normal.y, 24 / 4096.0);
    EXPECT_NEAR(n.z / 4096.0, h.normal.z, 24 / 4096.0);
}

TEST_F(CastTruth, GroundProbePicksTheNearestFaceAndTellsGroundFromWallsAndSlopes) {
    std::uniform_int_distribution<s32> x(-120, 250), z(-120, 120);
    u32 checked = 0, grounds = 0;
    for (u32 n = 0; n < 1000; n++) {
        const V3 p{units(x(rng)) + s32(rng() % 4096), units(20), units(z(rng)) + s32(rng() % 4096)};
        math_test::vec3_put(points_at, p);
        const s32 above = 30, below = 80;
        const V3 a{p.x, p.y - units(above), p.z}, b{p.x, p.y + units(below), p.z};
        const auto hits = reference(all, a, b);
        const double length = above + below;
        if (!decisive(all, a, b, hits, length)) continue;
        if (!hits.empty() && std::abs(hits[0].normal.y + 3071.5 / 4096) < 0.01) continue;
        const s32 y = s32(run(ctx, ground_probe_addr, points_at, above, below));
        checked++;
        if (hits.empty()) {
            EXPECT_EQ(y, -1) << n;
            continue;
        }
        const u32 r = probe_record();
        EXPECT_EQ(ram_read32(r + cast::hit_face), hits[0].face) << n;
        EXPECT_EQ(ram_read32(r + cast::hit_object), hits[0].object) << n;
        expect_hit_agrees(r, hits[0], length, units_of(b) - units_of(a));
        if (hits[0].normal.y < -3071.5 / 4096) {
            grounds++;
            EXPECT_NEAR(y / 4096.0, hits[0].point.y, 1.0 + (3.0 + length / 1000) / -hits[0].normal.y) << n;
        } else {
            EXPECT_EQ(y, -1) << n;
        }
    }
    EXPECT_GT(checked, 350u);
    EXPECT_GT(grounds, 300u);
}

TEST_F(CastTruth, SegmentProbeIsClearExactlyWhenTheReferenceMeetsNothing) {
    std::uniform_int_distribution<s32> x(-120, 250), z(-120, 120), y(-10, 70);
    u32 checked = 0, blocked = 0;
    for (u32 n = 0; n < 1000; n++) {
        // Half a unit off the whole heights of the level's floors: a segment
        // lying in a face's plane meets it at distance -1 (the console's
        // quotient of 0 by 0), which the reference leaves out.
        const V3 a{units(x(rng)), units(y(rng)) + 2048, units(z(rng))};
        V3 b{units(x(rng)), units(y(rng)) + 2048, units(z(rng))};
        if (n % 4 == 0) b = {a.x + units(s32(rng() % 60) - 30), a.y, a.z + units(s32(rng() % 60) - 30)};
        math_test::vec3_put(points_at, a);
        math_test::vec3_put(points_at + 12, b);
        const auto hits = reference(all, a, b);
        const double length = norm(units_of(b) - units_of(a));
        if (length < 4 || !decisive(all, a, b, hits, length)) continue;
        const u32 clear = run(ctx, segment_probe_addr, points_at, points_at + 12);
        checked++;
        EXPECT_EQ(clear, hits.empty() ? 1u : 0u) << n;
        if (hits.empty()) continue;
        blocked++;
        const u32 r = probe_record();
        EXPECT_EQ(ram_read32(r + cast::hit_face), hits[0].face) << n;
        EXPECT_EQ(ram_read32(r + cast::hit_object), hits[0].object) << n;
        expect_hit_agrees(r, hits[0], length, units_of(b) - units_of(a));
    }
    EXPECT_GT(checked, 450u);
    EXPECT_GT(blocked, 40u);
}

TEST_F(CastTruth, SegmentProbeChainFindsTheNearestActorOfList5dc) {
    std::uniform_int_distribution<s32> x(-120, 250), z(-120, 120), y(20, 60);
    u32 checked = 0, met = 0;
    // The face masks as the last full cast left them (the object pass alone
    // does not build them).
    ram_write32(cast::required_mask, 0xffffffff);
    ram_write32(cast::excluded_mask, 0x200000);
    for (u32 n = 0; n < 1000; n++) {
        // Lines of fire aimed at an actor, or anywhere.
        const V3 a{units(x(rng)), units(y(rng)), units(z(rng))};
        V3 b{units(x(rng)), units(y(rng)), units(z(rng))};
        if (n % 2 == 0) {
            const V3 t = math_test::vec3_at(level.actors[rng() % level.actors.size()] + 4);
            b = {t.x + units(s32(rng() % 9) - 4), t.y + units(s32(rng() % 9) - 4), t.z + units(s32(rng() % 9) - 4)};
            b = {a.x + 2 * (b.x - a.x), a.y + 2 * (b.y - a.y), a.z + 2 * (b.z - a.z)};
        }
        math_test::vec3_put(points_at, a);
        math_test::vec3_put(points_at + 12, b);
        const auto hits = reference(level.actors, a, b);
        const double length = norm(units_of(b) - units_of(a));
        if (length < 4 || !decisive(level.actors, a, b, hits, length)) continue;
        const u32 got = run(ctx, segment_probe_chain_addr, points_at, points_at + 12, 0);
        checked++;
        EXPECT_EQ(ram_read32(cast::object_flag), 0u);
        EXPECT_EQ(got, hits.empty() ? 0u : hits[0].object) << n;
        if (hits.empty()) continue;
        met++;
        EXPECT_EQ(ram_read32(cast::shared_record + cast::hit_face), hits[0].face) << n;
        EXPECT_EQ(ram_read32(cast::shared_record + cast::hit_object), hits[0].object) << n;
        expect_hit_agrees(cast::shared_record, hits[0], length, units_of(b) - units_of(a), false);
    }
    EXPECT_GT(checked, 500u);
    EXPECT_GT(met, 180u);
}

}  // namespace
