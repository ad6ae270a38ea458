// Stand-in until the Vulkan presentation lands: it never starts (so the front
// end falls back to OpenGL), and the other operations, reached only through a
// started presentation, do nothing.
#include "render/present_ops.h"
#include "runtime/log.h"

const PresentOps vk_present_ops = {
    [](SDL_Window*) { return false; },
    [] {},
    [](bool) { return false; },
    [](const u32*, s32, s32, const PresentOptions&) {},
    [](u32, s32, s32, s32, s32, s32, s32, s32, const PresentOptions&) {},
    [](const PresentOptions&) {},
    []() -> SDL_Renderer* { return nullptr; },
    [] {},
    [](s32, const u32*, s32, s32, s32, s32, bool) {},
    [] {},
    [](const char* path) {
        log_line(log_host, "screenshot %s failed", path);
        return false;
    },
};
