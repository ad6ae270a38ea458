#include "render/gpu_renderer.h"

#include "devices/gpu_state.h"
#include "devices/gpu_transfer.h"
#include "render/frame_recording.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/renderer_kind.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

namespace {

const GpuHwTarget batcher{hwr_draw_triangle, hwr_draw_rect, hwr_draw_line, hwr_backend_has_depth};

}  // namespace

GpuSink gpu_sink_hardware() {
    return GpuSink{
        &batcher,
        nullptr,
        nullptr,
        nullptr,
        [](s32 x, s32 y, s32 w, s32 h) {
            hwr_backend_upload(x, y, w, h, gpu_vram);
            hwr_record_vram_write(x, y, w, h);
        },
        [](s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h) {
            hwr_backend_copy(src_x, src_y, dst_x, dst_y, w, h);
            hwr_record_vram_write(dst_x, dst_y, w, h);
        },
        [](s32 x, s32 y, s32 w, s32 h, u16 colour) {
            hwr_backend_fill(x, y, w, h, colour);
            hwr_record_fill(x, y, w, h, colour);
        },
        [](s32 x, s32 y, s32 w, s32 h) { hwr_backend_upload(x, y, w, h, gpu_vram); },
        [] { hwr_backend_upload_all(gpu_vram); },
        [](s32 x, s32 y, s32 w, s32 h) { hwr_backend_readback(x, y, w, h, gpu_vram); },
        [] {
            hwr_backend_clear();
            hwr_record_list_start();
        },
    };
}

s32 gpu_set_renderer(s32 scale, s32 samples) {
    if (hw_renderer_active()) {
        gpu_upload_hand_over_partial();
        hwr_backend_readback(0, 0, vram_width, vram_height, gpu_vram);
        if (scale != hwr_scale() || samples != hwr_msaa_request()) hwr_backend_shutdown();
    }
    hwr_set_msaa_request(samples);
    if (scale > 0 && !hw_renderer_active()) {
        if (!hwr_backend_init(scale)) {
            log_line(log_gpu, "%s renderer unavailable, using the software renderer",
                     renderer_kind_name(renderer_kind()));
            return 0;
        }
        hwr_backend_upload_all(gpu_vram);
        replacement_hooks.screens_forget();
    }
    return hw_renderer_active() ? hwr_scale() : 0;
}
