#include "game/world/part_reflection_uv.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "tests/game/world/world_machine.h"

namespace {

constexpr u32 matrix = 0x80100000;
constexpr u32 position = 0x80100100;
constexpr u32 out = 0x800f3e70;
constexpr u32 part = 0x80104000;
constexpr u32 uv_origin = 0x4080;

struct Vn {
    s16 x, y, z;
};

// An identity object and rotation; the eye 1,000 units in front of the
// vertices along z; each vertex with the normal (0, 0, 1).
CpuContext* reflection_machine(const std::vector<Vn>& vertices) {
    CpuContext* ctx = world_test::world_machine();
    function_map_build(game_functions.entries, game_functions.header.count);
    world_test::m3_put(matrix, world_test::identity);
    ram_write32(position, 0);
    ram_write32(position + 4, 0);
    ram_write32(position + 8, u32(-1000));
    ram_write32(world::scene_image_uv, uv_origin);
    const u32 n = u32(vertices.size());
    ram_write32(part + 4, n);
    for (u32 i = 0; i < n; i++) {
        ram_write32(part + 32 + 8 * i, (u32(u16(vertices[i].y)) << 16) | u16(vertices[i].x));
        ram_write32(part + 36 + 8 * i, u16(vertices[i].z));
        ram_write32(part + 32 + 8 * n + 8 * i, 0);
        ram_write32(part + 36 + 8 * n + 8 * i, 4096);
    }
    const u32 control[] = {0x1000, 0, 0x1000, 0, 0x1000};
    for (u32 i = 0; i < 5; i++) gte_ctc2(ctx, i, control[i]);
    for (u32 i = 5; i < 32; i++) gte_ctc2(ctx, i, 0x100 + i);  // marks to find again
    return ctx;
}

void run(CpuContext* ctx) {
    ctx->r[kit::a0] = matrix;
    ctx->r[kit::a1] = position;
    ctx->r[kit::a2] = out;
    ctx->r[kit::a3] = part;
    ctx->r[kit::ra] = 0x80001000;
    call_mips(ctx, part_reflection_uv_addr);
}

u32 uv(u32 i) { return ram_read32(out + 8 * i + 4); }

TEST(PartReflectionUv, CoordinatesAcrossTheMap) {
    // Straight back to the eye: the centre. A vertex 1,000 units aside
    // reflects to the edge of the screen: x 1023 (u 63) or -1024 (u 0).
    // A vertex at x 1: the borrows of the two packed subtractions cancel.
    CpuContext* ctx = reflection_machine({{0, 0, 0}, {1000, 0, 0}, {-1000, 0, 0}, {1, 0, 0}, {0, 1000, 0}});
    std::vector<u32> before(32);
    for (u32 i = 0; i < 32; i++) before[i] = gte_cfc2(ctx, i);
    ram_write32(out, 0x12345678);
    run(ctx);
    EXPECT_EQ(uv(0), uv_origin + 0x2020);
    EXPECT_EQ(uv(1), uv_origin + (0x20 << 8) + 63);
    EXPECT_EQ(uv(2), uv_origin + (0x20 << 8) + 0);
    EXPECT_EQ(uv(3), uv_origin + 0x2020);
    EXPECT_EQ(uv(4), uv_origin + (63 << 8) + 32);
    EXPECT_EQ(ram_read32(out), 0x12345678u);  // word +0 is not written
    // Translation, screen offset, distance, light and rotation put back.
    for (u32 i = 0; i < 32; i++) {
        if (i == gte_flag) continue;
        if (i >= 13 && i <= 23) continue;  // colours and fog not touched anyway
        EXPECT_EQ(gte_cfc2(ctx, i), before[i]) << i;
    }
}

TEST(PartReflectionUv, NoVerticesWritesNothing) {
    CpuContext* ctx = reflection_machine({});
    ram_write32(out + 4, 0x12345678);
    run(ctx);
    EXPECT_EQ(uv(0), 0x12345678u);
    EXPECT_EQ(gte_cfc2(ctx, gte_h), 0x100u + gte_h);
}

}  // namespace
