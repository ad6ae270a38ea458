#include "devices/gpu_primitives.h"

#include <algorithm>
#include <cmath>

#include "devices/gpu.h"
#include "devices/gpu_hw_handoff.h"
#include "devices/gpu_raster.h"
#include "devices/gpu_sink.h"
#include "devices/gpu_state.h"
#include "devices/gpu_widescreen.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

namespace {

inline s32 sign_extend11(u32 v) { return s32(v << 21) >> 21; }

inline void decode_position(u32 word, s32& x, s32& y) {
    x = sign_extend11(word & 0x7FF) + gpu.draw.offset_x;
    y = sign_extend11((word >> 16) & 0x7FF) + gpu.draw.offset_y;
}

// The RAM offset the command's i-th word came from (0 when not from a display list).
inline u32 word_tag(size_t i) { return i < fifo_tag_slots && i < gpu.fifo.size() ? gpu.fifo_tags[i] : 0; }

inline s32 round_half_away(float v) { return s32(std::lround(v)); }

// Narrows the x coordinates of a 2-D primitive for widescreen; light-pass
// primitives are left alone in software.
void squeeze(s32* xs, int count) {
    if (settings_applied.aspect_factor == 1.0f || gpu_light_pass_packet(gpu_packet_tag)) return;
    const s32 lo = *std::min_element(xs, xs + count), hi = *std::max_element(xs, xs + count);
    float centre = 0;
    const float factor = gpu_widescreen_centre(float(lo), float(hi), centre);
    if (factor == 1.0f) return;
    for (int i = 0; i < count; i++) xs[i] = round_half_away((float(xs[i]) - centre) * factor + centre);
}

// A texture-page attribute of a textured polygon loads the drawing registers.
void load_texture_page(u32 attr) {
    GpuDrawState& d = gpu.draw;
    d.page_x = (attr & 0xF) * 64;
    d.page_y = (attr & 0x10) * 16;
    d.semi_mode = (attr >> 5) & 3;
    d.depth = std::min<u32>((attr >> 7) & 3, 2);
    d.texpage = (d.texpage & ~0x9FFu) | (attr & 0x9FF);
}

inline GpuTexture texture_from(u32 clut_word) {
    const GpuDrawState& d = gpu.draw;
    return GpuTexture{d.page_x, d.page_y, d.depth, ((clut_word >> 16) & 0x3F) * 16, (clut_word >> 22) & 0x1FF};
}

}  // namespace

void gpu_draw_polygon(const u32* w) {
    const u32 cmd = w[0] >> 24;
    const bool quad = cmd & 0x08, textured = cmd & 0x04, gouraud = cmd & 0x10;
    const int n = quad ? 4 : 3;
    gpu.stats.polygons++;
    replacement_hooks.screens_draw(gpu.draw.area_y1);

    GpuHwPolygon p{};
    p.count = n;
    GpuVertex* v = p.v;
    size_t i = 1;
    for (int k = 0; k < n; k++) {
        const u32 colour = (k > 0 && gouraud) ? w[i++] : w[0];
        p.position_tag[k] = word_tag(i);
        p.position[k] = w[i];
        decode_position(w[i++], v[k].x, v[k].y);
        if (textured) {
            p.texcoord_tag[k] = word_tag(i);
            p.texcoord[k] = w[i++];
        }
        v[k].r = colour & 0xFF;
        v[k].g = (colour >> 8) & 0xFF;
        v[k].b = (colour >> 16) & 0xFF;
        v[k].u = p.texcoord[k] & 0xFF;
        v[k].v = (p.texcoord[k] >> 8) & 0xFF;
    }
    if (textured) load_texture_page(p.texcoord[1] >> 16);

    const bool sampled = textured && !gpu.draw.texture_disable;
    const GpuPrimFlags flags{gouraud, sampled, bool(cmd & 0x01), bool(cmd & 0x02)};
    const GpuTexture tex = texture_from(p.texcoord[0]);
    if (gpu_sink.hw) {
        p.flags = flags;
        p.tex = tex;
        return gpu_hw_polygon(*gpu_sink.hw, p);
    }
    s32 xs[4];
    for (int k = 0; k < n; k++) xs[k] = v[k].x;
    squeeze(xs, n);
    for (int k = 0; k < n; k++) v[k].x = xs[k];
    gpu_sink.triangle(v[0], v[1], v[2], flags, tex);
    if (quad) gpu_sink.triangle(v[1], v[2], v[3], flags, tex);
}

