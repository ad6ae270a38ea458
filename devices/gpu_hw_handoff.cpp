// The hand-off of polygons, rectangles and lines to a hardware renderer, with
// the precise positions, depth, text marks and widescreen narrowing the GPU
// knows of beyond the integer words it received.
#include "devices/gpu_hw_handoff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "devices/gpu_state.h"
#include "devices/gpu_widescreen.h"
#include "runtime/gte_shadow_lookup.h"
#include "runtime/render_hooks.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

namespace {

// The last ordering-table byte offset whose packets are depth tested: entries
// 1-4,091 of either table.
constexpr u32 depth_tested_ot_end = 16367;
// Records asked of the projected-vertex table for one vertex, and the serial
// distance within which a neighbour position's record is taken.
constexpr int candidates_max = 8;
constexpr s64 neighbour_serial_reach = 64;

struct CachedVertex {
    ProjectedVertex rec;
    u8 precise;
};
std::unordered_map<u64, CachedVertex> precise_cache;

u64 vertex_key(u32 raw) {
    return (u64(raw) << 32) | (u64(u32(gpu.draw.offset_x) & 0xFFFF) << 16) | u64(u32(gpu.draw.offset_y) & 0xFFFF);
}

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

void texture_dump(const HwPrim& p) {
    if (texdump_enabled)
        replacement_hooks.texdump_texture(p.page_x, u32(p.page_y), p.depth, p.clut_x, u32(p.clut_y), gpu_vram);
}

void texture_replace(HwPrim& p, float u0, float v0, float u1, float v1) {
    if (!settings.texreplace) return;
    const GpuDrawState& d = gpu.draw;
    const TextureWindow window{s32(d.window_mask_x), s32(d.window_mask_y), s32(d.window_offset_x),
                               s32(d.window_offset_y)};
    const s32 r =
        replacement_hooks.texrepl_update(p.page_x, p.page_y, p.depth, p.clut_x, p.clut_y, u0, v0, u1, v1, &window,
                                         gpu_vram);
    if (r != 0) p.hd = 1;
    if (r == 2) p.font = 1;
}

// A record of the projected-vertex table seen from the vertex it may belong to.
struct Candidate {
    ProjectedVertex rec;
    s32 dx, dy;  // the neighbour position it was found at, 0 for the vertex's own
};

// Up to 8 records at the raw position, or, when none is there, at the eight
// positions around it.
int find_candidates(u32 raw, Candidate* out) {
    static constexpr s32 around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    ProjectedVertex found[candidates_max];
    const u32 x = raw & 0x7FF, y = (raw >> 16) & 0x7FF;
    int n = projected_vertex_find(x | (y << 16), found, candidates_max);
    for (int i = 0; i < n; i++) out[i] = Candidate{found[i], 0, 0};
    if (n) return n;
    for (const auto& o : around) {
        if (n >= candidates_max) break;
        const u32 at = ((x + u32(o[0])) & 0x7FF) | (((y + u32(o[1])) & 0x7FF) << 16);
        const int k = projected_vertex_find(at, found, candidates_max - n);
        for (int i = 0; i < k; i++) out[n + i] = Candidate{found[i], o[0], o[1]};
        n += k;
    }
    return n;
}

s64 serial_distance(u32 a, u32 b) { return std::llabs(s64(a) - s64(b)); }

// Vertices without a shadow take the record of the GTE projection they most
// likely came from: the one nearest in projection order to the serial that
// best fits all vertices' records.
void candidate_search(int count, const u32* raw, ProjectedVertex* rec, u8* precise) {
    if (projected_vertex_counters.used == 0) return;  // nothing projected in this list
    Candidate cand[4][candidates_max];
    int n[4];
    bool any_exact = false;
    for (int k = 0; k < count; k++) {
        n[k] = find_candidates(raw[k], cand[k]);
        if (n[k] && cand[k][0].dx == 0 && cand[k][0].dy == 0) any_exact = true;
    }
    bool have_ref = false;
    u32 ref = 0;
    s64 best = 0;
    for (int k = 0; k < count; k++) {
        for (int i = 0; i < n[k]; i++) {
            const Candidate& c = cand[k][i];
            if (any_exact && (c.dx || c.dy)) continue;
            s64 cost = 0;
            for (int j = 0; j < count; j++) {
                if (!n[j]) continue;
                s64 nearest = serial_distance(cand[j][0].rec.sequence, c.rec.sequence);
                for (int m = 1; m < n[j]; m++)
                    nearest = std::min(nearest, serial_distance(cand[j][m].rec.sequence, c.rec.sequence));
                cost += nearest;
            }
            if (!have_ref || cost < best) {
                have_ref = true;
                best = cost;
                ref = c.rec.sequence;
            }
        }
    }
    if (!have_ref) return;
    for (int k = 0; k < count; k++) {
        if (precise[k] || !n[k]) continue;
        const Candidate* win = &cand[k][0];
        for (int i = 1; i < n[k]; i++)
            if (serial_distance(cand[k][i].rec.sequence, ref) < serial_distance(win->rec.sequence, ref))
                win = &cand[k][i];
        if ((win->dx || win->dy) && serial_distance(win->rec.sequence, ref) > neighbour_serial_reach) continue;
        rec[k] = ProjectedVertex{win->rec.x - float(win->dx), win->rec.y - float(win->dy), win->rec.w,
                               win->rec.sequence};
        precise[k] = 1;
    }
}

// Whether the integer corners of a triangle fit the console's limits.
bool fits(const GpuVertex& a, const GpuVertex& b, const GpuVertex& c) {
    return std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}) < 1024 &&
           std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}) <= 511;
}

}  // namespace

