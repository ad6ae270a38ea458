// The software rasteriser. Triangles are drawn span by span: each row's span
// comes from the three edge functions, whose bounds are walked from row to row
// as exact quotients (whole part and remainder). Colours and texture
// coordinates are stepped along a span in 8.24 fixed point, started from an
// exact 64-bit product at the span's first pixel and restarted often enough
// that every pixel gets the value the per-pixel barycentric formula gives.
// Spans are drawn eight pixels at a time by a kernel written once over lanes
// (gathers on CPUs with AVX2); a primitive that samples texels or palette
// entries it may draw over is drawn pixel by pixel in order instead.
#include "devices/gpu_raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "devices/gpu_sink.h"
#include "devices/gpu_state.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define GPU_RASTER_WIDE_LANES 1
#include <immintrin.h>
#endif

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

// floor(n / d) and the remainder that goes with it, for d > 0.
inline void divide_floor(s64 n, s64 d, s64& q, s64& r) {
    q = n / d;
    r = n % d;
    if (r < 0) {
        q--;
        r += d;
    }
}
inline s64 ceil_div(s64 n, s64 d) {  // d > 0
    s64 q, r;
    divide_floor(n, d, q, r);
    return q + (r != 0);
}

// ---- What the span kernels share. ----

// Everything the pixels of one primitive share.
struct PrimSetup {
    u32 page_x, page_y, clut_x, clut_row;  // clut_row: the palette's first VRAM index
    u32 and_u, or_u, and_v, or_v;           // the texture window
    u32 semi_mode, set_bits, skip_set;
    bool mask_only, semi;
    bool plain;       // neither blending nor a mask test: the destination matters only under transparent texels
    u32 r, g, b;      // flat colour
    u32 step[5];      // triangles: r, g, b, u, v per pixel in 8.24 fixed point
    alignas(16) u8 clut_low[16];   // a 4-bit palette's entries, low and high bytes
    alignas(16) u8 clut_high[16];
};

using TriangleSpanFn = void (*)(u16* dst, s32 count, const u32 start[5], const PrimSetup& p);
using RectSpanFn = void (*)(u16* dst, s32 count, u32 u0, s32 su, u32 v, const PrimSetup& p);

// The span kernels by primitive kind.
struct Kernels {
    TriangleSpanFn triangle[4][2][2];  // [texture depth + 1][gouraud][raw]
    RectSpanFn rect[4][2];             // [texture depth + 1][raw]
};

// Eight pixels' lanes. The helpers on them are always inlined into the
// kernels, so no vector crosses a call and the warning about passing them
// without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = s32 __attribute__((vector_size(32)));   // pixel values, all below 2^16 but fixed point
using Fixed = u32 __attribute__((vector_size(32)));   // 8.24 fixed point
using HalfLanes = u16 __attribute__((vector_size(32)));
using HalfVector = u16 __attribute__((vector_size(16)));

constexpr Lanes lane_index = {0, 1, 2, 3, 4, 5, 6, 7};

PrimSetup prim_setup(const GpuTexture& t, bool semi, u32 r, u32 g, u32 b) {
    const GpuDrawState& d = gpu.draw;
    const WriteCtx w = write_ctx();
    const Window win = texture_window();
    PrimSetup p{};
    p.page_x = t.page_x;
    p.page_y = t.page_y;
    p.clut_x = t.clut_x;
    p.clut_row = (t.clut_y & 511) << 10;
    p.and_u = win.and_u;
    p.or_u = win.or_u;
    p.and_v = win.and_v;
    p.or_v = win.or_v;
    p.semi_mode = d.semi_mode;
    p.set_bits = w.set_bits;
    p.skip_set = w.skip_set;
    p.mask_only = w.mask_only;
    p.semi = semi;
    p.plain = !semi && !w.skip_set && !w.mask_only;
    p.r = r;
    p.g = g;
    p.b = b;
    for (u32 i = 0; i < 16; i++) {
        const u16 entry = gpu_vram[p.clut_row | ((t.clut_x + i) & 1023)];
        p.clut_low[i] = u8(entry);
        p.clut_high[i] = u8(entry >> 8);
    }
    return p;
}

}  // namespace

namespace {
namespace narrow {
#define GPU_RASTER_WIDE 0
#include "devices/gpu_raster_lanes.h"
#undef GPU_RASTER_WIDE
constexpr Kernels kernels = make_kernels();
}  // namespace narrow
}  // namespace

#if GPU_RASTER_WIDE_LANES
#pragma GCC push_options
#pragma GCC target("avx2")
namespace {
namespace wide {
#define GPU_RASTER_WIDE 1
#include "devices/gpu_raster_lanes.h"
#undef GPU_RASTER_WIDE
constexpr Kernels kernels = make_kernels();
}  // namespace wide
}  // namespace
#pragma GCC pop_options

