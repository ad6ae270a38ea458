// Which graphics API the renderers and presentation follow: 0 OpenGL, 1 Vulkan.
#pragma once
#include "runtime/types.h"

constexpr s32 renderer_opengl = 0;
constexpr s32 renderer_vulkan = 1;

void renderer_kind_set(s32 kind);
s32 renderer_kind();
// "Vulkan" for 1, "OpenGL" otherwise.
const char* renderer_kind_name(s32 kind);