void gpu_hw_polygon(const GpuHwTarget& hw, const GpuHwPolygon& p) {
    const int n = p.count;
    const u32 packet = gpu_packet_tag;
    const float widescreen = settings_applied.aspect_factor;
    const GpuDrawState& d = gpu.draw;

    // Squeeze decision.
    s32 min_x = p.v[0].x, max_x = p.v[0].x;
    for (int k = 1; k < n; k++) {
        min_x = std::min(min_x, p.v[k].x);
        max_x = std::max(max_x, p.v[k].x);
    }
    const bool light = widescreen < 1.0f && packet != 0 && gpu_light_pass_packet(packet);
    float factor = 1.0f, centre = 0.0f;
    if (!light) factor = gpu_widescreen_centre(float(min_x), float(max_x), centre);

    // What it samples.
    HwPrim prim = prim_of(p.flags, p.tex);
    const bool text = packet != 0 && gpu_in_text_range(packet);
    prim.smooth = text && prim.textured && settings.font;
    u32 u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (prim.textured) {
        u0 = u1 = p.v[0].u;
        v0 = v1 = p.v[0].v;
        for (int k = 1; k < n; k++) {
            u0 = std::min(u0, p.v[k].u);
            u1 = std::max(u1, p.v[k].u);
            v0 = std::min(v0, p.v[k].v);
            v1 = std::max(v1, p.v[k].v);
        }
        if (prim.smooth) {
            u1 = std::max(u1, u0 + 1) - 1;
            v1 = std::max(v1, v0 + 1) - 1;
        }
        prim.box = u0 | (v0 << 8) | (u1 << 16) | (v1 << 24);
        texture_dump(prim);
    }

    HwTriVertex out[4];
    for (int k = 0; k < n; k++) {
        const GpuVertex& v = p.v[k];
        float x = float(v.x);
        if (factor != 1.0f) x = (x - centre) * factor + centre;
        out[k] = HwTriVertex{x, float(v.y), s32(v.r), s32(v.g), s32(v.b), float(v.u), float(v.v), 1.0f, 0.0f, {}};
        if (prim.textured) shadow_uv_lookup(p.texcoord_tag[k], p.texcoord[k], &out[k].u, &out[k].v);
    }

    // Turned text.
    const TextTransform* turn = packet != 0 ? gpu_text_transform(packet) : nullptr;
    if (turn) {
        const float k_x = 0.625f / widescreen;
        float ox = float(d.offset_x) + turn->origin_x;
        if (factor != 1.0f) ox = (ox - centre) * factor + centre;
        const float oy = float(d.offset_y) + turn->origin_y;
        const float c = std::cos(turn->angle), s = std::sin(turn->angle);
        for (int k = 0; k < n; k++) {
            const float X = (out[k].x - ox) * k_x, Y = out[k].y - oy;
            out[k].x = (X * c - Y * s) / k_x + ox;
            out[k].y = X * s + Y * c + oy;
        }
    }

    ProjectedVertex rec[4] = {};
    u8 precise[4] = {};
    bool complete = false;
    if (text || turn || factor != 1.0f) {
        if (light) {
            float xs[4], ys[4];
            for (int k = 0; k < n; k++) {
                xs[k] = out[k].x;
                ys[k] = out[k].y;
            }
            gpu_squeeze_cache_apply(xs, ys, p.position, precise, n);
            for (int k = 0; k < n; k++) out[k].x = xs[k];
        }
    } else {
        bool missed = false;
        for (int k = 0; k < n; k++) {
            precise[k] = shadow_vertex_lookup(p.position_tag[k], p.position[k], &rec[k]);
            missed |= !precise[k];
        }
        if (missed && !light) candidate_search(n, p.position, rec, precise);
        if (!prim.textured && !light) {
            for (int k = 0; k < n; k++) {
                auto [it, fresh] = precise_cache.try_emplace(vertex_key(p.position[k]), CachedVertex{rec[k], precise[k]});
                if (!fresh) {
                    rec[k] = it->second.rec;
                    precise[k] = it->second.precise;
                }
            }
        }
        complete = true;
        float deepest = 0.0f;
        for (int k = 0; k < n; k++) {
            complete &= precise[k] != 0;
            if (!precise[k]) continue;
            out[k].x = rec[k].x + float(d.offset_x);
            out[k].y = rec[k].y + float(d.offset_y);
            deepest = std::max(deepest, rec[k].w);
        }
        if (complete && deepest > 0.0f)
            for (int k = 0; k < n; k++) out[k].w = rec[k].w / deepest;
        if (vertex_cache_enabled) {
            for (int k = 0; k < n; k++) {
                float px, py, pw;
                if (!precise[k] || !render_hooks.vertex_lookup(rec[k].x, rec[k].y, rec[k].w, &px, &py, &pw)) continue;
                out[k].motion.dx = px - rec[k].x;
                out[k].motion.dy = py - rec[k].y;
                if (complete && rec[k].w != 0.0f) out[k].motion.w_ratio = pw / rec[k].w;
            }
        }
        if (light && !complete) {
            float xs[4], ys[4];
            for (int k = 0; k < n; k++) {
                xs[k] = out[k].x;
                ys[k] = out[k].y;
            }
            gpu_squeeze_cache_apply(xs, ys, p.position, precise, n);
            for (int k = 0; k < n; k++) out[k].x = xs[k];
        }
    }

    if (prim.textured) texture_replace(prim, float(u0), float(v0), float(u1), float(v1));

    // Depth test.
    bool depth = factor == 1.0f && !light && complete && gpu_ot_position != 0 &&
                 gpu_ot_position <= depth_tested_ot_end && hw.has_depth();
    for (int k = 0; k < n && depth; k++) depth = rec[k].w > 0.0f;
    if (depth) {
        prim.ztest = prim.semi ? 2 : 1;
        const float scale = prim.semi ? 0.99f : 1.0f;
        for (int k = 0; k < n; k++) out[k].z = rec[k].w * scale;
    }

    // A corner whose precise position is not a finite number drops its triangles.
    bool finite[4];
    for (int k = 0; k < n; k++) finite[k] = std::isfinite(out[k].x) && std::isfinite(out[k].y);
    auto draw = [&](int a, int b, int c) {
        if (!finite[a] || !finite[b] || !finite[c]) return;
        if (!complete && !fits(p.v[a], p.v[b], p.v[c])) return;
        hw.triangle(out[a], out[b], out[c], prim, draw_state_record());
    };
    draw(0, 1, 2);
    if (n == 4) draw(1, 2, 3);
}

