// The presentation operations, each forwarded to the back end of the current
// renderer kind; and the record of the last presented picture both share.
#include "render/last_frame.h"
#include "render/present.h"
#include "render/present_ops.h"
#include "render/renderer_kind.h"

LastFrame last_presented_picture;

namespace {
const PresentOps* override_ops = nullptr;
}

const PresentOps& present_ops() {
    if (override_ops) return *override_ops;
    return renderer_kind() == renderer_vulkan ? vk_present_ops : gl_present_ops;
}

void present_override(const PresentOps* ops) { override_ops = ops; }

bool present_init(SDL_Window* window) { return present_ops().init(window); }
void present_shutdown() { present_ops().shutdown(); }
bool present_set_vsync(bool on) { return present_ops().set_vsync(on); }
void present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options) {
    present_ops().upload_frame(pixels, width, height, options);
}
void present_frame(u32 image, s32 image_width, s32 image_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                   const PresentOptions& options) {
    present_ops().frame(image, image_width, image_height, x, y, w, h, lines, options);
}
void present_repeat_last(const PresentOptions& options) { present_ops().repeat_last(options); }
SDL_Renderer* present_overlay_begin() { return present_ops().overlay_begin(); }
void present_overlay_end() { present_ops().overlay_end(); }
void present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload) {
    present_ops().overlay_picture(slot, pixels, width, height, x, y, upload);
}
void present_finish() { present_ops().finish(); }
bool present_screenshot(const char* path) { return present_ops().screenshot(path); }
