// The world draw hooks, driven by doubles of the two world draw routines that
// call their hook first, as the translations will, then write one 40-byte
// textured quad at the primitive pointer and leave the corners in the GTE.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/dma.h"
#include "devices/gpu.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/precise_view.h"
#include "render/precise_world_hooks.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/host.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/settings.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"
#include "tests/support/ot_walk.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr u32 prims = 0x800b0000;
u64 frame_now = 7;

struct Corner {
    s16 x, y, z;
};

struct WorldDouble {
    Corner v[3] = {{0, 0, 100}, {10, 0, 100}, {0, 10, 100}};
    bool draws = true;
    int bodies = 0;
    s32 (*inner)(CpuContext*) = nullptr;  // a hook the body calls on the way
};

void set_vector(CpuContext* ctx, u32 n, const Corner& c) {
    gte_mtc2(ctx, 2 * n, u32(u16(c.x)) | u32(u16(c.y)) << 16);
    gte_mtc2(ctx, 2 * n + 1, u32(u16(c.z)));
}

void install(u32 addr, s32 (*hook)(CpuContext*), WorldDouble& d) {
    seam_replace(addr, [hook, &d](CpuContext* ctx) {
        if (hook(ctx)) return;
        d.bodies++;
        if (d.inner) d.inner(ctx);
        for (u32 n = 0; n < 3; n++) set_vector(ctx, n, d.v[n]);
        ctx->r[29] -= 0x30;
        ctx->r[31] = 0x8007ffff;
        if (!d.draws) return;
        const u32 p = ram_read32(primitive_pointer_word);
        ram_write32(p, 9u << 24 | 0xffffff);
        ram_write32(p + 4, 0x2C808080);
        for (u32 k = 0; k < 4; k++) {
            ram_write32(p + 8 + 8 * k, 0x00050005 * (k + 1));  // the integer corners
            ram_write32(p + 12 + 8 * k, k == 1 ? 0x00100000 : 0);
        }
        ram_write32(primitive_pointer_word, p + 40);
    });
}

class PreciseWorldHooks : public testing::Test {
protected:
    void SetUp() override {
        ctx = test_machine_reset();
        host.emulated_frame_count = [] { return frame_now; };
        settings_applied.aspect_factor = 1.0f;
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(1));
        // Camera at the origin looking down z, screen centre (160, 120), H 200.
        const s16 identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
        for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(identity[i]));
        gte_ctc2(ctx, 24, 160u << 16);
        gte_ctc2(ctx, 25, 120u << 16);
        gte_ctc2(ctx, 26, 200);
        ram_write32(primitive_pointer_word, prims);
        ctx->r[29] = 0x801fff00;
        ctx->r[31] = 0x8007c000;
    }
    void TearDown() override { recording_backend_remove(); }
    CpuContext* ctx = nullptr;
};

u32 word(s32 x, s32 y) { return u32(x & 0xFFFF) | u32(y) << 16; }

}  // namespace

TEST_F(PreciseWorldHooks, TheQuadIsProjectedAgainWithItsFourthCorner) {
    WorldDouble d;
    install(part_cast_shadow_draw_addr, render_hooks.precise_world_draw_a, d);
    call_mips(ctx, part_cast_shadow_draw_addr);
    EXPECT_EQ(d.bodies, 1);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
    EXPECT_EQ(ctx->r[31], 0x8007c000u);
    // Corners P3 = V1 + V2 - V0 = (10, 10, 100), V1, V2, V0, at 160 + 200 x / 100.
    struct Want {
        u32 offset;
        float x, y;
    };
    for (const Want& w : {Want{8, 180, 140}, Want{16, 180, 120}, Want{24, 160, 140}, Want{32, 160, 120}}) {
        EXPECT_EQ(ram_read32(prims + w.offset), word(s32(w.x), s32(w.y))) << w.offset;
        const VertexShadow& s = ram_word_shadow(prims + w.offset);
        EXPECT_EQ(s.x, w.x);
        EXPECT_EQ(s.y, w.y);
        EXPECT_EQ(s.w, 100.0f);
    }
    // The texture words between stay as the game wrote them.
    EXPECT_EQ(ram_read32(prims + 20), 0x00100000u);
}

TEST_F(PreciseWorldHooks, ACornerNearerThanTheNearDepthCollapsesTheQuad) {
    // The camera's depth row halved: V0 at z 1 lies at depth 0.5.
    ram_write16(camera_rotation_words + 16, 2048);
    WorldDouble d;
    d.v[0] = {0, 0, 1};
    install(part_glow_draw_addr, render_hooks.precise_world_draw_b, d);
    ram_write32(near_depth_word, 0);
    call_mips(ctx, part_glow_draw_addr);
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(ram_read32(prims + 8 + 8 * k), 0u);
        EXPECT_EQ(ram_word_shadow(prims + 8 + 8 * k).w, 0.0f);
    }
}

