// The nearest actor hit sphere along a segment: one table of cases over a
// segment 100 units along x.
#include <vector>

#include "game/world/segment_cast.h"
#include "tests/game/world/world_machine.h"

using namespace world_test;

namespace {

constexpr u32 ends = 0x80100000;  // start, end, output
constexpr u32 actors = 0x80101000;
constexpr u32 actor_size = 256;

struct Actor {
    s32 x, y, z;  // whole units
    u16 radius;
    u16 flags = 0;
};

struct Case {
    const char* what;
    std::vector<Actor> list;
    s32 expect;  // index of the actor returned, -1 for none
    s32 t = 0;   // its along-line distance
    s32 left_out = -1;
    s32 end_x = 100 * 4096;
    s32 end_y = 0;
};

constexpr s32 unit = 4096;

}  // namespace

TEST(SegmentCastSpheres, NearestActorAlongTheSegment) {
    const Case cases[] = {
        {"start = end", {{0, 0, 0, 5}}, -1, 0, -1, 0},
        {"end - start below one unit", {{0, 0, 0, 5}}, -1, 0, -1, 4095, 4095},
        {"a difference of -1 is a unit", {{0, 0, 0, 5}}, 0, 0, -1, -1},
        {"empty list", {}, -1},
        {"on the segment", {{50, 3, 0, 5}}, 0, 50},
        {"removal pending", {{50, 3, 0, 5, 0x40}}, -1},
        {"left out", {{50, 3, 0, 5}, {60, 0, 0, 5}}, 1, 60, 0},
        {"radius 0", {{50, 0, 0, 0}}, -1},
        {"line exactly on the sphere", {{50, 5, 0, 5}}, -1},
        {"box rejects a far actor", {{50, 40, 0, 5}}, -1},
        {"centre behind the start, start inside", {{60, 0, 0, 5}, {-3, 0, 0, 5}}, 1, -3},
        {"centre behind the start, start outside", {{-6, 0, 0, 5}}, -1},
        {"start exactly on the sphere", {{-5, 0, 0, 5}}, -1},
        {"t = L needs no end test", {{100, 4, 0, 5}}, 0, 100},
        {"beyond the end, end inside", {{103, 0, 0, 5}}, 0, 103},
        {"beyond the end, end on the sphere", {{105, 0, 0, 5}}, -1},
        {"nearest of three", {{80, 0, 0, 5}, {20, 1, 0, 5}, {40, 0, 0, 5}}, 1, 20},
        {"ties: the first stays", {{50, 1, 0, 3}, {50, -1, 0, 3}}, 0, 50},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        const u32 start = ends, end = ends + 16, out = ends + 32;
        const s32 s[3] = {0x123, 0x456, 0x789};
        for (u32 k = 0; k < 3; k++) ram_write32(start + 4 * k, u32(s[k]));
        ram_write32(end, u32(s[0] + c.end_x));
        ram_write32(end + 4, u32(s[1] + c.end_y));
        ram_write32(end + 8, u32(s[2]));
        for (u32 k = 0; k < 3; k++) ram_write32(out + 4 * k, 0xdddd0000 + k);
        for (u32 n = 0; n < c.list.size(); n++) {
            const u32 a = actors + actor_size * n;
            const Actor& x = c.list[n];
            ram_write32(a + 4, u32(x.x * unit + s[0]));
            ram_write32(a + 8, u32(x.y * unit + s[1]));
            ram_write32(a + 12, u32(x.z * unit + s[2]));
            ram_write32(a + 28, n + 1 < c.list.size() ? a + actor_size : 0);
            ram_write16(a + 78, x.flags);
            ram_write16(a + 212, x.radius);
        }
        ram_write32(ctx->r[29] + 16, c.left_out < 0 ? 0 : actors + actor_size * u32(c.left_out));
        const u32 got = run(ctx, segment_cast_spheres_addr, start, end, out, c.list.empty() ? 0 : actors);
        if (c.expect < 0) {
            EXPECT_EQ(got, 0u) << c.what;
            for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(out + 4 * k), 0xdddd0000 + k) << c.what;
            continue;
        }
        EXPECT_EQ(got, actors + actor_size * u32(c.expect)) << c.what;
        if (c.end_x == -1) continue;
        // The point of closest approach on the line: start + t units along x,
        // its offset from the start whole units.
        EXPECT_EQ(s32(ram_read32(out)), s[0] + c.t * unit) << c.what;
        EXPECT_EQ(s32(ram_read32(out + 4)), s[1]) << c.what;
        EXPECT_EQ(s32(ram_read32(out + 8)), s[2]) << c.what;
        EXPECT_EQ(s32(ram_read32(0x800ed634)), c.t) << c.what;
        // The GTE keeps the unit direction on the rotation's diagonal and as
        // the light matrix's first row.
        EXPECT_EQ(ctx->gte_ctrl[gte_rt], 4096u) << c.what;
        EXPECT_EQ(ctx->gte_ctrl[gte_llm] & 0xffff, 4096u) << c.what;
    }
}
