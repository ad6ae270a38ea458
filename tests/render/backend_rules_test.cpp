// Rules the back ends share that need no graphics device: dispatch by
// renderer kind, the MSAA budget, blend passes and wrapping VRAM rectangles.
#include <gtest/gtest.h>

#include "render/hw_blend.h"
#include "render/hwr_backend.h"
#include "render/msaa_budget.h"
#include "render/renderer_kind.h"
#include "render/vram_pieces.h"

namespace {

TEST(BackendDispatch, EveryKindButVulkanIsOpenGL) {
    for (s32 kind : {0, 2, -1, 7}) {
        renderer_kind_set(kind);
        EXPECT_EQ(&hwr_backend_ops(), &gl_backend_ops) << kind;
        EXPECT_STREQ(renderer_kind_name(kind), "OpenGL");
    }
    renderer_kind_set(renderer_vulkan);
    EXPECT_EQ(&hwr_backend_ops(), &vk_backend_ops);
    EXPECT_STREQ(renderer_kind_name(renderer_vulkan), "Vulkan");
    renderer_kind_set(renderer_opengl);
}

TEST(MsaaBudget, SampleCountsWithinTheVideoMemory) {
    struct Case {
        s64 kb;
        s32 request, max_samples, scale;
        s32 first;
    };
    const Case cases[] = {
        {4 * 1024 * 1024, 8, 8, 4, 8},  // 1 GB budget, 32 MB a sample
        {0, 8, 16, 9, 2},               // unknown: 512 MB; 162 MB a sample
        {-1, 8, 16, 9, 2},
        {1024 * 1024, 8, 16, 9, 2},     // a quarter of 1 GB is below the 512 MB floor
        {0, 8, 4, 1, 4},                // the driver's maximum
        {0, 3, 8, 9, 3},                // 3 x 162 MB still fits
        {0, 4, 0, 1, 1},                // a driver that reports nothing
    };
    for (const Case& c : cases) {
        const u64 budget = msaa_budget_bytes(c.kb);
        EXPECT_EQ(msaa_first_try(c.request, c.max_samples, c.scale, budget), c.first)
            << c.kb << " KB, request " << c.request << ", scale " << c.scale;
    }
    EXPECT_EQ(msaa_budget_bytes(4 * 1024 * 1024), 1ull << 30);
    EXPECT_EQ(msaa_budget_bytes(0), 512ull << 20);
    // After a failed attempt: 8 -> 4 -> 2 -> 1, but 3 gives up at once.
    EXPECT_EQ(msaa_next_try(8), 4);
    EXPECT_EQ(msaa_next_try(4), 2);
    EXPECT_EQ(msaa_next_try(2), 1);
    EXPECT_EQ(msaa_next_try(3), 1);
}

TEST(BlendPasses, StatesForEveryKey) {
    struct Case {
        u8 semi;
        s32 blend;
        u8 check_mask, mask_only;
        int passes, first, second;
        float constant;
    };
    const Case cases[] = {
        {0, 3, 0, 0, 1, 0, 0, 0.0f},  {0, 0, 1, 0, 1, 6, 0, 0.0f},   {0, 0, 1, 1, 1, 9, 0, 0.0f},
        {1, 0, 0, 0, 2, 0, 1, 0.5f},  {1, 1, 0, 0, 2, 0, 2, 0.25f},  {1, 2, 0, 0, 2, 0, 3, 0.25f},
        {1, 3, 0, 0, 2, 0, 4, 0.25f}, {1, 1, 1, 0, 2, 6, 7, 0.25f},  {1, 2, 1, 0, 2, 6, 8, 0.25f},
        {1, 0, 1, 0, 2, 6, 1, 0.5f},  {1, 1, 0, 1, 2, 9, 10, 0.25f}, {1, 2, 0, 1, 2, 9, 3, 0.25f},
    };
    for (const Case& c : cases) {
        HwBatchKey k{};
        k.semi = c.semi;
        k.blend = c.blend;
        k.check_mask = c.check_mask;
        k.mask_only = c.mask_only;
        const HwPassPlan p = hw_pass_plan(k);
        SCOPED_TRACE(testing::Message() << int(c.semi) << " " << c.blend << " " << int(c.check_mask) << " "
                                        << int(c.mask_only));
        EXPECT_EQ(p.passes, c.passes);
        EXPECT_EQ(p.first_state, c.first);
        if (c.passes == 2) {
            EXPECT_EQ(p.second_state, c.second);
            EXPECT_EQ(p.constant_alpha, c.constant);
        }
    }
    // The masked states keep the destination's mask bit in alpha.
    for (int s : {7, 8, 9, 10}) {
        EXPECT_EQ(hw_blend_state(s).src_alpha, factor_zero) << s;
        EXPECT_EQ(hw_blend_state(s).dst_alpha, factor_one) << s;
    }
    EXPECT_TRUE(hw_blend_state(3).reverse_subtract);
    EXPECT_TRUE(hw_blend_state(8).reverse_subtract);
    EXPECT_FALSE(hw_blend_state(0).enabled);
}

TEST(VramPieces, RectanglesWrapAtTheEdges) {
    VramPiece p[4];
    ASSERT_EQ(vram_pieces(1000, 500, 100, 100, p), 4);
    EXPECT_EQ(p[0].x, 1000);
    EXPECT_EQ(p[0].w, 24);
    EXPECT_EQ(p[0].h, 12);
    EXPECT_EQ(p[1].x, 0);
    EXPECT_EQ(p[1].w, 76);
    EXPECT_EQ(p[1].dx, 24);
    EXPECT_EQ(p[2].y, 0);
    EXPECT_EQ(p[2].h, 88);
    EXPECT_EQ(p[2].dy, 12);
    EXPECT_EQ(vram_pieces(0, 0, 1024, 512, p), 1);
    EXPECT_EQ(vram_pieces(1030, 515, 10, 10, p), 1);
    EXPECT_EQ(p[0].x, 6);
    EXPECT_EQ(p[0].y, 3);
    EXPECT_EQ(vram_pieces(0, 0, 0, 10, p), 0);
    // Larger than VRAM is VRAM once.
    EXPECT_EQ(vram_pieces(10, 0, 5000, 512, p), 2);
    EXPECT_EQ(p[0].w + p[1].w, 1024);

    VramCopyPiece c[9];
    ASSERT_EQ(vram_copy_pieces(1000, 0, 10, 0, 40, 1, c), 2);
    EXPECT_EQ(c[0].src_x, 1000);
    EXPECT_EQ(c[0].dst_x, 10);
    EXPECT_EQ(c[0].w, 24);
    EXPECT_EQ(c[1].src_x, 0);
    EXPECT_EQ(c[1].dst_x, 34);
    EXPECT_EQ(vram_copy_pieces(1000, 500, 1010, 505, 40, 20, c), 9);
}

}  // namespace
