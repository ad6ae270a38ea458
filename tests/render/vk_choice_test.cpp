// The Vulkan context's and presentation's rules that need no device: which
// device is taken, the swapchain's format, present mode and image count, where
// staging pieces go, and the byte order of R8G8B8A8 read-backs.
#include <gtest/gtest.h>

#include <vector>

#include "render/vk_device_choice.h"
#include "render/vk_present.h"
#include "render/vk_staging.h"
#include "render/vk_swapchain_choice.h"

namespace {

constexpr u32 api_1_2 = VK_MAKE_API_VERSION(0, 1, 2, 0);
constexpr u32 api_1_3 = VK_MAKE_API_VERSION(0, 1, 3, 230);

VulkanDeviceInfo device(VkPhysicalDeviceType type, u32 api = api_1_3, bool dynamic_rendering = true,
                        std::vector<VulkanQueueFamilyInfo> families = {{true, true}}) {
    return {api, dynamic_rendering, type, families};
}

TEST(VulkanChoice, DeviceChoice) {
    const auto discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU,
               cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;
    struct Case {
        const char* what;
        std::vector<VulkanDeviceInfo> devices;
        int device;
        u32 family;
    };
    const Case cases[] = {
        {"no device", {}, -1, 0},
        {"only Vulkan 1.2", {device(discrete, api_1_2)}, -1, 0},
        {"1.3 without dynamic rendering", {device(discrete, api_1_3, false)}, -1, 0},
        {"no family draws and presents", {device(discrete, api_1_3, true, {{true, false}, {false, true}})}, -1, 0},
        {"discrete after integrated", {device(integrated), device(discrete)}, 1, 0},
        {"discrete before integrated", {device(discrete), device(integrated)}, 0, 0},
        {"first of two discrete", {device(discrete), device(discrete)}, 0, 0},
        {"a CPU device alone", {device(cpu)}, 0, 0},
        {"integrated before a CPU device", {device(cpu), device(integrated)}, 1, 0},
        {"the 1.2 discrete passed over", {device(discrete, api_1_2), device(cpu)}, 1, 0},
        {"the first family that draws and presents",
         {device(integrated, api_1_3, true, {{false, true}, {true, false}, {true, true}, {true, true}})},
         0,
         2},
    };
    for (const Case& c : cases) {
        const VulkanDeviceChoice choice = vk_choose_device(c.devices);
        EXPECT_EQ(choice.device, c.device) << c.what;
        if (c.device >= 0) {
            EXPECT_EQ(choice.family, c.family) << c.what;
        }
    }
}

TEST(VulkanChoice, PresentModeAndImageCount) {
    using Modes = std::vector<VkPresentModeKHR>;
    const auto fifo = VK_PRESENT_MODE_FIFO_KHR, mailbox = VK_PRESENT_MODE_MAILBOX_KHR,
               immediate = VK_PRESENT_MODE_IMMEDIATE_KHR;
    struct Case {
        bool vsync;
        Modes offered;
        VkPresentModeKHR mode;
        u32 minimum, maximum, count;
    };
    const Case cases[] = {
        {true, {fifo, mailbox, immediate}, fifo, 2, 8, 2},
        {false, {fifo, mailbox}, mailbox, 2, 8, 3},        // one more than the minimum
        {false, {mailbox, immediate, fifo}, immediate, 3, 8, 4},
        {false, {fifo}, fifo, 2, 0, 2},                    // no maximum: no extra image
        {true, {fifo}, fifo, 1, 8, 2},                     // a minimum of 1 gets 2
        {false, {fifo, immediate}, immediate, 2, 2, 2},    // never above the maximum
        {true, {fifo}, fifo, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vsync " << c.vsync << ", minimum " << c.minimum << ", maximum "
                                        << c.maximum);
        EXPECT_EQ(vk_choose_present_mode(c.vsync, c.offered), c.mode);
        EXPECT_EQ(vk_choose_image_count(c.vsync, c.minimum, c.maximum), c.count);
    }
}

TEST(VulkanChoice, SurfaceFormat) {
    const VkColorSpaceKHR srgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR, other = VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT;
    struct Case {
        std::vector<VkSurfaceFormatKHR> offered;
        VkFormat format;
        VkColorSpaceKHR space;
    };
    const Case cases[] = {
        {{{VK_FORMAT_B8G8R8A8_SRGB, srgb}, {VK_FORMAT_R8G8B8A8_UNORM, other}, {VK_FORMAT_B8G8R8A8_UNORM, srgb}},
         VK_FORMAT_R8G8B8A8_UNORM,
         other},
        {{{VK_FORMAT_A2B10G10R10_UNORM_PACK32, other}, {VK_FORMAT_B8G8R8A8_SRGB, srgb}},
         VK_FORMAT_A2B10G10R10_UNORM_PACK32,
         other},
        {{}, VK_FORMAT_B8G8R8A8_UNORM, srgb},
    };
    for (const Case& c : cases) {
        const VkSurfaceFormatKHR f = vk_choose_surface_format(c.offered);
        EXPECT_EQ(f.format, c.format);
        EXPECT_EQ(f.colorSpace, c.space);
    }
}

TEST(VulkanChoice, StagingPlaces) {
    const VkDeviceSize half = vk_staging_half_size();
    ASSERT_EQ(half, VkDeviceSize(32) << 20);
    struct Case {
        const char* what;
        VkDeviceSize offset;
        u32 slot;
        VkDeviceSize size;
        bool fits, submit_first;
        VkDeviceSize start, end;
    };
    const Case cases[] = {
        {"rounded up to 256", 0, 0, 1, true, false, 0, 256},
        {"a whole multiple stays", 256, 0, 512, true, false, 256, 768},
        {"the second half's own pieces", half + 256, 1, 300, true, false, half + 256, half + 768},
        {"exactly the rest of the half", half - 1024, 0, 1024, true, false, half - 1024, half},
        {"past the first half: submit, the second half", half - 1024, 0, 1025, true, true, half, half + 1280},
        {"past the second half: submit, the first half", 2 * half - 256, 1, 257, true, true, 0, 512},
        {"a whole half", 0, 0, half, true, false, 0, half},
        {"more than a half", 0, 0, half + 1, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        const StagingPlace p = vk_staging_place(c.offset, c.slot, c.size);
        EXPECT_EQ(p.fits, c.fits) << c.what;
        if (!c.fits) continue;
        EXPECT_EQ(p.submit_first, c.submit_first) << c.what;
        EXPECT_EQ(p.start, c.start) << c.what;
        EXPECT_EQ(p.end, c.end) << c.what;
    }
    // Bands of whole rows within a half: a 4096 x 2160 picture (35.4 MB) in
    // two; a 3840 x 2160 one (33.2 MB, just under 32 MiB) in one.
    EXPECT_EQ(vk_staging_band_rows(4096 * 4, 2160), 2048);
    EXPECT_EQ(vk_staging_band_rows(3840 * 4, 2160), 2160);
    EXPECT_EQ(vk_staging_band_rows(640 * 4, 480), 480);
}

TEST(VulkanChoice, RedAndBlueSwapped) {
    struct Case {
        u32 in, out;
    };
    for (Case c : {Case{0x11223344, 0x11443322}, Case{0xFF0000FF, 0xFFFF0000}, Case{0x0000FF00, 0x0000FF00}})
        EXPECT_EQ(vk_swap_red_blue(c.in), c.out) << std::hex << c.in;
}

}  // namespace