void gpu_hw_rect(const GpuHwTarget& hw, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags,
                 const GpuTexture& tex) {
    float centre = 0.0f;
    const float factor = gpu_widescreen_centre(float(x), float(x + w), centre);
    HwPrim prim = prim_of(flags, tex);
    const u32 packet = gpu_packet_tag;
    prim.smooth = packet != 0 && gpu_in_text_range(packet) && prim.textured && settings.font;
    const bool flip_x = gpu.draw.flip_x, flip_y = gpu.draw.flip_y;
    const s32 left = flip_x ? s32(u) - w + 1 : s32(u), top = flip_y ? s32(v) - h + 1 : s32(v);
    if (prim.textured) {
        if (left < 0 || top < 0 || left + w > 256 || top + h > 256) prim.box = 0xFFFF0000u;
        else
            prim.box = u32(left) | (u32(top) << 8) | (u32(std::max(left + w - 1, left)) << 16) |
                       (u32(std::max(top + h - 1, top)) << 24);
        texture_dump(prim);
        if (w != 0 && h != 0) texture_replace(prim, float(left), float(top), float(left + w), float(top + h));
    }
    if (w == 0 || h == 0 || factor == 1.0f) {
        hw.rect(x, y, w, h, s32(u), s32(v), flip_x, flip_y, colour, prim, draw_state_record());
        return;
    }
    const float x0 = (float(x) - centre) * factor + centre, x1 = (float(x + w) - centre) * factor + centre;
    const float fu = float(u), fv = float(v);
    const float u_end = flip_x ? fu - float(w) : fu + float(w), v_end = flip_y ? fv - float(h) : fv + float(h);
    const s32 r = s32(colour & 0xFF), g = s32((colour >> 8) & 0xFF), b = s32((colour >> 16) & 0xFF);
    const float top_y = float(y), bottom_y = float(y + h);
    const HwTriVertex c0{x0, top_y, r, g, b, fu, fv, 1.0f, 0.0f, {}};
    const HwTriVertex c1{x1, top_y, r, g, b, u_end, fv, 1.0f, 0.0f, {}};
    const HwTriVertex c2{x0, bottom_y, r, g, b, fu, v_end, 1.0f, 0.0f, {}};
    const HwTriVertex c3{x1, bottom_y, r, g, b, u_end, v_end, 1.0f, 0.0f, {}};
    const DrawStateRecord ds = draw_state_record();
    hw.triangle(c0, c1, c2, prim, ds);
    hw.triangle(c1, c2, c3, prim, ds);
}

