// The software rasteriser. Triangles are drawn span by span: each row's span
// comes from the three edge functions with one division per edge, and colours
// and texture coordinates are stepped along the span as exact quotients
// (whole part and remainder), so every pixel gets the value the per-pixel
// barycentric formula gives, without a division per pixel.
#include "devices/gpu_raster.h"

#include <algorithm>
#include <utility>

#include "devices/gpu_hw_handoff.h"
#include "devices/gpu_state.h"
#include "render/hw_renderer.h"

namespace {

// The drawing registers a pixel write needs, taken once per primitive.
struct WriteCtx {
    u32 semi_mode;
    u16 set_bits;   // 0x8000 when the set-mask flag is on
    u16 skip_set;   // 0x8000 when the check-mask flag refuses masked pixels
    bool mask_only; // only pixels whose mask bit is set are written
};

inline WriteCtx write_ctx() {
    const GpuDrawState& d = gpu.draw;
    return WriteCtx{d.semi_mode, u16(d.set_mask ? 0x8000 : 0), u16(d.check_mask ? 0x8000 : 0), gpu.mask_only != 0};
}

// Blending works on the three 5-bit channels at once, spread into 10-bit lanes
// of a 32-bit word so that sums and differences have room for their carries.
constexpr u32 lane_bits = 0x1Fu | (0x1Fu << 10) | (0x1Fu << 20);
constexpr u32 lane_carries = (1u << 5) | (1u << 15) | (1u << 25);

[[gnu::always_inline]] inline u32 spread(u16 c) { return (c & 0x1Fu) | ((c & 0x3E0u) << 5) | ((c & 0x7C00u) << 10); }
[[gnu::always_inline]] inline u16 gather(u32 s) { return u16((s & 0x1F) | ((s >> 5) & 0x3E0) | ((s >> 10) & 0x7C00)); }
// 31 in every lane whose carry bit is set.
[[gnu::always_inline]] inline u32 carry_lanes(u32 s) {
    const u32 over = s & lane_carries;
    return over - (over >> 5);
}
[[gnu::always_inline]] inline u32 saturate(u32 s) { return (s | carry_lanes(s)) & lane_bits; }

// Mode 0 (B + F) / 2, 1 B + F, 2 B - F, 3 B + F / 4, each channel clamped to
// 0..31; bit 15 comes from the new value.
[[gnu::always_inline]] inline u16 blend(u16 back, u16 front, u32 mode) {
    const u32 b = spread(back), f = spread(front);
    u32 out;
    switch (mode) {
        case 0: out = ((b + f) >> 1) & lane_bits; break;
        case 1: out = saturate(b + f); break;
        case 2: {
            const u32 d = b + lane_carries - f;  // 32 + B - F in every lane
            out = d & carry_lanes(d);
            break;
        }
        default: out = saturate(b + ((f >> 2) & lane_bits)); break;
    }
    return u16(gather(out) | (front & 0x8000));
}

// The pixel write for a pixel already known to lie inside the draw area.
inline void write_pixel(u16* dst, u16 front, bool semi, const WriteCtx& w) {
    u16 back = *dst;
    if (back & w.skip_set) return;
    if (w.mask_only && !(back & 0x8000)) return;
    if (semi) front = blend(back, front, w.semi_mode);
    *dst = u16(front | w.set_bits);
}

inline u16 rgb15(u32 r, u32 g, u32 b) { return u16((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)); }
inline u16 rgb15(u32 colour) { return rgb15(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// A texel channel t modulated by a colour channel c: min(t * 8 * c >> 7, 255) >> 3.
struct ModulationTable {
    u8 v[32][256];
};
constexpr ModulationTable make_modulation_table() {
    ModulationTable m{};
    for (u32 t = 0; t < 32; t++)
        for (u32 c = 0; c < 256; c++) m.v[t][c] = u8(std::min<u32>((t * 8 * c) >> 7, 255) >> 3);
    return m;
}
constexpr ModulationTable modulation = make_modulation_table();

// r, g and b are 0-255.
inline u16 modulate(u16 texel, u32 r, u32 g, u32 b) {
    return u16(modulation.v[texel & 31][r] | (modulation.v[(texel >> 5) & 31][g] << 5) |
               (modulation.v[(texel >> 10) & 31][b] << 10) | (texel & 0x8000));
}

// Modulating by 80h 80h 80h gives the texel back unchanged.
inline bool is_neutral(u32 r, u32 g, u32 b) { return r == 128 && g == 128 && b == 128; }

// The texture window, applied to 8-bit texture coordinates.
struct Window {
    u32 and_u, or_u, and_v, or_v;
};

inline Window texture_window() {
    const GpuDrawState& d = gpu.draw;
    return Window{~(d.window_mask_x * 8) & 0xFF, (d.window_offset_x & d.window_mask_x) * 8,
                  ~(d.window_mask_y * 8) & 0xFF, (d.window_offset_y & d.window_mask_y) * 8};
}

// The texel at window-applied coordinates (u, v); Depth 0 4-bit, 1 8-bit, 2 15-bit.
template <int Depth>
inline u16 fetch_texel(const GpuTexture& t, u32 u, u32 v) {
    const u16* row = gpu_vram + (((t.page_y + v) & 511) << 10);
    if constexpr (Depth == 0) {
        u16 word = row[(t.page_x + (u >> 2)) & 1023];
        u32 index = (word >> ((u & 3) * 4)) & 0xF;
        return gpu_vram[((t.clut_y & 511) << 10) | ((t.clut_x + index) & 1023)];
    } else if constexpr (Depth == 1) {
        u16 word = row[(t.page_x + (u >> 1)) & 1023];
        u32 index = (word >> ((u & 1) * 8)) & 0xFF;
        return gpu_vram[((t.clut_y & 511) << 10) | ((t.clut_x + index) & 1023)];
    } else {
        return row[(t.page_x + u) & 1023];
    }
}

// A textured pixel: looks the texel up, drops transparent ones, modulates.
template <int Depth, bool Raw>
inline void textured_pixel(u16* dst, const GpuTexture& t, const Window& win, u32 u, u32 v, u32 r, u32 g, u32 b,
                           bool semi, const WriteCtx& w) {
    u16 texel = fetch_texel<Depth>(t, (u & win.and_u) | win.or_u, (v & win.and_v) | win.or_v);
    if (texel == 0) return;
    u16 front = Raw ? texel : modulate(texel, r, g, b);
    write_pixel(dst, front, semi && (texel & 0x8000), w);
}

inline s64 floor_div(s64 n, s64 d) {  // d > 0
    s64 q = n / d;
    return (n % d < 0) ? q - 1 : q;
}
inline s64 ceil_div(s64 n, s64 d) { return -floor_div(-n, d); }  // d > 0

// Edge i is the edge opposite vertex i; its value at (x, y) is
// ex * x + ey * y + ec, and a pixel is inside when every value reaches its bias.
struct Triangle {
    s64 area;
    s64 ex[3], ey[3], ec[3];
    s64 bias[3];
    s32 x0, x1, y0, y1;  // pixels tested, inclusive
};

void edge_setup(Triangle& t, int i, const GpuVertex& p, const GpuVertex& q) {
    s64 dx = s64(q.x) - p.x, dy = s64(q.y) - p.y;
    t.ex[i] = -dy;
    t.ey[i] = dx;
    t.ec[i] = dy * p.x - dx * p.y;
    t.bias[i] = (dy > 0 || (dy == 0 && dx <= 0)) ? 1 : 0;
}

// One value interpolated as floor((E0 c0 + E1 c1 + E2 c2 + round) / area),
// stepped along x as whole part and remainder.
// The area is below 2^21 (the box is under 1024 x 512), so quotients,
// remainders and steps fit 32 bits; only the start needs 64.
struct Lerp {
    s64 c[3];
    s64 round;
    s32 step_q, step_r;
};

inline void lerp_setup(Lerp& l, const Triangle& t, u32 c0, u32 c1, u32 c2, bool rounded) {
    l.c[0] = c0;
    l.c[1] = c1;
    l.c[2] = c2;
    l.round = rounded ? t.area / 2 : 0;
    s64 dnum = t.ex[0] * l.c[0] + t.ex[1] * l.c[1] + t.ex[2] * l.c[2];
    l.step_q = s32(floor_div(dnum, t.area));
    l.step_r = s32(dnum - s64(l.step_q) * t.area);
}

struct LerpCursor {
    s32 q, r;
};

inline LerpCursor lerp_start(const Lerp& l, const s64 e[3], s64 area) {
    s64 n = e[0] * l.c[0] + e[1] * l.c[1] + e[2] * l.c[2] + l.round;
    return LerpCursor{s32(n / area), s32(n % area)};
}

inline void lerp_step(LerpCursor& c, const Lerp& l, s32 area) {
    c.q += l.step_q;
    c.r += l.step_r;
    if (c.r >= area) {
        c.r -= area;
        c.q++;
    }
}

// Draws every row's span; Tex is -1 for untextured, else the colour depth.
template <bool Gouraud, int Tex, bool Raw>
void triangle_spans(const Triangle& t, const GpuVertex* v[3], bool semi, const GpuTexture& tex) {
    const WriteCtx w = write_ctx();
    const Window win = texture_window();
    Lerp lr{}, lg{}, lb{}, lu{}, lv{};
    if constexpr (Gouraud) {
        lerp_setup(lr, t, v[0]->r, v[1]->r, v[2]->r, true);
        lerp_setup(lg, t, v[0]->g, v[1]->g, v[2]->g, true);
        lerp_setup(lb, t, v[0]->b, v[1]->b, v[2]->b, true);
    }
    if constexpr (Tex >= 0) {
        lerp_setup(lu, t, v[0]->u, v[1]->u, v[2]->u, false);
        lerp_setup(lv, t, v[0]->v, v[1]->v, v[2]->v, false);
    }
    const u32 flat_r = v[0]->r, flat_g = v[0]->g, flat_b = v[0]->b;
    const u16 flat_colour = rgb15(flat_r, flat_g, flat_b);
    const bool plain_fill = !semi && !w.skip_set && !w.mask_only;
    const s32 area = s32(t.area);

    for (s32 y = t.y0; y <= t.y1; y++) {
        s64 e[3];
        s64 kmin = 0, kmax = t.x1 - t.x0;
        bool empty = false;
        for (int i = 0; i < 3; i++) {
            e[i] = t.ex[i] * t.x0 + t.ey[i] * y + t.ec[i];
            s64 a = t.ex[i];
            if (a == 0) {
                if (e[i] < t.bias[i]) empty = true;
            } else if (a > 0) {
                kmin = std::max(kmin, ceil_div(t.bias[i] - e[i], a));
            } else {
                kmax = std::min(kmax, floor_div(e[i] - t.bias[i], -a));
            }
        }
        if (empty || kmin > kmax) continue;
        for (int i = 0; i < 3; i++) e[i] += t.ex[i] * kmin;
        u16* row = gpu_vram + (u32(y) << 10);
        const s32 xl = t.x0 + s32(kmin), xr = t.x0 + s32(kmax);

        if constexpr (!Gouraud && Tex < 0) {
            if (plain_fill) {
                std::fill(row + xl, row + xr + 1, u16(flat_colour | w.set_bits));
            } else {
                for (s32 x = xl; x <= xr; x++) write_pixel(row + x, flat_colour, semi, w);
            }
        } else {
            LerpCursor cr{}, cg{}, cb{}, cu{}, cv{};
            if constexpr (Gouraud) {
                cr = lerp_start(lr, e, area);
                cg = lerp_start(lg, e, area);
                cb = lerp_start(lb, e, area);
            }
            if constexpr (Tex >= 0) {
                cu = lerp_start(lu, e, area);
                cv = lerp_start(lv, e, area);
            }
            for (s32 x = xl; x <= xr; x++) {
                u32 r = flat_r, g = flat_g, b = flat_b;
                if constexpr (Gouraud) {
                    r = u32(cr.q);
                    g = u32(cg.q);
                    b = u32(cb.q);
                }
                if constexpr (Tex >= 0) {
                    textured_pixel<Tex, Raw>(row + x, tex, win, u32(cu.q), u32(cv.q), r, g, b, semi, w);
                    lerp_step(cu, lu, area);
                    lerp_step(cv, lv, area);
                } else {
                    write_pixel(row + x, rgb15(r, g, b), semi, w);
                }
                if constexpr (Gouraud) {
                    lerp_step(cr, lr, area);
                    lerp_step(cg, lg, area);
                    lerp_step(cb, lb, area);
                }
            }
        }
    }
}

template <bool Gouraud>
void triangle_by_texture(const Triangle& t, const GpuVertex* v[3], GpuPrimFlags f, const GpuTexture& tex) {
    if (!f.textured) return triangle_spans<Gouraud, -1, false>(t, v, f.semi, tex);
    u32 depth = tex.depth > 2 ? 2 : tex.depth;
    if (f.raw || (!Gouraud && is_neutral(v[0]->r, v[0]->g, v[0]->b))) {
        if (depth == 0) return triangle_spans<Gouraud, 0, true>(t, v, f.semi, tex);
        if (depth == 1) return triangle_spans<Gouraud, 1, true>(t, v, f.semi, tex);
        return triangle_spans<Gouraud, 2, true>(t, v, f.semi, tex);
    }
    if (depth == 0) return triangle_spans<Gouraud, 0, false>(t, v, f.semi, tex);
    if (depth == 1) return triangle_spans<Gouraud, 1, false>(t, v, f.semi, tex);
    return triangle_spans<Gouraud, 2, false>(t, v, f.semi, tex);
}

template <int Tex, bool Raw>
void rect_rows(s32 x0, s32 x1, s32 y0, s32 y1, s32 x, s32 y, u32 colour, u32 u, u32 v, bool semi,
               const GpuTexture& tex) {
    const WriteCtx w = write_ctx();
    const Window win = texture_window();
    const u32 r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const s32 su = gpu.draw.flip_x ? -1 : 1, sv = gpu.draw.flip_y ? -1 : 1;
    for (s32 py = y0; py <= y1; py++) {
        u16* row = gpu_vram + (u32(py) << 10);
        u32 tv = u32(s32(v) + sv * (py - y));
        u32 tu = u32(s32(u) + su * (x0 - x));
        for (s32 px = x0; px <= x1; px++, tu += u32(su))
            textured_pixel<Tex, Raw>(row + px, tex, win, tu, tv, r, g, b, semi, w);
    }
}

}  // namespace

void gpu_plot_pixel(s32 x, s32 y, u16 colour, bool semi) {
    const GpuDrawState& d = gpu.draw;
    if (x < d.area_x1 || x > d.area_x2 || y < d.area_y1 || y > d.area_y2) return;
    const WriteCtx w = write_ctx();
    write_pixel(&vram_at(x, y), colour, semi, w);
}

void gpu_raster_triangle(const GpuVertex& v0, const GpuVertex& v1, const GpuVertex& v2, GpuPrimFlags flags,
                         const GpuTexture& tex) {
    s64 area = (s64(v1.x) - v0.x) * (s64(v2.y) - v0.y) - (s64(v2.x) - v0.x) * (s64(v1.y) - v0.y);
    if (area == 0) return;
    const GpuVertex* v[3] = {&v0, &v1, &v2};
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    const s32 min_x = std::min({v0.x, v1.x, v2.x}), max_x = std::max({v0.x, v1.x, v2.x});
    const s32 min_y = std::min({v0.y, v1.y, v2.y}), max_y = std::max({v0.y, v1.y, v2.y});
    if (max_x - min_x >= 1024 || max_y - min_y >= 512) return;
    const GpuDrawState& d = gpu.draw;
    Triangle t;
    t.area = area;
    t.x0 = std::max(min_x, d.area_x1);
    t.x1 = std::min(max_x, d.area_x2 + 1) - 1;
    t.y0 = std::max(min_y, d.area_y1);
    t.y1 = std::min(max_y, d.area_y2 + 1) - 1;
    if (t.x0 > t.x1 || t.y0 > t.y1) return;
    edge_setup(t, 0, *v[1], *v[2]);
    edge_setup(t, 1, *v[2], *v[0]);
    edge_setup(t, 2, *v[0], *v[1]);
    if (flags.gouraud) triangle_by_texture<true>(t, v, flags, tex);
    else triangle_by_texture<false>(t, v, flags, tex);
}

void gpu_raster_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags,
                     const GpuTexture& tex) {
    if (w <= 0 || h <= 0) return;
    const GpuDrawState& d = gpu.draw;
    const s32 x0 = std::max(x, d.area_x1), x1 = std::min(x + w - 1, d.area_x2);
    const s32 y0 = std::max(y, d.area_y1), y1 = std::min(y + h - 1, d.area_y2);
    if (x0 > x1 || y0 > y1) return;
    if (!flags.textured) {
        const WriteCtx wc = write_ctx();
        const u16 front = rgb15(colour);
        const bool plain_fill = !flags.semi && !wc.skip_set && !wc.mask_only;
        for (s32 py = y0; py <= y1; py++) {
            u16* row = gpu_vram + (u32(py) << 10);
            if (plain_fill) std::fill(row + x0, row + x1 + 1, u16(front | wc.set_bits));
            else
                for (s32 px = x0; px <= x1; px++) write_pixel(row + px, front, flags.semi, wc);
        }
        return;
    }
    u32 depth = tex.depth > 2 ? 2 : tex.depth;
    if (flags.raw || is_neutral(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)) {
        if (depth == 0) return rect_rows<0, true>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
        if (depth == 1) return rect_rows<1, true>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
        return rect_rows<2, true>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
    }
    if (depth == 0) return rect_rows<0, false>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
    if (depth == 1) return rect_rows<1, false>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
    rect_rows<2, false>(x0, x1, y0, y1, x, y, colour, u, v, flags.semi, tex);
}

void gpu_draw_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi) {
    const s32 dx = x1 - x0, dy = y1 - y0;
    if (dx > 1023 || dx < -1023 || dy > 511 || dy < -511) return;
    if (hw_renderer_active()) return gpu_hw_line(x0, y0, colour0, x1, y1, colour1, gouraud, semi);
    const s32 n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (n == 0) {
        gpu_plot_pixel(x0, y0, rgb15(colour0), semi);
        return;
    }
    const s32 half = n / 2;
    const s32 sx = dx < 0 ? -half : half, sy = dy < 0 ? -half : half;
    const s32 r0 = colour0 & 0xFF, g0 = (colour0 >> 8) & 0xFF, b0 = (colour0 >> 16) & 0xFF;
    const s32 dr = s32(colour1 & 0xFF) - r0, dg = s32((colour1 >> 8) & 0xFF) - g0,
              db = s32((colour1 >> 16) & 0xFF) - b0;
    const u16 flat = rgb15(colour0);
    for (s32 k = 0; k <= n; k++) {
        s32 x = x0 + (k * dx + sx) / n;
        s32 y = y0 + (k * dy + sy) / n;
        u16 c = gouraud ? rgb15(u32(r0 + k * dr / n), u32(g0 + k * dg / n), u32(b0 + k * db / n)) : flat;
        gpu_plot_pixel(x, y, c, semi);
    }
}
