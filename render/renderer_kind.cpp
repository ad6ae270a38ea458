#include "render/renderer_kind.h"

namespace {
s32 current_kind = renderer_opengl;
}

void renderer_kind_set(s32 kind) { current_kind = kind; }
s32 renderer_kind() { return current_kind; }
const char* renderer_kind_name(s32 kind) { return kind == renderer_vulkan ? "Vulkan" : "OpenGL"; }