bool gpu_raster_wide_lanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
bool gpu_raster_wide_lanes = false;
#endif

namespace {

const Kernels& kernels() {
#if GPU_RASTER_WIDE_LANES
    if (gpu_raster_wide_lanes) return wide::kernels;
#endif
    return narrow::kernels;
}

// ---- Pixels in order, for primitives that may draw over what they sample. ----

template <int Tex, bool Gouraud, bool Raw>
void triangle_span_ordered(u16* dst, s32 count, const u32 start[5], const PrimSetup& p) {
    const GpuTexture tex{p.page_x, p.page_y, 0, p.clut_x, p.clut_row >> 10};
    const Window win{p.and_u, p.or_u, p.and_v, p.or_v};
    const WriteCtx w{p.semi_mode, u16(p.set_bits), u16(p.skip_set), p.mask_only};
    u32 value[5] = {start[0], start[1], start[2], start[3], start[4]};
    for (s32 i = 0; i < count; i++) {
        u32 r = p.r, g = p.g, b = p.b;
        if constexpr (Gouraud) {
            r = value[0] >> 24;
            g = value[1] >> 24;
            b = value[2] >> 24;
        }
        if constexpr (Tex >= 0) textured_pixel<Tex, Raw>(dst + i, tex, win, value[3] >> 24, value[4] >> 24, r, g, b, p.semi, w);
        else write_pixel(dst + i, rgb15(r, g, b), p.semi, w);
        for (int c = 0; c < 5; c++) value[c] += p.step[c];
    }
}

template <int Tex, bool Raw>
void rect_span_ordered(u16* dst, s32 count, u32 u0, s32 su, u32 v, const PrimSetup& p) {
    const GpuTexture tex{p.page_x, p.page_y, 0, p.clut_x, p.clut_row >> 10};
    const Window win{p.and_u, p.or_u, p.and_v, p.or_v};
    const WriteCtx w{p.semi_mode, u16(p.set_bits), u16(p.skip_set), p.mask_only};
    for (s32 i = 0; i < count; i++, u0 += u32(su)) {
        if constexpr (Tex >= 0) textured_pixel<Tex, Raw>(dst + i, tex, win, u0, v, p.r, p.g, p.b, p.semi, w);
        else write_pixel(dst + i, rgb15(p.r, p.g, p.b), p.semi, w);
    }
}

template <int Tex>
constexpr void ordered_for_depth(Kernels& k) {
    k.triangle[Tex + 1][0][0] = triangle_span_ordered<Tex, false, false>;
    k.triangle[Tex + 1][1][0] = triangle_span_ordered<Tex, true, false>;
    k.triangle[Tex + 1][0][1] = triangle_span_ordered<Tex, false, Tex >= 0>;
    k.triangle[Tex + 1][1][1] = triangle_span_ordered<Tex, true, Tex >= 0>;
    k.rect[Tex + 1][0] = rect_span_ordered<Tex, false>;
    k.rect[Tex + 1][1] = rect_span_ordered<Tex, Tex >= 0>;
}

constexpr Kernels make_ordered() {
    Kernels k{};
    ordered_for_depth<-1>(k);
    ordered_for_depth<0>(k);
    ordered_for_depth<1>(k);
    ordered_for_depth<2>(k);
    return k;
}
constexpr Kernels ordered = make_ordered();

// Whether some of `len` places from `start` on, around a ring of `size`,
// fall in lo..hi (0 <= lo <= hi < size).
bool ring_overlaps(u32 start, u32 len, u32 lo, u32 hi, u32 size) {
    return ((lo - start) & (size - 1)) < len || ((start - lo) & (size - 1)) <= hi - lo;
}

// Whether drawing into columns x0..x1 of rows y0..y1 may change a texel or a
// palette entry that a primitive with this texture reads.
bool samples_drawn_area(const GpuTexture& t, u32 depth, s32 x0, s32 x1, s32 y0, s32 y1) {
    const u32 lo_x = u32(x0), hi_x = u32(x1), lo_y = u32(y0), hi_y = u32(y1);
    const u32 page_width = depth == 0 ? 64 : depth == 1 ? 128 : 256;
    if (ring_overlaps(t.page_y & 511, 256, lo_y, hi_y, 512) && ring_overlaps(t.page_x & 1023, page_width, lo_x, hi_x, 1024))
        return true;
    if (depth == 2) return false;
    return ring_overlaps(t.clut_y & 511, 1, lo_y, hi_y, 512) &&
           ring_overlaps(t.clut_x & 1023, depth == 0 ? 16 : 256, lo_x, hi_x, 1024);
}

// ---- Triangles. ----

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

// One edge's bound on k = x - x0, walked from row to row: the quotient and
// remainder of n / d with n = bias - E (a lower bound, ex > 0) or E - bias (an
// upper bound, ex < 0) at x0, and d = |ex|. An edge with ex = 0 bounds whole
// rows by its value e.
struct EdgeWalk {
    s64 q, r, d, dq, dr;
    s64 e, de, bias;
    int kind;  // 1 lower, -1 upper, 0 whole rows
};

EdgeWalk edge_walk(const Triangle& t, int i) {
    EdgeWalk w{};
    const s64 e = t.ex[i] * t.x0 + t.ey[i] * t.y0 + t.ec[i];
    w.kind = t.ex[i] > 0 ? 1 : t.ex[i] < 0 ? -1 : 0;
    w.e = e;
    w.de = t.ey[i];
    w.bias = t.bias[i];
    if (w.kind != 0) {
        w.d = w.kind * t.ex[i];
        divide_floor(w.kind > 0 ? t.bias[i] - e : e - t.bias[i], w.d, w.q, w.r);
        divide_floor(w.kind > 0 ? -t.ey[i] : t.ey[i], w.d, w.dq, w.dr);
    }
    return w;
}

// One interpolated value: floor((E0 c0 + E1 c1 + E2 c2 + round) / area) as
// M = N * m >> s with m = ceil(2^s / area), N the numerator; M is exact
// (modulo 2^64, its true value at inside pixels is below 2^57) and walked
// along rows at x0. Along a span the value is stepped in 8.24 fixed point.
struct ValueWalk {
    u64 m_row, m_dx, m_dy;
};

// The whole frame of the walk: the rows, their bounds and the five values.
struct TriangleWalk {
    EdgeWalk edge[3];
    ValueWalk value[5];
    int values;     // 3 for Gouraud colours, 2 more for texture coordinates
    int first;      // 0, or 3 when only the texture coordinates are walked
    u32 shift;      // s - 24
    s32 chunk;      // pixels stepped in fixed point before an exact restart
};

void value_setup(TriangleWalk& w, const Triangle& t, int c, u32 c0, u32 c1, u32 c2, bool rounded, u64 m, PrimSetup& p) {
    const s64 e[3] = {t.ex[0] * t.x0 + t.ey[0] * t.y0 + t.ec[0], t.ex[1] * t.x0 + t.ey[1] * t.y0 + t.ec[1],
                      t.ex[2] * t.x0 + t.ey[2] * t.y0 + t.ec[2]};
    const s64 n = e[0] * c0 + e[1] * c1 + e[2] * c2 + (rounded ? t.area / 2 : 0);
    const s64 dx = t.ex[0] * c0 + t.ex[1] * c1 + t.ex[2] * c2;
    const s64 dy = t.ey[0] * c0 + t.ey[1] * c1 + t.ey[2] * c2;
    w.value[c] = ValueWalk{u64(n) * m, u64(dx) * m, u64(dy) * m};
    p.step[c] = u32(ceil_div(dx * (s64(1) << 24), t.area));
}

template <bool Gouraud, bool Textured>
void triangle_rows(const Triangle& t, const GpuVertex* v[3], PrimSetup& p, TriangleSpanFn span) {
    TriangleWalk w{};
    for (int i = 0; i < 3; i++) w.edge[i] = edge_walk(t, i);
    // s = 10 + 2 * bits(area) keeps N * m >> s within a quarter step of N / area.
    const u32 s = std::max<u32>(24, 10 + 2 * u32(std::bit_width(u64(t.area))));
    const u64 m = ((u64(1) << s) + u64(t.area) - 1) / u64(t.area);
    w.shift = s - 24;
    // Within a chunk the fixed-point error stays below 1 / area: the start is
    // off by under a quarter, every step by under one unit of 2^-24.
    const s64 chunk = (s64(3) << 22) / t.area - 2;
    w.chunk = chunk >= 1024 ? 1024 : s32(chunk & ~7);
    if constexpr (Gouraud) {
        value_setup(w, t, 0, v[0]->r, v[1]->r, v[2]->r, true, m, p);
        value_setup(w, t, 1, v[0]->g, v[1]->g, v[2]->g, true, m, p);
        value_setup(w, t, 2, v[0]->b, v[1]->b, v[2]->b, true, m, p);
    }
    if constexpr (Textured) {
        value_setup(w, t, 3, v[0]->u, v[1]->u, v[2]->u, false, m, p);
        value_setup(w, t, 4, v[0]->v, v[1]->v, v[2]->v, false, m, p);
    }
    constexpr int first = Gouraud ? 0 : 3, last = Textured ? 5 : 3;
    const u64 round_up = (u64(1) << w.shift) - 1;
    const s64 width = t.x1 - t.x0;

    for (s32 y = t.y0; y <= t.y1; y++) {
        s64 kmin = 0, kmax = width;
        bool empty = false;
        for (EdgeWalk& e : w.edge) {
            if (e.kind > 0) kmin = std::max(kmin, e.q + (e.r != 0));
            else if (e.kind < 0) kmax = std::min(kmax, e.q);
            else empty |= e.e < e.bias;
            e.q += e.dq;
            e.r += e.dr;
            if (e.r >= e.d) {
                e.r -= e.d;
                e.q++;
            }
            e.e += e.de;
        }
        if (!empty && kmin <= kmax) {
            u64 at[5] = {};
            for (int c = first; c < last; c++) at[c] = w.value[c].m_row + u64(kmin) * w.value[c].m_dx;
            u16* row = gpu_vram + (u32(y) << 10) + t.x0;
            for (s64 k = kmin; k <= kmax; k += w.chunk) {
                u32 start[5] = {};
                for (int c = first; c < last; c++) {
                    start[c] = u32((at[c] + round_up) >> w.shift);
                    at[c] += u64(w.chunk) * w.value[c].m_dx;
                }
                span(row + k, s32(std::min<s64>(kmax - k + 1, w.chunk)), start, p);
            }
        }
        for (int c = first; c < last; c++) w.value[c].m_row += w.value[c].m_dy;
    }
}

void fill_span(u16* dst, s32 count, const u32*, const PrimSetup& p) {
    std::fill(dst, dst + count, u16(rgb15(p.r, p.g, p.b) | p.set_bits));
}

void triangle_draw(const Triangle& t, const GpuVertex* v[3], GpuPrimFlags f, const GpuTexture& tex) {
    const u32 depth = tex.depth > 2 ? 2 : tex.depth;
    bool raw = false;
    if (f.textured) raw = f.raw || (!f.gouraud && is_neutral(v[0]->r, v[0]->g, v[0]->b));
    PrimSetup p = prim_setup(tex, f.semi, v[0]->r, v[0]->g, v[0]->b);
    const int kind = f.textured ? int(depth) + 1 : 0;
    const bool in_order = f.textured && samples_drawn_area(tex, depth, t.x0, t.x1, t.y0, t.y1);
    TriangleSpanFn span = in_order ? ordered.triangle[kind][f.gouraud][raw] : kernels().triangle[kind][f.gouraud][raw];
    if (!f.gouraud && !f.textured && p.plain) span = fill_span;
    if (f.gouraud) {
        if (f.textured) triangle_rows<true, true>(t, v, p, span);
        else triangle_rows<true, false>(t, v, p, span);
    } else {
        if (f.textured) triangle_rows<false, true>(t, v, p, span);
        else triangle_rows<false, false>(t, v, p, span);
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
    triangle_draw(t, v, flags, tex);
}

void gpu_raster_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags,
                     const GpuTexture& tex) {
    if (w <= 0 || h <= 0) return;
    const GpuDrawState& d = gpu.draw;
    const s32 x0 = std::max(x, d.area_x1), x1 = std::min(x + w - 1, d.area_x2);
    const s32 y0 = std::max(y, d.area_y1), y1 = std::min(y + h - 1, d.area_y2);
    if (x0 > x1 || y0 > y1) return;
    const PrimSetup p = prim_setup(tex, flags.semi, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    if (!flags.textured && p.plain) {
        const u16 front = u16(rgb15(colour) | p.set_bits);
        for (s32 py = y0; py <= y1; py++) std::fill(gpu_vram + (u32(py) << 10) + x0, gpu_vram + (u32(py) << 10) + x1 + 1, front);
        return;
    }
    const u32 depth = tex.depth > 2 ? 2 : tex.depth;
    const int kind = flags.textured ? int(depth) + 1 : 0;
    const bool raw = flags.textured && (flags.raw || is_neutral(p.r, p.g, p.b));
    const bool in_order = flags.textured && samples_drawn_area(tex, depth, x0, x1, y0, y1);
    const RectSpanFn span = in_order ? ordered.rect[kind][raw] : kernels().rect[kind][raw];
    const s32 su = gpu.draw.flip_x ? -1 : 1, sv = gpu.draw.flip_y ? -1 : 1;
    const u32 u0 = u32(s32(u) + su * (x0 - x));
    for (s32 py = y0; py <= y1; py++)
        span(gpu_vram + (u32(py) << 10) + x0, x1 - x0 + 1, u0, su, u32(s32(v) + sv * (py - y)), p);
}

void gpu_draw_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi) {
    const s32 dx = x1 - x0, dy = y1 - y0;
    if (dx > 1023 || dx < -1023 || dy > 511 || dy < -511) return;
    gpu_sink.line(x0, y0, colour0, x1, y1, colour1, gouraud, semi);
}

void gpu_raster_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi) {
    const s32 dx = x1 - x0, dy = y1 - y0;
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
