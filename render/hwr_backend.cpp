#include "render/hwr_backend.h"

#include "render/renderer_kind.h"

namespace {
const HwrBackendOps* override_ops = nullptr;
}

const HwrBackendOps& hwr_backend_ops() {
    if (override_ops) return *override_ops;
    return renderer_kind() == renderer_vulkan ? vk_backend_ops : gl_backend_ops;
}

void hwr_backend_override(const HwrBackendOps* ops) { override_ops = ops; }

bool hwr_backend_init(s32 scale) { return hwr_backend_ops().init(scale); }
void hwr_backend_shutdown() { hwr_backend_ops().shutdown(); }
void hwr_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour) { hwr_backend_ops().fill(x, y, w, h, colour); }
void hwr_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram) { hwr_backend_ops().upload(x, y, w, h, vram); }
void hwr_backend_upload_all(const u16* vram) { hwr_backend_ops().upload_all(vram); }
void hwr_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h) {
    hwr_backend_ops().copy(src_x, src_y, dst_x, dst_y, w, h);
}
void hwr_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram) { hwr_backend_ops().readback(x, y, w, h, vram); }
u32 hwr_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h) {
    return hwr_backend_ops().display_image(x, y, w, h, out_x, out_y, out_w, out_h);
}
void hwr_backend_clear() { hwr_backend_ops().clear(); }
bool hwr_backend_has_depth() { return hwr_backend_ops().has_depth(); }
bool hwr_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    return hwr_backend_ops().upload_hd(level, x, y, w, h, rgba);
}
void hwr_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    hwr_backend_ops().show_screen(x, y, w, h, rgba);
}
