#include "render/gpu_renderer.h"

#include <algorithm>

#include "devices/gpu_state.h"
#include "devices/gpu_transfer.h"
#include "render/frame_recording.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/renderer_kind.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

namespace {

DrawStateRecord draw_state_record() {
    const GpuDrawState& d = gpu.draw;
    DrawStateRecord r{};
    r.area_x0 = d.area_x1;
    r.area_y0 = d.area_y1;
    r.area_x1 = d.area_x2;
    r.area_y1 = d.area_y2;
    r.texwin_mask_x = s32(d.window_mask_x);
    r.texwin_mask_y = s32(d.window_mask_y);
    r.texwin_offset_x = s32(d.window_offset_x);
    r.texwin_offset_y = s32(d.window_offset_y);
    r.set_mask = d.set_mask;
    r.check_mask = d.check_mask;
    r.mask_only = gpu.mask_only;
    return r;
}

HwPrim prim_of(GpuPrimFlags flags, const GpuTexture& tex) {
    HwPrim p{};
    p.textured = flags.textured;
    p.raw = flags.raw;
    p.semi = flags.semi;
    p.gouraud = flags.gouraud;
    p.blend = s32(gpu.draw.semi_mode);
    if (flags.textured) {
        p.page_x = s32(tex.page_x);
        p.page_y = s32(tex.page_y);
        p.depth = s32(std::min<u32>(tex.depth, 2));
        p.clut_x = s32(tex.clut_x);
        p.clut_y = s32(tex.clut_y);
    }
    return p;
}

HwTriVertex corner(const GpuVertex& v) {
    return HwTriVertex{float(v.x), float(v.y), s32(v.r), s32(v.g), s32(v.b), float(v.u), float(v.v), 1.0f, 0.0f, {}};
}

void hw_triangle(const GpuVertex& v0, const GpuVertex& v1, const GpuVertex& v2, GpuPrimFlags flags,
                     const GpuTexture& tex) {
    // The console drops triangles as wide as VRAM or taller than half of it.
    if (std::max({v0.x, v1.x, v2.x}) - std::min({v0.x, v1.x, v2.x}) >= 1024) return;
    if (std::max({v0.y, v1.y, v2.y}) - std::min({v0.y, v1.y, v2.y}) > 511) return;
    HwPrim p = prim_of(flags, tex);
    if (flags.textured) {
        const u32 umin = std::min({v0.u, v1.u, v2.u}), umax = std::max({v0.u, v1.u, v2.u});
        const u32 vmin = std::min({v0.v, v1.v, v2.v}), vmax = std::max({v0.v, v1.v, v2.v});
        p.box = umin | (vmin << 8) | (umax << 16) | (vmax << 24);
    }
    hwr_draw_triangle(corner(v0), corner(v1), corner(v2), p, draw_state_record());
}

void hw_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags, const GpuTexture& tex) {
    HwPrim p = prim_of(flags, tex);
    const bool flip_x = gpu.draw.flip_x, flip_y = gpu.draw.flip_y;
    if (flags.textured) {
        const s32 left = flip_x ? s32(u) - w + 1 : s32(u), top = flip_y ? s32(v) - h + 1 : s32(v);
        if (left < 0 || top < 0 || left + w > 256 || top + h > 256) p.box = 0xFFFF0000u;
        else
            p.box = u32(left) | (u32(top) << 8) | (u32(std::max(left + w - 1, left)) << 16) |
                    (u32(std::max(top + h - 1, top)) << 24);
    }
    hwr_draw_rect(x, y, w, h, s32(u), s32(v), flip_x, flip_y, colour, p, draw_state_record());
}

void hw_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi) {
    HwPrim p{};
    p.semi = semi;
    p.blend = s32(gpu.draw.semi_mode);
    hwr_draw_line(float(x0), float(y0), colour0, float(x1), float(y1), colour1, gouraud, p, draw_state_record());
}

}  // namespace

GpuSink gpu_sink_hardware() {
    return GpuSink{
        hw_triangle,
        hw_rect,
        hw_line,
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