void gpu_hw_line(const GpuHwTarget& hw, const s32 xy[4], u32 colour0, u32 colour1, const u32 position[2],
                 const u32 position_tag[2], bool gouraud, bool semi) {
    ProjectedVertex a, b;
    if (shadow_vertex_lookup(position_tag[0], position[0], &a) &&
        shadow_vertex_lookup(position_tag[1], position[1], &b)) {
        HwPrim prim{};
        prim.semi = semi;
        prim.blend = s32(gpu.draw.semi_mode);
        const float ox = float(gpu.draw.offset_x), oy = float(gpu.draw.offset_y);
        const float x0 = a.x + ox, y0 = a.y + oy, x1 = b.x + ox, y1 = b.y + oy;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
        const s32 dx = xy[2] - xy[0], dy = xy[3] - xy[1];
        if (dx > 1023 || dx < -1023 || dy > 511 || dy < -511) return;
        hw.line(x0, y0, colour0, x1, y1, colour1, gouraud, prim, draw_state_record());
        return;
    }
    gpu_hw_segment(hw, xy[0], xy[1], colour0, xy[2], xy[3], colour1, gouraud, semi);
}

void gpu_hw_segment(const GpuHwTarget& hw, s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud,
                    bool semi) {
    const s32 dx = x1 - x0, dy = y1 - y0;
    if (dx > 1023 || dx < -1023 || dy > 511 || dy < -511) return;
    float fx0 = float(x0), fx1 = float(x1);
    if (settings_applied.aspect_factor != 1.0f && !gpu_light_pass_packet(gpu_packet_tag)) {
        float centre = 0.0f;
        const float factor = gpu_widescreen_centre(float(std::min(x0, x1)), float(std::max(x0, x1)), centre);
        if (factor != 1.0f) {
            fx0 = (fx0 - centre) * factor + centre;
            fx1 = (fx1 - centre) * factor + centre;
        }
    }
    HwPrim prim{};
    prim.semi = semi;
    prim.blend = s32(gpu.draw.semi_mode);
    hw.line(fx0, float(y0), colour0, fx1, float(y1), colour1, gouraud, prim, draw_state_record());
}

void gpu_precise_cache_clear() { precise_cache.clear(); }
size_t gpu_precise_cache_size() { return precise_cache.size(); }
