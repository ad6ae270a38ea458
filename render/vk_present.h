// The Vulkan presentation: it starts the Vulkan context for the window, keeps
// the swapchain and draws the picture, the overlay and the pictures into the
// swapchain image of the frame. Every operation does nothing while no
// presentation runs or while no swapchain can be made (a minimised window).
#pragma once
#include <vector>

#include "render/present_frame.h"

struct SDL_Window;
struct VulkanImage;

bool vk_present_init(SDL_Window* window);
void vk_present_shutdown();
// True when the presentation will do what was asked: vertical sync is always
// there; without it, when the surface offers a mode that does not wait.
bool vk_present_set_vsync(bool on);
void vk_present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options);
// `image` is a registry id; an image no longer registered draws nothing.
void vk_present_frame(u32 image, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                      const PresentOptions& options);
void vk_present_repeat_last(const PresentOptions& options);
void vk_present_draw(VulkanImage& image, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                     const PresentOptions& options);
SDL_Renderer* vk_present_overlay_begin();
void vk_present_overlay_end();
void vk_present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload);
void vk_present_finish();
bool vk_present_screenshot(const char* path);

// The swapchain image of this frame (acquired, and cleared to black, when it
// was not yet); null when there is none.
VulkanImage* vk_present_acquire();
// Reads the frame's picture as it is now, rows top first, as 0xAARRGGBB
// words; false when there is no swapchain image.
bool vk_present_read_window(std::vector<u32>& pixels, s32& width, s32& height);
// An R8G8B8A8 pixel read as a word in B8G8R8A8 order (and back): the first
// and third bytes swapped.
u32 vk_swap_red_blue(u32 pixel);
