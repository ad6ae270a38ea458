#include "game/world/part_normal_light.h"

#include <gtest/gtest.h>

#include "runtime/dispatch.h"
#include "runtime/gte.h"
#include "runtime/gte_registers.h"
#include "tests/game/world/world_machine.h"

namespace {

constexpr u32 normals = 0x80100000;
constexpr u32 sentinel = 0xdeadbeef;

void lighting_put(CpuContext* ctx) {
    const u32 control[] = {0x00000800, 0xf8000000, 0x00000c00, 0x04000000, 0x00000600,  // light matrix
                           10, 20, 30,                                                  // back colour
                           0x00001000, 0x08000000, 0x00000800, 0x04000000, 0x00000c00};  // light colours
    for (u32 i = 0; i < 13; i++) gte_ctc2(ctx, 8 + i, control[i]);
}

void normal_put(u32 i, s16 x, s16 y, s16 z) {
    ram_write32(normals + 8 * i, (u32(u16(y)) << 16) | u16(x));
    ram_write32(normals + 8 * i + 4, u16(z));
}

// The GTE's own answer for one normal, as the buffer entry holds it.
std::pair<u32, u32> lit(CpuContext* ctx, s16 x, s16 y, s16 z) {
    gte_mtc2(ctx, gte_rgbc, 0x00ffffff);
    gte_mtc2(ctx, gte_vxy0, (u32(u16(y)) << 16) | u16(x));
    gte_mtc2(ctx, gte_vz0, u16(z));
    gte_execute(ctx, 0x0108041b);
    return {(gte_mfc2(ctx, gte_ir2) << 16) | (gte_mfc2(ctx, gte_ir1) & 0xffff), gte_mfc2(ctx, gte_ir3)};
}

TEST(PartNormalLight, LightsEachNormalAndAtLeastOne) {
    const s16 n[3][3] = {{0, 0, 4096}, {-2896, 2896, 0}, {1000, -3000, 2500}};
    for (u32 count : {0u, 1u, 3u}) {
        SCOPED_TRACE(count);
        CpuContext* ctx = world_test::world_machine();
        function_map_build(game_functions.entries, game_functions.header.count);
        lighting_put(ctx);
        for (u32 i = 0; i < 3; i++) normal_put(i, n[i][0], n[i][1], n[i][2]);
        for (u32 a = world::normal_colour_buffer; a < world::normal_colour_buffer + 32; a += 4) ram_write32(a, sentinel);
        ctx->r[kit::a0] = normals;
        ctx->r[kit::a1] = count;
        ctx->r[kit::ra] = 0x80001000;
        call_mips(ctx, part_normal_light_addr);
        EXPECT_EQ(gte_mfc2(ctx, gte_rgbc), 0x00ffffffu);
        const u32 written = count == 0 ? 1 : count;
        for (u32 i = 0; i < 4; i++) {
            const u32 at = world::normal_colour_buffer + 8 * i;
            if (i < written) {
                const auto [w0, w1] = lit(ctx, n[i][0], n[i][1], n[i][2]);
                EXPECT_EQ(ram_read32(at), w0) << i;
                EXPECT_EQ(ram_read32(at + 4), w1) << i;
                EXPECT_NE(w0, 0u) << i;
            } else {
                EXPECT_EQ(ram_read32(at), sentinel) << i;
            }
        }
    }
}

}  // namespace
