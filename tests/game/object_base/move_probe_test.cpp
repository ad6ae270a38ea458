// The movement probe: its point from the two random draws, the ground drop,
// the two path casts and the height test, against scripted doubles.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/random.h"
#include "game/math/cast_words.h"
#include "game/math/probes.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/object_base/move_probe.h"
#include "game/object_base/spawned_fields.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;

namespace {

constexpr u32 mover = 0x80140000, point = 0x80150000, centre = 0x80150010;

struct Probe {
    s32 min = 0, max = 0, limit = 32;
    s16 spread = 0;
    u32 ground = 0, path = 0;
};

// The doubles: random draws answered from a script (and their ranges
// recorded), the ground at a fixed y or none, and casts that hit when the
// script says so (recording each segment and the bit-21 word during the
// object stage).
struct Doubles {
    std::vector<u32> draws;      // answers, in order
    std::vector<s32> ranges;     // a0 of each draw
    s32 ground = -1;             // -1: no ground
    std::vector<u32> hits;       // one per cast
    std::vector<std::pair<V3, V3>> segments;
    std::vector<u32> keep_bit21;
};

void doubles_install(Doubles& d) {
    seam_replace(random_next_addr, [&d](CpuContext* c) {
        d.ranges.push_back(s32(c->r[kit::a0]));
        c->r[kit::v0] = d.draws.at(d.ranges.size() - 1);
    });
    seam_replace(ground_probe_addr, [&d](CpuContext* c) {
        EXPECT_EQ(c->r[kit::a0], point);
        EXPECT_EQ(c->r[kit::a1], 0x200u);
        EXPECT_EQ(c->r[kit::a2], 0x200u);
        c->r[kit::v0] = u32(d.ground);
    });
    seam_replace(world_segment_cast_addr, [&d](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        d.segments.push_back({vec3_at(r + cast::start), vec3_at(r + cast::end)});
        ram_write8(r + cast::report_special, 1);
    });
    seam_replace(segment_cast_objects_addr, [&d](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        EXPECT_EQ(c->r[kit::a1], 1u);
        EXPECT_EQ(ram_read8(r + cast::report_special), 0u);
        d.keep_bit21.push_back(ram_read32(cast::keep_bit21));
        ram_write32(r + cast::hit_object, d.hits.at(d.segments.size() - 1));
    });
}

u32 probe(CpuContext* ctx, const Probe& p) {
    const u32 s = ctx->r[kit::sp];
    ram_write32(s + 16, u32(p.max));
    ram_write32(s + 20, u32(p.limit));
    ram_write32(s + 24, u32(s32(p.spread)));
    ram_write32(s + 28, p.ground);
    ram_write32(s + 32, p.path);
    return run(ctx, actor_move_probe_addr, mover, point, centre, u32(p.min));
}

CpuContext* probe_machine(V3 actor_at, V3 centre_at) {
    CpuContext* ctx = math_machine();
    actor_place(mover, actor_at, 0);
    ram_write16(mover + spawned::clearance, 2);
    ram_write16(mover + spawned::sight_offset, 5);
    vec3_put(centre, centre_at);
    vec3_put(point, {-1, -1, -1});
    return ctx;
}

}  // namespace

