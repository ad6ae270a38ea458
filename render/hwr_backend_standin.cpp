// Stand-in until the hardware back ends land: none can start, and the
// operations that need a running one do nothing.
#include "render/hwr_backend.h"

bool hwr_backend_init(s32) { return false; }
void hwr_backend_shutdown() {}
void hwr_backend_fill(s32, s32, s32, s32, u16) {}
void hwr_backend_upload(s32, s32, s32, s32, const u16*) {}
void hwr_backend_upload_all(const u16*) {}
void hwr_backend_copy(s32, s32, s32, s32, s32, s32) {}
void hwr_backend_readback(s32, s32, s32, s32, u16*) {}
void hwr_backend_clear() {}
u32 hwr_backend_display_image(s32, s32, s32, s32, s32& out_x, s32& out_y, s32& out_w, s32& out_h) {
    out_x = out_y = out_w = out_h = 0;
    return 0;
}
