// Stand-in until the Vulkan back end lands: it never starts, so the GPU keeps
// the software renderer under the Vulkan renderer kind; the other operations
// are only reached while a back end runs and do nothing, and there is nothing
// to release.
#include "render/hwr_backend.h"
#include "render/vk_backend.h"

void vk_backend_destroy() {}

const HwrBackendOps vk_backend_ops = {
    [](s32) { return false; },
    [] {},
    [](s32, s32, s32, s32, u16) {},
    [](s32, s32, s32, s32, const u16*) {},
    [](const u16*) {},
    [](s32, s32, s32, s32, s32, s32) {},
    [](s32, s32, s32, s32, u16*) {},
    [](s32, s32, s32, s32, s32&, s32&, s32&, s32&) { return u32(0); },
    [] {},
    [] { return false; },
    [](s32, s32, s32, s32, s32, const u8*) { return false; },
    [](s32, s32, s32, s32, const u8*) {},
};
