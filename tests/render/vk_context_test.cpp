// The Vulkan context on this machine's device (lavapipe under Xvfb), started
// by the Vulkan presentation in a small window: staging halves, the image
// registry, destroying the image rendering is open on, rows copied in bands,
// and pipelines drawing with each blend mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/vk_context.h"
#include "render/vk_image.h"
#include "render/vk_pipeline.h"
#include "render/vk_present_state.h"
#include "render/vk_staging.h"
#include "tests/support/present_window.h"

namespace {

class VulkanContextTest : public testing::Test {
protected:
    void SetUp() override {
        if (!present_window_open(64, 48, renderer_vulkan)) GTEST_SKIP() << present_window_unavailable_reason();
    }
    void TearDown() override { present_window_close(); }

    static bool make(VulkanImage& image, s32 w, s32 h, VkImageUsageFlags usage) {
        return vk_image_create(image, w, h, VK_FORMAT_B8G8R8A8_UNORM, usage, 1, 1);
    }
};

constexpr VkImageUsageFlags copies =
    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;

// A piece that does not fit in the rest of the half submits the work so far,
// waits, and starts the other half; pieces are rounded to 256 bytes.
TEST_F(VulkanContextTest, StagingMovesToTheOtherHalfWhenFull) {
    vk_submit_and_wait();
    const u32 slot = vk_frame_slot();
    const VkDeviceSize half = vk_staging_half_size(), base = VkDeviceSize(slot) * half;
    const StagingPiece a = vk_staging_alloc(100);
    const StagingPiece b = vk_staging_alloc(300);
    ASSERT_NE(a.pointer, nullptr);
    EXPECT_EQ(a.offset, base);
    EXPECT_EQ(b.offset, base + 256);
    EXPECT_EQ(b.pointer, a.pointer + 256);
    vk_command_buffer();  // something recording, which the move submits
    const StagingPiece c = vk_staging_alloc(half - 512);
    EXPECT_EQ(c.offset, VkDeviceSize(slot ^ 1) * half);
    EXPECT_EQ(vk_frame_slot(), slot ^ 1);
    EXPECT_FALSE(vkc.recording);
    EXPECT_EQ(vk_staging_alloc(half + 1).pointer, nullptr);  // no piece passes a half
}

// Ids count from where they were, are never handed out again (not even after
// the context was made anew), and a destroyed image is no longer found.
TEST_F(VulkanContextTest, RegistryIds) {
    VulkanImage a, b;
    ASSERT_TRUE(make(a, 4, 4, VK_IMAGE_USAGE_SAMPLED_BIT));
    ASSERT_TRUE(make(b, 4, 4, VK_IMAGE_USAGE_SAMPLED_BIT));
    const u32 first = vk_image_register(a);
    EXPECT_GE(first, 1u);
    EXPECT_EQ(vk_image_register(a), first);  // registering again keeps the id
    const u32 second = vk_image_register(b);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(vk_image_by_id(first), &a);
    EXPECT_EQ(vk_image_by_id(0), nullptr);
    vk_image_destroy(a);
    EXPECT_EQ(vk_image_by_id(first), nullptr);
    EXPECT_EQ(vk_image_by_id(second), &b);
    ASSERT_TRUE(make(a, 8, 8, VK_IMAGE_USAGE_SAMPLED_BIT));
    EXPECT_EQ(vk_image_register(a), second + 1);
    vk_image_destroy(a);
    vk_image_destroy(b);

    present_window_close();
    ASSERT_TRUE(present_window_open(64, 48, renderer_vulkan));
    ASSERT_TRUE(make(a, 4, 4, VK_IMAGE_USAGE_SAMPLED_BIT));
    EXPECT_GT(vk_image_register(a), second + 1);
    vk_image_destroy(a);
}

// Destroying the image that rendering is open on ends the rendering (by a
// submit), forgets it as target and leaves no cached descriptor set for it.
TEST_F(VulkanContextTest, DestroyingTheImageRenderingIsOpenOn) {
    VulkanImage target;
    ASSERT_TRUE(make(target, 16, 16, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT));
    vk_image_register(target);
    const VkImageView view = target.view;
    ASSERT_NE(vk_image_descriptor(target, true), VK_NULL_HANDLE);
    ASSERT_NE(vk_image_descriptor(target, false), VK_NULL_HANDLE);
    EXPECT_EQ(vk_image_descriptor(target, true), vk_image_descriptor(target, true));  // cached
    vk_begin_rendering(target, nullptr);
    ASSERT_EQ(vkc.colour_target, &target);
    vk_image_destroy(target);
    EXPECT_EQ(vkc.colour_target, nullptr);
    EXPECT_FALSE(vkc.recording);
    for (const auto& [key, set] : vkc.descriptors) EXPECT_NE(key.first, view);
    EXPECT_TRUE(vkc.registry.empty());
    EXPECT_EQ(target.image, VkImage(VK_NULL_HANDLE));
    EXPECT_EQ(target.samples, 1u);
}

// Rows go up and come back in bands of whole rows within a half: a picture of
// 34 MB takes two of each.
TEST_F(VulkanContextTest, RowsInBandsBothWays) {
    const s32 w = 4096, h = 2100;
    ASSERT_GT(VkDeviceSize(w) * h * 4, vk_staging_half_size());
    VulkanImage image;
    ASSERT_TRUE(make(image, w, h, copies));
    std::vector<u32> up(size_t(w) * h);
    for (size_t i = 0; i < up.size(); i++) up[i] = u32(i * 2654435761u);
    vk_staging_upload_rows(image, reinterpret_cast<const u8*>(up.data()), size_t(w) * 4, 0, h);
    std::vector<u32> down(up.size());
    vk_staging_read_rows(image, 0, h, reinterpret_cast<u8*>(down.data()));
    EXPECT_TRUE(down == up);
    vk_image_destroy(image);
}

// A size past the device's limit is refused before Vulkan is asked.
TEST_F(VulkanContextTest, ImagesPastTheLimitAreRefused) {
    VulkanImage image;
    const s32 largest = s32(vkc.limits.maxImageDimension2D);
    EXPECT_FALSE(make(image, largest + 1, 1, VK_IMAGE_USAGE_SAMPLED_BIT));
    EXPECT_FALSE(make(image, 1, largest + 1, VK_IMAGE_USAGE_SAMPLED_BIT));
    EXPECT_FALSE(make(image, 0, 4, VK_IMAGE_USAGE_SAMPLED_BIT));
    EXPECT_EQ(image.image, VkImage(VK_NULL_HANDLE));
}

struct Colour {
    float r, g, b, a;
};

// Draws the 1 x 1 source over the whole 4 x 4 target (rendering open on it)
// with the pipeline, then reads the target back and destroys the pipeline.
std::vector<u32> draw_and_read(VkPipeline pipeline, const VulkanImage& source, VulkanImage& target) {
    vk_present_viewport(0, 0, 4, 4, 4, 4);
    vk_present_quad(pipeline, vkp.picture_layout, source, nullptr, 0);
    std::vector<u32> got(16);
    vk_staging_read_rows(target, 0, 4, reinterpret_cast<u8*>(got.data()));
    vkDestroyPipeline(vkc.device, pipeline, nullptr);
    return got;
}

// Every blend mode drawn: a source colour over a destination colour through
// a pipeline of that mode, with the constant alpha at 0.5, against the
// formula of each mode.
TEST_F(VulkanContextTest, GraphicsPipelinesBlendByMode) {
    const Colour s{153 / 255.0f, 51 / 255.0f, 102 / 255.0f, 64 / 255.0f};
    const Colour d{51 / 255.0f, 102 / 255.0f, 204 / 255.0f, 128 / 255.0f};
    const float c = 0.5f;
    auto each = [](const Colour& x, const Colour& y, auto f) {
        return Colour{f(x.r, y.r), f(x.g, y.g), f(x.b, y.b), 0};
    };
    struct Case {
        u32 mode;
        Colour want;
    };
    std::vector<Case> cases = {
        {0, {s.r, s.g, s.b, s.a}},
        {1, each(s, d, [&](float a, float b) { return a * c + b * c; })},
        {2, each(s, d, [](float a, float b) { return a + b; })},
        {3, each(s, d, [](float a, float b) { return b - a; })},
        {4, each(s, d, [&](float a, float b) { return a * c + b; })},
        {5, each(s, d, [&](float a, float b) { return a * s.a + b * (1 - s.a); })},
        {6, each(s, d, [&](float a, float b) { return a * (1 - d.a) + b * d.a; })},
        {7, each(s, d, [&](float a, float b) { return a * (1 - d.a) + b; })},
        {8, each(s, d, [&](float a, float b) { return b - a * (1 - d.a); })},
        {9, each(s, d, [&](float a, float b) { return a * d.a + b * (1 - d.a); })},
        {10, each(s, d, [&](float a, float b) { return a * d.a + b; })},
        {11, {s.r, s.g, s.b, s.a}},  // past the table: off
    };
    for (Case& k : cases) {
        // Modes 1-5 take the source's alpha, 6 weighs it, 7-10 keep the destination's.
        k.want.a = k.mode == 6 ? s.a * (1 - d.a) + d.a * d.a : (k.mode >= 7 && k.mode <= 10 ? d.a : s.a);
    }
    auto byte = [](float v) { return u32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    auto pack = [&](const Colour& k) { return byte(k.a) << 24 | byte(k.r) << 16 | byte(k.g) << 8 | byte(k.b); };

    VulkanImage source, target;
    ASSERT_TRUE(make(source, 1, 1, copies));
    ASSERT_TRUE(make(target, 4, 4, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | copies));
    const u32 source_word = pack(s);
    vk_staging_upload_rows(source, reinterpret_cast<const u8*>(&source_word), 4, 0, 1);
    vk_image_barrier(source, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    const std::vector<u32> background(16, pack(d));
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "blend mode " << k.mode);
        PipelineDesc desc;
        desc.vertex = vkp.quad;
        desc.fragment = vkp.copy_module;
        desc.layout = vkp.picture_layout;
        desc.blend = k.mode;
        const VkPipeline pipeline = vk_graphics_pipeline(desc);
        ASSERT_NE(pipeline, VkPipeline(VK_NULL_HANDLE));
        vk_staging_upload_rows(target, reinterpret_cast<const u8*>(background.data()), 16, 0, 4);
        vk_begin_rendering(target, nullptr);
        const float constants[4] = {0, 0, 0, c};
        vkCmdSetBlendConstants(vk_command_buffer(), constants);
        const std::vector<u32> got = draw_and_read(pipeline, source, target);
        const u32 want = pack(k.want);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(got[5] >> shift & 255), int(want >> shift & 255), 1)
                << std::hex << "got " << got[5] << ", want " << want;
    }
    vk_image_destroy(source);
    vk_image_destroy(target);
}

