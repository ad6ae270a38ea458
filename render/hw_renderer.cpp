// The batcher: primitives become vertices of one batch until the drawing
// state changes, and a primitive that samples what was drawn since the last
// resolve makes the back end resolve first.
#include "render/hw_renderer.h"

#include <algorithm>
#include <cmath>

#include "render/frame_recording.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer_state.h"
#include "runtime/log.h"

HwRenderer hwr;

namespace {

HwBatchKey key_of(const HwPrim& p, const DrawStateRecord& ds) {
    HwBatchKey k{};
    k.semi = p.semi;
    k.blend = p.blend;
    k.set_mask = ds.set_mask;
    k.check_mask = ds.check_mask;
    k.mask_only = ds.mask_only;
    k.ztest = p.ztest;
    k.texwin[0] = ds.texwin_mask_x;
    k.texwin[1] = ds.texwin_mask_y;
    k.texwin[2] = ds.texwin_offset_x;
    k.texwin[3] = ds.texwin_offset_y;
    k.area[0] = ds.area_x0;
    k.area[1] = ds.area_y0;
    k.area[2] = ds.area_x1;
    k.area[3] = ds.area_y1;
    return k;
}

u32 info_x(const HwPrim& p) {
    return (u32(p.page_x) & 0x3FF) | ((u32(p.page_y) & 0x1FF) << 10) | ((u32(p.depth) & 3) << 20) |
           (u32(p.textured & 1) << 22) | (u32(p.raw & 1) << 23) | (u32(p.smooth & 1) << 24) | (u32(p.hd & 1) << 27) |
           (u32(p.font & 1) << 28);
}

u32 info_y(const HwPrim& p) { return (u32(p.clut_x) & 0x3FF) | ((u32(p.clut_y) & 0x1FF) << 10); }

// A float bound brought into a range every integer conversion holds (NaN to its low end).
float bound(float v) { return std::fmin(std::fmax(v, -65536.0f), 65536.0f); }

// Unites the clipped bounds of a drawn shape (inclusive corners) into the drawn rectangle.
void mark_drawn_bounds(float min_x, float min_y, float max_x, float max_y, const DrawStateRecord& ds) {
    const s32 x0 = std::max({s32(std::floor(bound(min_x))), ds.area_x0, 0});
    const s32 y0 = std::max({s32(std::floor(bound(min_y))), ds.area_y0, 0});
    const s32 x1 = std::min({s32(std::ceil(bound(max_x))), ds.area_x1, 1023});
    const s32 y1 = std::min({s32(std::ceil(bound(max_y))), ds.area_y1, 511});
    if (x0 > x1 || y0 > y1) return;
    hwr_mark_drawn(x0, y0, x1 + 1, y1 + 1);
}

inline u8 red(u32 c) { return u8(c); }
inline u8 green(u32 c) { return u8(c >> 8); }
inline u8 blue(u32 c) { return u8(c >> 16); }

constexpr HwVertexMotion still{};

}  // namespace

bool hwr_keys_equal(const HwBatchKey& a, const HwBatchKey& b) {
    if (a.semi != b.semi) return false;
    if (a.semi && a.blend != b.blend) return false;
    return a.set_mask == b.set_mask && a.check_mask == b.check_mask && a.mask_only == b.mask_only &&
           a.ztest == b.ztest && std::equal(a.texwin, a.texwin + 4, b.texwin) && std::equal(a.area, a.area + 4, b.area);
}

void hwr_backend_started(s32 scale, s32 samples, void (*flush)(), void (*hazard)()) {
    hwr.scale = scale;
    hwr.msaa_samples = samples;
    hwr.flush = flush;
    hwr.hazard = hazard;
    hwr.batch.clear();
    hwr.key = HwBatchKey{};
    hwr.drawn = DrawnRect{};
    gpu_sink = gpu_sink_hardware();
}

void hwr_backend_stopped() {
    hwr.scale = 0;
    hwr.batch.clear();
    gpu_sink = gpu_sink_software();
}

void hwr_check_batch_state(const HwPrim& p, const DrawStateRecord& ds) {
    if (ds.check_mask == 1 && p.semi && (p.blend == 0 || p.blend == 3) && !hwr.mask_notice_given) {
        hwr.mask_notice_given = true;
        log_line(log_gpu, "hardware renderer: mask-bit test is emulated for opaque, B + F and B - F drawing only");
    }
    if (p.textured && hwr.drawn.valid) {
        const s32 width = p.depth == 0 ? 64 : p.depth == 1 ? 128 : 256;
        const bool page = hwr_drawn_overlaps(p.page_x, p.page_y, p.page_x + width, p.page_y + 256);
        bool palette = false;
        if (p.depth < 2) {
            const s32 entries = p.depth == 0 ? 16 : 256;
            const DrawnRect& d = hwr.drawn;
            palette = p.clut_x < d.x1 && p.clut_x + entries > d.x0 && d.y0 <= p.clut_y && p.clut_y < d.y1;
        }
        if (page || palette) {
            hwr_resolve();
            hwr_record_written(p.page_x, p.page_y, p.page_x + width, p.page_y + 256);
        }
    }
    const HwBatchKey k = key_of(p, ds);
    if (!hwr_keys_equal(k, hwr.key)) {
        hwr_flush();
        hwr.key = k;
    }
}

void hwr_emit_vertex(float x, float y, u8 r, u8 g, u8 b, float u, float v, const HwPrim& p, float w, float z,
                     const HwVertexMotion& motion) {
    const HwVertex vertex{x, y, r, g, b, 255, u, v, info_x(p), info_y(p), w, p.box, z};
    hwr.batch.push_back(vertex);
    if (hwr_recording()) hwr_record_vertex(vertex, motion, hwr.key, hwr.filter);
}

