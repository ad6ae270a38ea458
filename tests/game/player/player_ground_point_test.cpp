// The ground point's three sources (the level plane, the feet, a downward
// cast) and the states without one.
#include <gtest/gtest.h>

#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/player/player_ground_point.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

struct Ground {
    u32 valid;
    V3 point;
    S3 normal;
    bool operator==(const Ground&) const = default;
};
void PrintTo(const Ground& g, std::ostream* os) {
    *os << "valid " << g.valid << " point ";
    PrintTo(g.point, os);
    *os << " normal ";
    PrintTo(g.normal, os);
}
Ground ground() {
    return {ram_read8(player + pr::ground_valid), vec3_at(player + pr::ground_point), svec3_at(player + pr::ground_normal)};
}

const V3 old_point{11, 22, 33};
const S3 old_normal{1, 2, 3};
const V3 at{units(100), units(-50), units(70)};

// A flat floor at `floor_y` (fixed point) for the casts: the object pass
// reports a hit where a downward segment reaches it.
struct Floor {
    s32 y = 0x7fffffff;
    std::vector<std::pair<V3, V3>> segments;
    std::vector<u32> object_pass_a1;
};
void floor_install(Floor& f) {
    seam_replace(world_segment_cast_addr, [&f](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        f.segments.push_back({vec3_at(r + cast::start), vec3_at(r + cast::end)});
        ram_write32(r + cast::hit_object, 0);
    });
    seam_replace(segment_cast_objects_addr, [&f](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        f.object_pass_a1.push_back(c->r[kit::a1]);
        const V3 s = vec3_at(r + cast::start), e = vec3_at(r + cast::end);
        if (s.y <= f.y && f.y <= e.y) {
            ram_write32(r + cast::hit_object, 0x80170000);
            vec3_put(r + cast::hit_point, {s.x, f.y, s.z});
            svec3_put(r + cast::hit_normal, {-100, -4000, 0x7fff});
        }
        c->r[kit::v0] = ram_read32(r + cast::hit_object);
    });
}

CpuContext* ground_machine(u32 state, u16 flags, u16 support) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    vec3_put(player + pr::position, at);
    ram_write32(player + pr::state, state);
    ram_write16(player + pr::flags, flags);
    ram_write16(player + pr::support, support);
    ram_write8(player + pr::feet, 3);
    ram_write8(player + pr::ground_valid, 7);
    vec3_put(player + pr::ground_point, old_point);
    svec3_put(player + pr::ground_normal, old_normal);
    ram_write32(pr::plane_height, u32(units(900)));
    return ctx;
}

}  // namespace

TEST(PlayerGroundPoint, EachSourceWritesWhatItProvides) {
    struct Case {
        const char* what;
        u32 state;
        u16 flags, support;
        Ground expected;
    };
    const Case cases[] = {
        {"hanging: none", 0x1000, 8, 2, {0, old_point, old_normal}},
        {"state 0x2000: none", 0x2000, 0, 2, {0, old_point, old_normal}},
        {"flag 8 wins over support: the plane", 1, 8, 2, {1, {at.x, units(900), at.z}, {0, -4096, 0}}},
        {"supported: the feet 3 units down", 1, 0, 2, {1, {11, at.y + 0x3000, 33}, old_normal}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = ground_machine(c.state, c.flags, c.support);
        Floor f;
        floor_install(f);
        run(ctx, player_ground_point_update_addr, player);
        EXPECT_EQ(ground(), c.expected) << c.what;
        EXPECT_TRUE(f.segments.empty()) << c.what;
    }
}

TEST(PlayerGroundPoint, UnsupportedTheCastFindsTheFloorWithin1984Units) {
    struct Case {
        s32 floor_below;  // whole units below the position
        Ground expected;
    };
    const Case cases[] = {
        {500, {1, {at.x, at.y + units(500), at.z}, {-100, -4000, 0x7fff}}},
        {1984, {1, {at.x, at.y + units(1984), at.z}, {-100, -4000, 0x7fff}}},
        {1985, {0, old_point, old_normal}},
        {-65, {0, old_point, old_normal}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = ground_machine(4, 0, 0);
        Floor f;
        f.y = at.y + units(c.floor_below);
        floor_install(f);
        call_trace_start();
        run(ctx, player_ground_point_update_addr, player);
        EXPECT_EQ(ground(), c.expected) << c.floor_below;
        ASSERT_EQ(f.segments.size(), 1u);
        EXPECT_EQ(f.segments[0].first, (V3{at.x, at.y - units(64), at.z}));
        EXPECT_EQ(f.segments[0].second, (V3{at.x, at.y + units(1984), at.z}));
        EXPECT_EQ(f.object_pass_a1, (std::vector<u32>{1}));
        EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{{player_ground_point_update_addr, test_return},
                                                                          {world_segment_cast_addr, 0x8005f548},
                                                                          {segment_cast_objects_addr, 0x8005f554}}));
        EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    }
}