// A pipeline with a depth attachment draws with rendering open on a colour
// and a depth image, its depth test switched on by the drawing code.
TEST_F(VulkanContextTest, APipelineWithDepth) {
    VulkanImage colour, depth;
    ASSERT_TRUE(make(colour, 4, 4, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | copies));
    ASSERT_TRUE(vk_image_create(depth, 4, 4, VK_FORMAT_D32_SFLOAT, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 1, 1));
    EXPECT_TRUE(vk_is_depth_format(depth.format));
    VulkanImage source;
    ASSERT_TRUE(make(source, 1, 1, copies));
    const u32 white = 0xFFFFFFFF;
    vk_staging_upload_rows(source, reinterpret_cast<const u8*>(&white), 4, 0, 1);
    vk_image_barrier(source, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    PipelineDesc desc;
    desc.vertex = vkp.quad;
    desc.fragment = vkp.copy_module;
    desc.layout = vkp.picture_layout;
    desc.depth_format = VK_FORMAT_D32_SFLOAT;
    const VkPipeline pipeline = vk_graphics_pipeline(desc);
    ASSERT_NE(pipeline, VkPipeline(VK_NULL_HANDLE));
    vk_begin_rendering(colour, &depth);
    EXPECT_EQ(depth.layout, u32(VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL));
    VkCommandBuffer cb = vk_command_buffer();
    VkClearAttachment clears[2] = {};
    clears[0].aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clears[1].aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
    clears[1].clearValue.depthStencil = {0.5f, 0};
    const VkClearRect rect{{{0, 0}, {4, 4}}, 0, 1};
    vkCmdClearAttachments(cb, 2, clears, 1, &rect);
    vkCmdSetDepthTestEnable(cb, VK_TRUE);
    vkCmdSetDepthWriteEnable(cb, VK_TRUE);
    const std::vector<u32> got = draw_and_read(pipeline, source, colour);
    EXPECT_EQ(got[5], 0xFFFFFFFFu);  // depth 0 passes against 0.5
    for (VulkanImage* image : {&colour, &depth, &source}) vk_image_destroy(*image);
}

}  // namespace
