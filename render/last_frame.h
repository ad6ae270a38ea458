// The last presented picture, kept so that it can be drawn again (the modal
// screens present it while no emulated frame runs).
#pragma once
#include "runtime/types.h"

struct LastFrame {
    bool valid = false;
    u32 image = 0;  // an OpenGL texture name, or the registry id of a Vulkan image
    s32 texture_width = 0, texture_height = 0;
    s32 x = 0, y = 0, w = 0, h = 0;  // the picture in texels of that texture (y = top row)
    s32 lines = 240;                 // console lines of the picture
};
extern LastFrame last_presented_picture;
