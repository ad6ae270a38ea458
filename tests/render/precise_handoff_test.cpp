// End to end on a small machine: triangles projected by the GTE, stored as
// primitives the way the game's code stores them and sent by linked-list DMA,
// reach the recording back end at the GTE's float positions and depths.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/dma.h"
#include "devices/gpu.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "runtime/gte.h"
#include "runtime/kit.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/ot_walk.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr u32 ot = 0x800a72a0 + 112;
constexpr u32 rtpt = 0x00080030;

void set_vertex(CpuContext* ctx, int n, s16 x, s16 y, s16 z) {
    gte_mtc2(ctx, u32(2 * n), u32(u16(x)) | u32(u16(y)) << 16);
    gte_mtc2(ctx, u32(2 * n + 1), u32(u16(z)));
}

// Projects three vertices and writes a flat triangle packet at `at` into
// ordering-table entry `entry`, its positions stored from SXY0-SXY2 as the
// game's code stores them.
void projected_triangle(CpuContext* ctx, u32 at, u32 entry, const s16 (&v)[3][3]) {
    for (int k = 0; k < 3; k++) set_vertex(ctx, k, v[k][0], v[k][1], v[k][2]);
    gte_execute(ctx, rtpt);
    const u32 slot = ot + 4 * entry;
    ram_write32(at, (4u << 24) | (ram_read32(slot) & 0xffffff));
    ram_write32(at + 4, 0x20603020);
    for (u32 k = 0; k < 3; k++) kit::swc2(ctx, 12 + k, at + 8 + 4 * k);
    ram_write32(slot, at & 0xffffff);
}

class PreciseHandoff : public testing::Test {
protected:
    void SetUp() override {
        ctx = test_machine_reset();
        settings_applied.aspect_factor = 1.0f;
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(1));
        gpu_gp0_write(ctx, 0xE3000000);
        gpu_gp0_write(ctx, 0xE4000000 | (239u << 10) | 319);
        gpu_gp0_write(ctx, 0xE5000000);
        recording_backend.calls.clear();
    }
    void TearDown() override { recording_backend_remove(); }
    CpuContext* ctx = nullptr;
};

}  // namespace

TEST_F(PreciseHandoff, ProjectedTrianglesReachTheBackEndAtTheGtesFloatPositions) {
    // A camera turned a little about y, the screen centre at (160.5, 120.25).
    const s16 rot[9] = {4000, 0, 880, 0, 4096, 0, -880, 0, 4000};
    for (u32 k = 0; k < 4; k++) gte_ctc2(ctx, k, u32(u16(rot[2 * k])) | u32(u16(rot[2 * k + 1])) << 16);
    gte_ctc2(ctx, 4, u32(u16(rot[8])));
    gte_ctc2(ctx, 5, 13);
    gte_ctc2(ctx, 6, u32(-7));
    gte_ctc2(ctx, 7, 900);
    gte_ctc2(ctx, 24, u32(160.5 * 65536));
    gte_ctc2(ctx, 25, u32(120.25 * 65536));
    gte_ctc2(ctx, 26, 300);

    ot_clear(ot, 4096);
    const s16 a[3][3] = {{-101, -53, 10}, {97, -49, 40}, {-3, 77, -30}};
    const s16 b[3][3] = {{-211, 33, 300}, {-150, 91, 330}, {-170, -20, 310}};
    projected_triangle(ctx, 0x800b0000, 7, a);
    projected_triangle(ctx, 0x800b0020, 4091, b);
    const VertexShadow sa[3] = {ram_word_shadow(0x800b0008), ram_word_shadow(0x800b000c), ram_word_shadow(0x800b0010)};
    const VertexShadow sb[3] = {ram_word_shadow(0x800b0028), ram_word_shadow(0x800b002c), ram_word_shadow(0x800b0030)};
    dma_gpu_list(ctx, ot + 4 * 4095);

    const auto flushes = recorded("flush");
    ASSERT_EQ(flushes.size(), 1u);
    const BackendCall& batch = flushes[0];
    ASSERT_EQ(batch.vertices.size(), 6u);
    EXPECT_EQ(batch.key.ztest, 1);
    // The entry 4,091 triangle is drawn first (the list runs from the last entry down).
    const VertexShadow* order[6] = {&sb[0], &sb[1], &sb[2], &sa[0], &sa[1], &sa[2]};
    bool fractional = false;
    for (int i = 0; i < 6; i++) {
        const HwVertex& v = batch.vertices[size_t(i)];
        const VertexShadow& s = *order[i];
        ASSERT_GT(s.w, 0.0f) << i;
        EXPECT_EQ(v.x, s.x) << i;
        EXPECT_EQ(v.y, s.y) << i;
        EXPECT_EQ(v.z, s.w) << i;
        // Not the integer words the GPU received.
        fractional |= v.x != float(s32(s.raw << 21) >> 21);
    }
    EXPECT_TRUE(fractional);
    // w of each corner is its depth over its triangle's deepest.
    const float deepest = std::max({sa[0].w, sa[1].w, sa[2].w});
    EXPECT_FLOAT_EQ(batch.vertices[3].w, sa[0].w / deepest);
}
