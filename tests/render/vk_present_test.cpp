// What only the Vulkan presentation has: the swapchain made anew after a
// resize, a vsync change or a window of no size; pictures that cannot be
// drawn (an image no longer registered, a frame past the device's limit, no
// descriptor set left) skipped without harm; large frames uploaded in bands.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/last_frame.h"
#include "render/present.h"
#include "render/present_frame.h"
#include "render/vk_context.h"
#include "render/vk_image.h"
#include "render/vk_pipeline.h"
#include "render/vk_present.h"
#include "render/vk_present_state.h"
#include "render/vk_swapchain_choice.h"
#include "render/vk_window.h"
#include "render/vulkan_device.h"
#include "tests/support/present_window.h"

namespace {

class VulkanPresentTest : public testing::Test {
protected:
    void TearDown() override {
        vk_window_system.size_in_pixels = saved_size;
        present_window_close();
    }
    void (*saved_size)(SDL_Window*, int&, int&) = vk_window_system.size_in_pixels;
};

#define OPEN_OR_SKIP(w, h)                                        \
    if (!present_window_open(w, h, renderer_vulkan)) GTEST_SKIP() << present_window_unavailable_reason(); \
    saved_size = vk_window_system.size_in_pixels

struct Shown {
    s32 width = 0, height = 0;
    std::vector<u32> pixels;
    u32 at(s32 x, s32 y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Shown shown() {
    Shown s;
    s.pixels = present_window_pixels(s.width, s.height);
    return s;
}

// One frame of a flat colour, presented.
void frame(u32 colour, const PresentOptions& options = {}) {
    const std::vector<u32> flat(4 * 3, colour);
    present_upload_frame(flat.data(), 4, 3, options);
}

// A start that fails half-way (here: no driver when the instance is made)
// logs why, leaves nothing behind and does not stand in the way of a later
// start.
TEST_F(VulkanPresentTest, AFailedStartLeavesNothingBehind) {
    OPEN_OR_SKIP(64, 48);
    SDL_Window* window = present_window_handle();
    present_shutdown();
    setenv("VK_ICD_FILENAMES", "/nonexistent/no_vulkan_driver.json", 1);
    testing::internal::CaptureStderr();
    const bool started = present_init(window);
    const std::string log = testing::internal::GetCapturedStderr();
    unsetenv("VK_ICD_FILENAMES");
    EXPECT_FALSE(started);
    EXPECT_NE(log.find("Vulkan: create instance failed ("), std::string::npos) << log;
    EXPECT_FALSE(vk_context_ready());
    EXPECT_EQ(vk_physical_device(), VK_NULL_HANDLE);
    EXPECT_EQ(vkc.instance, VkInstance(VK_NULL_HANDLE));
    present_finish();  // harmless while nothing runs
    ASSERT_TRUE(present_init(window));
    frame(0x00FF00);
    EXPECT_EQ(shown().at(32, 24), 0x00FF00u);
    present_finish();
}

// A resize is noticed at the present; the next frame is drawn into a
// swapchain of the new size.
TEST_F(VulkanPresentTest, AResizeIsNoticedAtThePresent) {
    OPEN_OR_SKIP(320, 240);
    frame(0xFF0000);
    present_finish();
    SDL_SetWindowSize(present_window_handle(), 400, 300);
    for (int i = 0; i < 50; i++) {
        int w = 0, h = 0;
        vk_window_system.size_in_pixels(present_window_handle(), w, h);
        if (w == 400) break;
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    frame(0xFF0000);
    EXPECT_EQ(shown().width, 320);  // this frame's image was acquired before the present saw the change
    present_finish();
    EXPECT_TRUE(vkp.recreate);
    frame(0x00FF00);
    const Shown s = shown();
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 300);
    EXPECT_EQ(s.at(200, 150), 0x00FF00u);
    present_finish();
}

// A vsync change makes the swapchain anew at the next frame, with a mode
// that does not wait when the surface has one.
TEST_F(VulkanPresentTest, AVsyncChangeMakesTheSwapchainAnew) {
    OPEN_OR_SKIP(64, 48);
    frame(0x0000FF);
    present_finish();
    EXPECT_EQ(vkp.present_mode, VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_TRUE(present_set_vsync(true));  // no change
    EXPECT_FALSE(vkp.recreate);
    const std::vector<VkPresentModeKHR> modes = vk_present_modes();
    const VkPresentModeKHR unpaced = vk_choose_present_mode(false, modes);
    EXPECT_EQ(present_set_vsync(false), unpaced != VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_TRUE(vkp.recreate);
    frame(0x0000FF);
    EXPECT_FALSE(vkp.recreate);
    EXPECT_EQ(vkp.present_mode, unpaced);
    EXPECT_EQ(shown().at(32, 24), 0x0000FFu);
    present_finish();
    present_set_vsync(true);
    frame(0x0000FF);
    EXPECT_EQ(vkp.present_mode, VK_PRESENT_MODE_FIFO_KHR);
    present_finish();
}

// While the window has no size nothing is drawn or presented, and a
// screenshot fails; once it has a size again the frames come back.
TEST_F(VulkanPresentTest, AWindowOfNoSizeDrawsNothingAndRecovers) {
    OPEN_OR_SKIP(64, 48);
    frame(0xFFFFFF);
    present_finish();
    vk_window_system.size_in_pixels = [](SDL_Window*, int& w, int& h) { w = h = 0; };
    frame(0xFFFFFF);
    present_finish();  // notices the size
    frame(0xFFFFFF);
    EXPECT_FALSE(vkp.acquired);
    EXPECT_EQ(vkp.swapchain, VkSwapchainKHR(VK_NULL_HANDLE));
    s32 w = -1, h = -1;
    std::vector<u32> pixels;
    EXPECT_FALSE(vk_present_read_window(pixels, w, h));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(present_screenshot("/nonexistent/never.bmp"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot /nonexistent/never.bmp failed"),
              std::string::npos);
    present_overlay_picture(0, pixels.data(), 1, 1, 0, 0, true);  // nothing to draw into: harmless
    present_finish();

    vk_window_system.size_in_pixels = saved_size;
    frame(0x808080);
    const Shown s = shown();
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.at(32, 24), 0x808080u);
    present_finish();
}

// A picture drawn at (8, 8) with a height of 16 on 720 lines has its top at
// line 696: y counts from the bottom.
TEST_F(VulkanPresentTest, PicturesCountFromTheBottom) {
    OPEN_OR_SKIP(64, 720);
    const std::vector<u32> white(16 * 16, 0xFFFFFFFF);
    present_overlay_picture(0, white.data(), 16, 16, 8, 8, true);
    const Shown s = shown();
    EXPECT_EQ(s.at(10, 695), 0u);
    EXPECT_EQ(s.at(10, 696), 0xFFFFFFu);
    EXPECT_EQ(s.at(10, 711), 0xFFFFFFu);
    EXPECT_EQ(s.at(10, 712), 0u);
    EXPECT_EQ(s.at(7, 700), 0u);
    EXPECT_EQ(s.at(8, 700), 0xFFFFFFu);
    present_finish();
}

// An image that is no longer registered draws nothing and is not kept as the
// last frame; drawing the last frame again then gives black.
TEST_F(VulkanPresentTest, AnImageNoLongerRegisteredDrawsNothing) {
    OPEN_OR_SKIP(64, 48);
    VulkanImage image;
    ASSERT_TRUE(vk_image_create(image, 8, 8, VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1));
    const u32 id = vk_image_register(image);
    vk_image_destroy(image);
    frame(0x00FF00);
    const LastFrame kept = last_presented_picture;
    present_frame(id, 8, 8, 0, 0, 8, 8, 240, PresentOptions{});
    EXPECT_EQ(last_presented_picture.image, kept.image);
    EXPECT_EQ(shown().at(32, 24), 0x00FF00u);
    present_finish();
    // The frame image goes too (a new size makes it anew): its id no longer draws.
    const std::vector<u32> other(2 * 2, 0xFF0000);
    present_upload_frame(other.data(), 2, 2, PresentOptions{});
    present_finish();
    last_presented_picture.image = kept.image;
    present_repeat_last(PresentOptions{});
    EXPECT_EQ(shown().at(32, 24), 0u);
    present_finish();
}

// A frame wider than the device can make is skipped with a log line, once for
// that size; the frames around it are drawn.
TEST_F(VulkanPresentTest, AFrameTooLargeForTheDeviceIsSkipped) {
    OPEN_OR_SKIP(64, 48);
    frame(0x00FF00);
    present_finish();
    const s32 wide = s32(vkc.limits.maxImageDimension2D) + 1;
    const std::vector<u32> row(size_t(wide), 0xFF0000);
    testing::internal::CaptureStderr();
    present_upload_frame(row.data(), wide, 1, PresentOptions{});
    present_upload_frame(row.data(), wide, 1, PresentOptions{});
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "Vulkan: no frame image of " + std::to_string(wide) + "x1; the frame is skipped";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_EQ(shown().at(32, 24), 0u);  // nothing drawn, the window black
    present_finish();
    frame(0x0000FF);
    EXPECT_EQ(shown().at(32, 24), 0x0000FFu);
    present_finish();
}

// When the descriptor pool is used up, a picture that needs a new set is not
// drawn (the failure is logged); the run goes on.
TEST_F(VulkanPresentTest, NoDescriptorSetLeftSkipsTheDraw) {
    OPEN_OR_SKIP(64, 48);
    std::vector<VulkanImage> images(256);
    testing::internal::CaptureStderr();
    for (VulkanImage& image : images) {
        ASSERT_TRUE(vk_image_create(image, 1, 1, VK_FORMAT_B8G8R8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1));
        vk_image_descriptor(image, true);
    }
    frame(0xFFFFFF);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Vulkan: descriptor set failed"), std::string::npos) << log;
    EXPECT_EQ(shown().at(32, 24), 0u);
    present_finish();
    for (VulkanImage& image : images) vk_image_destroy(image);
    frame(0xFFFFFF);
    EXPECT_EQ(shown().at(32, 24), 0xFFFFFFu);
    present_finish();
}

// A frame larger than a staging half (a 4096 x 2100 replacement picture, 34 MB)
// is uploaded in bands and shown whole.
TEST_F(VulkanPresentTest, ALargeFrameIsUploadedInBands) {
    OPEN_OR_SKIP(64, 48);
    const s32 w = 4096, h = 2100;
    std::vector<u32> big(size_t(w) * h, 0xFF0000);
    std::fill(big.begin() + ptrdiff_t(w) * (h / 2), big.end(), 0x0000FF);
    PresentOptions stretch;
    stretch.aspect = 3;
    present_upload_frame(big.data(), w, h, stretch);
    const Shown s = shown();
    EXPECT_EQ(s.at(32, 2), 0xFF0000u);
    EXPECT_EQ(s.at(32, 45), 0x0000FFu);
    present_finish();
}

}  // namespace