void gpu_draw_lines(const u32* w, size_t count) {
    const u32 cmd = w[0] >> 24;
    const bool gouraud = cmd & 0x10, semi = cmd & 0x02, polyline = cmd & 0x08;
    gpu.stats.lines++;
    auto segment = [&](s32 x0, s32 y0, u32 c0, s32 x1, s32 y1, u32 c1) {
        if (gpu_sink.hw) return gpu_hw_segment(*gpu_sink.hw, x0, y0, c0, x1, y1, c1, gouraud, semi);
        s32 xs[2] = {x0, x1};
        squeeze(xs, 2);
        gpu_draw_line(xs[0], y0, c0, xs[1], y1, c1, gouraud, semi);
    };
    auto terminator = [](u32 word) { return (word & 0xF000F000) == 0x50005000; };

    s32 x0, y0;
    u32 c0 = w[0] & 0xFFFFFF;
    decode_position(w[1], x0, y0);
    if (!polyline) {
        s32 x1, y1;
        const u32 c1 = gouraud ? w[2] & 0xFFFFFF : c0;
        const size_t end = gouraud ? 3 : 2;
        decode_position(w[end], x1, y1);
        if (gpu_sink.hw) {
            const s32 xy[4] = {x0, y0, x1, y1};
            const u32 words[2] = {w[1], w[end]}, tags[2] = {word_tag(1), word_tag(end)};
            return gpu_hw_line(*gpu_sink.hw, xy, c0, c1, words, tags, gouraud, semi);
        }
        segment(x0, y0, c0, x1, y1, c1);
        return;
    }
    size_t i = 2;
    while (i < count) {
        u32 c1 = c0;
        if (gouraud) {
            if (terminator(w[i])) break;
            c1 = w[i++] & 0xFFFFFF;
            if (i >= count) break;
        }
        if (terminator(w[i])) break;
        s32 x1, y1;
        decode_position(w[i++], x1, y1);
        segment(x0, y0, c0, x1, y1, c1);
        x0 = x1;
        y0 = y1;
        c0 = c1;
    }
}

void gpu_draw_rectangle(const u32* w) {
    const u32 cmd = w[0] >> 24;
    const bool textured = cmd & 0x04;
    gpu.stats.rectangles++;
    s32 x, y;
    decode_position(w[1], x, y);
    const u32 uv = textured ? w[2] : 0;
    s32 width, height;
    switch ((cmd >> 3) & 3) {
        case 0: {
            const u32 size = w[textured ? 3 : 2];
            width = s32(size & 0x3FF);
            height = s32((size >> 16) & 0x1FF);
            break;
        }
        case 1: width = height = 1; break;
        case 2: width = height = 8; break;
        default: width = height = 16; break;
    }
    const bool sampled = textured && !gpu.draw.texture_disable;
    const GpuPrimFlags flags{false, sampled, bool(cmd & 0x01), bool(cmd & 0x02)};
    if (gpu_sink.hw)
        return gpu_hw_rect(*gpu_sink.hw, x, y, width, height, w[0] & 0xFFFFFF, uv & 0xFF, (uv >> 8) & 0xFF, flags,
                           texture_from(uv));
    gpu_sink.rect(x, y, width, height, w[0] & 0xFFFFFF, uv & 0xFF, (uv >> 8) & 0xFF, flags, texture_from(uv));
}