TEST(MoveProbe, PointAlongTheLineFromTheCentreWithItsTwoDraws) {
    struct Case {
        V3 actor_at;
        Probe p;
        std::vector<u32> draws;
        std::vector<s32> ranges;
        V3 expected;
    };
    const s32 s1024 = sine_entry(1024), c1024 = cosine_entry(1024);
    const Case cases[] = {
        // On the centre with no spread: heading 0, angle 1024, r units along +x.
        {{0, 0, 0}, {100, 100}, {0, 0}, {0, 0}, {100 * s1024, 0, 100 * c1024}},
        // min = max = 0: the centre itself, both draws still made.
        {{units(5), 0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 0}},
        // Distance drawn in [min, max), spread centred on the line.
        {{0, 0, 0}, {128, 192, 32, 1024}, {512, 10}, {1024, 64}, {138 * s1024, 0, 138 * c1024}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = probe_machine(c.actor_at, {0, 0, 0});
        Doubles d;
        d.draws = c.draws;
        doubles_install(d);
        EXPECT_EQ(probe(ctx, c.p), 1u);
        EXPECT_EQ(d.ranges, c.ranges);
        EXPECT_EQ(vec3_at(point), c.expected);
    }
    // The mover along +x from the centre: the point lies on the +x side.
    CpuContext* ctx = probe_machine({units(50), 0, 0}, {units(10), units(3), 0});
    Doubles d;
    d.draws = {0, 0};
    doubles_install(d);
    EXPECT_EQ(probe(ctx, {20, 20, 32}), 1u);
    const V3 at = vec3_at(point);
    EXPECT_EQ(at.y, units(3));
    EXPECT_NEAR(at.x, units(30), 4096 / 8);
    EXPECT_NEAR(at.z, 0, 4096 / 8);
}

TEST(MoveProbe, GroundDropAndHeightLimit) {
    struct Case {
        s32 ground;
        s32 limit;
        u32 result;
        s32 y;
    };
    const Case cases[] = {
        {-1, 32, 0, units(7)},              // no ground: the centre's y kept
        {units(40), 32, 0, units(38)},       // placed 2 units (clearance) above it
        {units(40), 38, 0, units(38)},
        {units(40), 39, 1, units(38)},
        {units(42), 40, 0, units(40)},       // 40 units below: not less than 40
        {units(2), 1, 1, 0},                 // level with the mover
        {units(2), 0, 0, 0},                 // a limit of 0 rejects all
        {units(2) + 4095, 1, 1, 4095},       // under a unit away
        {units(3), 1, 0, units(1)},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = probe_machine({0, 0, 0}, {0, units(7), 0});
        Doubles d;
        d.draws = {0, 0};
        d.ground = c.ground;
        doubles_install(d);
        EXPECT_EQ(probe(ctx, {0, 0, c.limit, 0, 1, 0}), c.result) << c.ground << " " << c.limit;
        EXPECT_EQ(vec3_at(point).y, c.y);
    }
    // Without the ground flag the centre's height is compared.
    CpuContext* ctx = probe_machine({0, 0, 0}, {0, units(7), 0});
    Doubles d;
    d.draws = {0, 0, 0, 0};
    doubles_install(d);
    EXPECT_EQ(probe(ctx, {0, 0, 8}), 1u);
    EXPECT_EQ(probe(ctx, {0, 0, 7}), 0u);
}

TEST(MoveProbe, PathCastsRaisedThenAtTheFeet) {
    struct Case {
        std::vector<u32> hits;
        u32 result;
        size_t casts;
    };
    const Case cases[] = {
        {{0, 0}, 1, 2},
        {{0, 0x80170000}, 0, 2},  // blocked only at the feet
        {{0x80170000, 0}, 0, 1},  // blocked only raised
    };
    for (const Case& c : cases) {
        CpuContext* ctx = probe_machine({0, 0, 0}, {units(10), units(1), 0});
        Doubles d;
        d.draws = {0, 0};
        d.hits = c.hits;
        doubles_install(d);
        ram_write32(cast::keep_bit21, 0);
        EXPECT_EQ(probe(ctx, {0, 0, 32, 0, 0, 1}), c.result);
        ASSERT_EQ(d.segments.size(), c.casts);
        EXPECT_EQ(d.segments[0].first, (V3{0, units(-5), 0}));
        EXPECT_EQ(d.segments[0].second, (V3{units(10), units(-4), 0}));
        if (c.casts == 2) {
            EXPECT_EQ(d.segments[1].first, (V3{0, 0, 0}));
            EXPECT_EQ(d.segments[1].second, (V3{units(10), units(1), 0}));
        }
        EXPECT_EQ(d.keep_bit21, std::vector<u32>(c.casts, 1u));
        EXPECT_EQ(ram_read32(cast::keep_bit21), 0u);
    }
}
