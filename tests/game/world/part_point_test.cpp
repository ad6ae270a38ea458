// A point on a model part in world units, and the angles of a matrix; both
// reached by address only.
#include "game/gpu_lib/geom_atan.h"
#include "game/math/isqrt_table.h"
#include "game/world/part_point.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"

using namespace world_test;

namespace {

constexpr u32 set_index = 3;
constexpr u32 set = 0x800eaef8 + 64 * set_index;
constexpr u32 parts = 0x80100010;  // the part table, its count before it
constexpr u32 list = 0x80100100;   // the animation list
constexpr u32 object = 0x80102000;
constexpr u32 point = 0x80103000;

void pose_put(u32 at, const M3& m, s16 x, s16 y, s16 z) {
    m3_put(at, m);
    ram_write16(at + 18, u16(x)), ram_write16(at + 20, u16(y)), ram_write16(at + 22, u16(z));
}

// Two parts; animation 1's poses at list + 0x100: frame f, part p at
// 24 (2 f + p). Every record but (frame 2, part 1) moves the point far away.
void model_put() {
    ram_write32(set + 16, parts);
    ram_write32(set + 24, list);
    ram_write32(parts - 4, 2);
    ram_write32(list + 8 * 1 + 4, 0x100);
    for (u32 k = 0; k < 8; k++) pose_put(list + 0x100 + 24 * k, identity, 1000, 1000, 1000);
    ram_write8(object + 24, 2);
    ram_write8(object + 26, 1);
    ram_write8(object + 27, set_index);
}

void point_put(u32 x, u32 y, u32 z) { ram_write32(point, x), ram_write32(point + 4, y), ram_write32(point + 8, z); }

}  // namespace

TEST(ModelPartPointWorld, ThroughThePartsPoseThenTheObject) {
    struct Case {
        u32 x, y, z;  // the point
        s16 tx;       // the pose's translation x
        s32 ox;       // the object's x
        s32 rx, ry, rz;
    };
    const Case cases[] = {
        {1, 2, 3, 0, 5 * 4096, 6, 2, 3},
        {1, 2, 3, 10, 5 * 4096 + 4095, 16, 2, 3},    // the position's fraction is dropped
        {0x10001, 0xfffe, 3, 0, 0, 1, -2, 3},       // only the low halfwords enter
        {0, 0, 0, -7, -4096, -8, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        model_put();
        pose_put(list + 0x100 + 24 * 5, identity, c.tx, 0, 0);
        ram_write32(object + 4, u32(c.ox));
        point_put(c.x, c.y, c.z);
        run(ctx, model_part_point_world_addr, point, object, 1);
        EXPECT_EQ(s32(ram_read32(point)), c.rx) << c.x;
        EXPECT_EQ(s32(ram_read32(point + 4)), c.ry) << c.x;
        EXPECT_EQ(s32(ram_read32(point + 8)), c.rz) << c.x;
        EXPECT_EQ(s32(ctx->gte_ctrl[gte_trx]), c.ox >> 12);
    }
}

TEST(MatrixToAngles, IdentityAndQuarterTurns) {
    struct Case {
        M3 m;
        s16 x, y, z;
    };
    const Case cases[] = {
        {identity, 0, 0, 0},
        {{{0, 0, 4096, 0, 4096, 0, -4096, 0, 0}}, 0, 1024, 0},   // about y
        {{{0, -4096, 0, 4096, 0, 0, 0, 0, 4096}}, 0, 0, 1024},   // about z
        {{{4096, 0, 0, 0, 0, -4096, 0, 4096, 0}}, 1024, 0, 0},   // about x
    };
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        m3_put(point + 16, c.m);
        call_trace_start();
        run(ctx, matrix_to_angles_addr, point, point + 16);
        const CallTrace t = call_trace();
        ASSERT_EQ(t.size(), 5u);
        EXPECT_EQ(t[1].target, isqrt_table_addr);
        EXPECT_EQ(t[2].target, geom_atan2_addr);
        EXPECT_EQ(s16(ram_read16(point)), c.x);
        EXPECT_EQ(s16(ram_read16(point + 2)), c.y);
        EXPECT_EQ(s16(ram_read16(point + 4)), c.z);
    }
}