void hwr_draw_triangle(const HwTriVertex& v0, const HwTriVertex& v1, const HwTriVertex& v2, const HwPrim& p,
                       const DrawStateRecord& ds) {
    hwr_check_batch_state(p, ds);
    const HwTriVertex* vs[3] = {&v0, &v1, &v2};
    for (int i = 0; i < 3; i++) {
        const HwTriVertex& c = (i == 0 || p.gouraud == 1) ? *vs[i] : v0;
        const HwTriVertex& v = *vs[i];
        hwr_emit_vertex(v.x, v.y, u8(c.r), u8(c.g), u8(c.b), v.u, v.v, p, v.w, v.z, v.motion);
    }
    mark_drawn_bounds(std::min({v0.x, v1.x, v2.x}), std::min({v0.y, v1.y, v2.y}), std::max({v0.x, v1.x, v2.x}),
                      std::max({v0.y, v1.y, v2.y}), ds);
}

void hwr_draw_rect(s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, u8 flip_x, u8 flip_y, u32 colour, const HwPrim& p,
                   const DrawStateRecord& ds) {
    if (w <= 0 || h <= 0) return;
    hwr_check_batch_state(p, ds);
    const float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
    const float u0 = float(u), v0 = float(v), u1 = float(u + (flip_x ? -w : w)), v1 = float(v + (flip_y ? -h : h));
    const u8 r = red(colour), g = green(colour), b = blue(colour);
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
                                 {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& c : corners) hwr_emit_vertex(c[0], c[1], r, g, b, c[2], c[3], p, 1.0f, 0.0f, still);
    const s32 dx0 = std::max({x, ds.area_x0, 0}), dx1 = std::min({x + w, ds.area_x1 + 1, 1024});
    const s32 dy0 = std::max({y, ds.area_y0, 0}), dy1 = std::min({y + h, ds.area_y1 + 1, 512});
    if (dy0 < dy1 && dx0 < dx1) hwr_mark_drawn(dx0, dy0, dx1, dy1);
}

void hwr_draw_line(float x0, float y0, u32 colour0, float x1, float y1, u32 colour1, u8 gouraud, const HwPrim& p,
                   const DrawStateRecord& ds) {
    hwr_check_batch_state(p, ds);
    if (gouraud != 1) colour1 = colour0;
    float sx = x0, sy = y0, ex = x1, ey = y1, ox = 0.0f, oy = 0.0f;
    if (std::fabs(x1 - x0) >= std::fabs(y1 - y0)) {
        (x1 >= x0 ? ex : sx) += 1.0f;
        oy = 1.0f;
    } else {
        (y1 >= y0 ? ey : sy) += 1.0f;
        ox = 1.0f;
    }
    const u8 r0 = red(colour0), g0 = green(colour0), b0 = blue(colour0);
    const u8 r1 = red(colour1), g1 = green(colour1), b1 = blue(colour1);
    hwr_emit_vertex(sx, sy, r0, g0, b0, 0, 0, p, 1.0f, 0.0f, still);
    hwr_emit_vertex(ex, ey, r1, g1, b1, 0, 0, p, 1.0f, 0.0f, still);
    hwr_emit_vertex(sx + ox, sy + oy, r0, g0, b0, 0, 0, p, 1.0f, 0.0f, still);
    hwr_emit_vertex(ex, ey, r1, g1, b1, 0, 0, p, 1.0f, 0.0f, still);
    hwr_emit_vertex(ex + ox, ey + oy, r1, g1, b1, 0, 0, p, 1.0f, 0.0f, still);
    hwr_emit_vertex(sx + ox, sy + oy, r0, g0, b0, 0, 0, p, 1.0f, 0.0f, still);
    mark_drawn_bounds(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), ds);
}

void hwr_mark_drawn(s32 x0, s32 y0, s32 x1, s32 y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, 1024);
    y1 = std::min(y1, 512);
    if (x0 >= x1 || y0 >= y1) return;
    DrawnRect& d = hwr.drawn;
    if (!d.valid) {
        d = DrawnRect{true, x0, y0, x1, y1};
        return;
    }
    d.x0 = std::min(d.x0, x0);
    d.y0 = std::min(d.y0, y0);
    d.x1 = std::max(d.x1, x1);
    d.y1 = std::max(d.y1, y1);
}

bool hwr_drawn_overlaps(s32 x0, s32 y0, s32 x1, s32 y1) {
    const DrawnRect& d = hwr.drawn;
    return d.valid && x0 < d.x1 && x1 > d.x0 && y0 < d.y1 && y1 > d.y0;
}

u32 color15_to_rgba8(u16 p) {
    const u32 r = (p & 31u) * 255 / 31, g = ((p >> 5) & 31u) * 255 / 31, b = ((p >> 10) & 31u) * 255 / 31;
    const u32 a = (p & 0x8000) ? 255 : 0;
    return r | (g << 8) | (b << 16) | (a << 24);
}

bool hw_renderer_active() { return hwr.scale != 0; }
s32 hwr_scale() { return hwr.scale; }
s32 hwr_msaa_samples() { return hwr.scale ? hwr.msaa_samples : 0; }
void hwr_set_msaa_request(s32 n) { hwr.msaa_request = n < 2 ? 1 : std::min(n, 8); }
s32 hwr_msaa_request() { return hwr.msaa_request; }

void hwr_set_filter(u8 on) {
    if (on != hwr.filter) hwr_flush();
    hwr.filter = on;
}

u8 hwr_filter() { return hwr.filter; }
