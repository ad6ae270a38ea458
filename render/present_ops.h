// The presentation back ends: each implements every presentation operation,
// and the dispatch calls the Vulkan one when the renderer kind is Vulkan and
// the OpenGL one otherwise.
#pragma once
#include "render/present_frame.h"

struct SDL_Window;

struct PresentOps {
    bool (*init)(SDL_Window* window);
    void (*shutdown)();
    bool (*set_vsync)(bool on);
    void (*upload_frame)(const u32* pixels, s32 width, s32 height, const PresentOptions& options);
    void (*frame)(u32 image, s32 image_width, s32 image_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                  const PresentOptions& options);
    void (*repeat_last)(const PresentOptions& options);
    SDL_Renderer* (*overlay_begin)();
    void (*overlay_end)();
    void (*overlay_picture)(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload);
    void (*finish)();
    bool (*screenshot)(const char* path);
};
extern const PresentOps gl_present_ops;
extern const PresentOps vk_present_ops;

// The presentation the operations reach for the current renderer kind.
const PresentOps& present_ops();
// Tests put a presentation of their own in place of both (null gives them back).
void present_override(const PresentOps* ops);
