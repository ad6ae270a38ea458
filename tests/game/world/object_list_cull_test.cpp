#include "game/world/object_list_cull.h"

#include <gtest/gtest.h>

#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "tests/game/world/world_machine.h"

namespace {

constexpr u32 object = 0x80100000;
constexpr u32 part_table = 0x80105000;
constexpr u32 part = 0x80106000;
constexpr u32 set_index = 3;

struct Obj {
    s32 dx;          // camera-relative x in whole units (y and z 0)
    u16 flags;
    u32 angles;      // the word +16
    s16 scale[3];
};

// One plane that binds, x >= 0 (the far plane's row); the other five have
// zero normals. A part of radius 10 (5 halved) and box x from -2 to 2.
CpuContext* cull_machine() {
    CpuContext* ctx = world_test::world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    ram_write32(world::camera_pointer, world_test::camera);
    for (u32 k = 4; k <= 12; k += 4) ram_write32(world_test::camera + k, 0);
    for (u32 r = 8; r <= 20; r++) gte_ctc2(ctx, r, 0);
    gte_ctc2(ctx, 8, 0x1000);
    ram_write32(0x800eaef8 + 64 * set_index + 16, part_table);
    ram_write32(part_table + 4 * 2, part);
    ram_write32(part + 16, 10u << 12);
    ram_write32(part + 20, 0xfffe0002);
    ram_write32(part + 24, 0xfffe0002);
    ram_write32(part + 28, 0xfffe0002);
    return ctx;
}

bool is_culled(CpuContext* ctx, const Obj& o) {
    for (u32 a = object; a < object + 44; a += 4) ram_write32(a, 0);
    ram_write16(object, o.flags);
    ram_write32(object + 4, u32(o.dx) << 12);
    ram_write32(object + 16, o.angles);
    ram_write16(object + 22, 2);
    ram_write8(object + 27, set_index);
    for (u32 k = 0; k < 3; k++) ram_write16(object + 36 + 2 * k, u16(o.scale[k]));
    ctx->r[kit::a0] = object;
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, object_list_cull_addr);
    EXPECT_EQ(ram_read16(object) & 0x7fff, o.flags & 0x7fff);
    return ram_read16(object) & 0x8000;
}

struct Case {
    const char* what;
    Obj o;
    bool culled;
    bool no_planes = false;  // every plane's normal zero: only the limits count
};

TEST(ObjectListCull, SphereBoxAndLimits) {
    const Case cases[] = {
        {"hidden in front", {100, 0x0001, 0, {}}, true},
        {"in front", {100, 0x8002, 0, {}}, false},
        {"offset 32,766", {32766, 0x0002, 0, {}}, false, true},
        {"offset 32,767", {32767, 0x0002, 0, {}}, true, true},
        {"offset -32,768", {-32768, 0x0002, 0, {}}, true, true},
        {"offset -32,767", {-32767, 0x0002, 0, {}}, false, true},
        {"sphere touches the plane: D = -r", {-10, 0x0002, 0, {}}, false},
        {"D = -r - 1", {-12, 0x0002, 0, {}}, true},
        {"sphere crosses, box outside", {-8, 0x0000, 0, {}}, true},
        {"the same rotated: the sphere alone", {-8, 0x0000, 1, {}}, false},
        {"the same jointed", {-8, 0x0002, 0, {}}, false},
        {"box crossing the plane", {-2, 0x0000, 0, {}}, false},
        {"largest scale doubles the radius", {-20, 0x0200, 0, {4096, 8192, 2048}}, false},
        {"beyond the doubled radius", {-22, 0x0200, 0, {4096, 8192, 2048}}, true},
        {"unscaled at the same place", {-20, 0x0002, 0, {4096, 8192, 2048}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = cull_machine();
        if (c.no_planes) gte_ctc2(ctx, 8, 0);
        EXPECT_EQ(is_culled(ctx, c.o), c.culled);
    }
}

TEST(ObjectListCull, WalksTheListAndLeavesEmptyOnesAlone) {
    CpuContext* ctx = cull_machine();
    for (u32 a = 0x1f800000; a < 0x1f800040; a += 4) ram_write32(a, 0);
    ctx->r[kit::a0] = 0;
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, object_list_cull_addr);
    // Two objects linked: one behind, one in front.
    const u32 second = object + 0x100;
    for (u32 a = second; a < second + 44; a += 4) ram_write32(a, 0);
    ram_write16(second, 0x0002);
    ram_write32(second + 4, 100u << 12);
    ram_write16(second + 22, 2);
    ram_write8(second + 27, set_index);
    ram_write16(object, 0x0002);
    ram_write32(object + 4, u32(-100) << 12);
    ram_write32(object + 28, second);
    ram_write16(object + 22, 2);
    ram_write8(object + 27, set_index);
    ctx->r[kit::a0] = object;
    call_mips(ctx, object_list_cull_addr);
    EXPECT_EQ(ram_read16(object), 0x8002u);
    EXPECT_EQ(ram_read16(second), 0x0002u);
}

}  // namespace