TEST_F(PreciseWorldHooks, RunAndFixKeepsToItsGuardAndTheRenderer) {
    // Nothing drawn: no repair, and the hook still answers 1.
    WorldDouble idle;
    idle.draws = false;
    install(part_cast_shadow_draw_addr, render_hooks.precise_world_draw_a, idle);
    EXPECT_EQ(render_hooks.precise_world_draw_a(ctx), 1);
    EXPECT_EQ(idle.bodies, 1);
    EXPECT_EQ(ram_read32(primitive_pointer_word), prims);

    // Inside hook a's run, hook b is not blocked by a's guard.
    seam_clear();
    WorldDouble a, b;
    install(part_cast_shadow_draw_addr, render_hooks.precise_world_draw_a, a);
    install(part_glow_draw_addr, render_hooks.precise_world_draw_b, b);
    a.inner = [](CpuContext* c) -> s32 {
        call_mips(c, part_glow_draw_addr);
        return 0;
    };
    call_mips(ctx, part_cast_shadow_draw_addr);
    EXPECT_EQ(a.bodies, 1);
    EXPECT_EQ(b.bodies, 1);
    // b's quad was repaired by its own hook; a's ends 80 bytes in, so a's check fails.
    EXPECT_EQ(ram_read32(prims + 32), word(160, 120));

    // A guard holding this frame's stamp lets the body run (the hook answers 0);
    // one from an earlier frame does not block.
    u64 guard = frame_now + 1;
    EXPECT_EQ(precise_run_world_draw(ctx, part_glow_draw_addr, guard), 0);
    guard = frame_now;
    const int before = b.bodies;
    EXPECT_EQ(precise_run_world_draw(ctx, part_glow_draw_addr, guard), 1);
    EXPECT_EQ(b.bodies, before + 1);
    EXPECT_EQ(guard, 0u);

    // With the software renderer the hook declines and nothing changes.
    gpu_set_renderer(0, 1);
    ASSERT_FALSE(hw_renderer_active());
    const u32 p = ram_read32(primitive_pointer_word);
    WorldDouble soft;
    seam_clear();
    install(part_cast_shadow_draw_addr, render_hooks.precise_world_draw_a, soft);
    call_mips(ctx, part_cast_shadow_draw_addr);
    EXPECT_EQ(soft.bodies, 1);
    EXPECT_EQ(ram_read32(p + 8), 0x00050005u);
    EXPECT_EQ(ram_word_shadow(p + 8).w, 0.0f);
}

TEST_F(PreciseWorldHooks, ARepairedQuadReachesTheBackEndAtItsPrecisePositions) {
    // Corners at depth 300 whose projections fall between pixels.
    WorldDouble d;
    d.v[0] = {-103, -53, 300};
    d.v[1] = {98, -49, 300};
    d.v[2] = {-100, 77, 300};
    install(part_cast_shadow_draw_addr, render_hooks.precise_world_draw_a, d);
    const u32 ot = 0x800a72a0 + 112;
    ot_clear(ot, 4096);
    call_mips(ctx, part_cast_shadow_draw_addr);
    ram_write32(prims, (9u << 24) | (ram_read32(ot + 4 * 30) & 0xffffff));
    ram_write32(ot + 4 * 30, prims & 0xffffff);
    gpu_gp0_write(ctx, 0xE3000000);
    gpu_gp0_write(ctx, 0xE4000000 | (239u << 10) | 319);
    gpu_gp0_write(ctx, 0xE5000000);
    recording_backend.calls.clear();
    dma_gpu_list(ctx, ot + 4 * 4095);
    const auto flushes = recorded("flush");
    ASSERT_EQ(flushes.size(), 1u);
    const std::vector<HwVertex>& v = flushes[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    // Triangles (P3, V1, V2) and (V1, V2, V0); P3 = (101, 81, 300).
    const float want[6][2] = {{160 + 200 * 101 / 300.0f, 120 + 200 * 81 / 300.0f},
                              {160 + 200 * 98 / 300.0f, 120 - 200 * 49 / 300.0f},
                              {160 - 200 * 100 / 300.0f, 120 + 200 * 77 / 300.0f},
                              {160 + 200 * 98 / 300.0f, 120 - 200 * 49 / 300.0f},
                              {160 - 200 * 100 / 300.0f, 120 + 200 * 77 / 300.0f},
                              {160 - 200 * 103 / 300.0f, 120 - 200 * 53 / 300.0f}};
    for (int i = 0; i < 6; i++) {
        EXPECT_NEAR(v[size_t(i)].x, want[i][0], 1e-4) << i;
        EXPECT_NEAR(v[size_t(i)].y, want[i][1], 1e-4) << i;
        EXPECT_NE(v[size_t(i)].x, std::round(v[size_t(i)].x)) << i;
        EXPECT_EQ(v[size_t(i)].z, 300.0f) << i;
    }
    EXPECT_EQ(flushes[0].key.ztest, 1);
}
