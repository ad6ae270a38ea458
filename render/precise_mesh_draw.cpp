#include "render/precise_mesh_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/hw_renderer.h"
#include "render/precise_frame.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"
#include "runtime/gte.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/mesh_draw_params.h"
#include "runtime/settings.h"

namespace {

constexpr u32 cmd_dpcs = 0x780010;
constexpr u32 cmd_dcpl = 0x680029;
constexpr u32 cmd_dpct = 0xF8002A;
constexpr u32 deferred_routine_word = 0x80082fac;  // what the routine leaves in its scratchpad word
constexpr u32 smallest_packet = 20;                // a flat triangle with its tag
constexpr int max_clipped = 8;

struct DeferredFace {
    MeshFaceHeader face;
    MeshVertex v[max_clipped];
    u32 count;
};

// Kept between calls so that the list is not allocated again each time.
std::vector<DeferredFace> deferred;

u32 mesh_read_word(CpuContext* ctx, u32 addr) { return game_read32(ctx, addr); }

void mesh_load_light(CpuContext* ctx, u32 addr) {
    const u32 w = mesh_read_word(ctx, addr);
    gte_mtc2(ctx, 9, u32(s32(s16(w))));
    gte_mtc2(ctx, 10, u32(s32(s16(w >> 16))));
    gte_mtc2(ctx, 11, mesh_read_word(ctx, addr + 4));
}

void mesh_load_fixed_light(CpuContext* ctx) {
    gte_mtc2(ctx, 9, mesh_read_word(ctx, mesh_params::light_r));
    gte_mtc2(ctx, 10, mesh_read_word(ctx, mesh_params::light_g));
    gte_mtc2(ctx, 11, mesh_read_word(ctx, mesh_params::light_b));
}

u32 mesh_palette_colour(CpuContext* ctx, u32 table, u32 colour_word, u32 k) {
    return mesh_read_word(ctx, table + 4 * ((colour_word >> (8 * k)) & 0xFF));
}

const VertexShadow* shadow_of(u32 addr) {
    if (is_ram_address(addr)) return &ram_word_shadow(addr);
    if (is_scratch_address(addr)) return &scratch_word_shadow(addr);
    return nullptr;
}

void store(CpuContext* ctx, u32 addr, u32 word) { game_write32(ctx, addr, word); }

void store_shadowed(CpuContext* ctx, u32 addr, u32 word, const VertexShadow& s) {
    game_write32(ctx, addr, word);
    if (is_ram_address(addr)) ram_word_shadow(addr) = s;
}

s32 round_clamp(float v, s32 lo, s32 hi) {
    if (!std::isfinite(v)) return v > 0 ? hi : lo;
    const double r = std::round(double(v));
    return r < lo ? lo : r > hi ? hi : s32(r);
}

void project(const MeshEmitState& st, MeshVertex& m) {
    if (m.depth < st.near) m.depth = st.near;
    m.screen_x = st.h * st.xs * m.view_x / m.depth + st.ofs_x;
    m.screen_y = st.h * m.view_y / m.depth + st.ofs_y;
    m.precise = 1;
}

u8 lerp_byte(u32 a, u32 b, float t) {
    const float r = std::round(float(a) + (float(b) - float(a)) * t);
    return u8(r < 0.0f ? 0 : r > 255.0f ? 255 : r);
}

s64 cross_int(const s32 x[3], const s32 y[3]) {
    return s64(x[0]) * (y[1] - y[2]) + s64(x[1]) * (y[2] - y[0]) + s64(x[2]) * (y[0] - y[1]);
}

float cross_exact(const MeshVertex* a, const MeshVertex* b, const MeshVertex* c) {
    return a->screen_x * (b->screen_y - c->screen_y) + b->screen_x * (c->screen_y - a->screen_y) +
           c->screen_x * (a->screen_y - b->screen_y);
}

// The two-dimensional facing measure of three vertices, with the exact override.
s64 facing(const s32* sx, const s32* sy, const MeshVertex* v, const int idx[3]) {
    const s32 x[3] = {sx[idx[0]], sx[idx[1]], sx[idx[2]]};
    const s32 y[3] = {sy[idx[0]], sy[idx[1]], sy[idx[2]]};
    s64 c = cross_int(x, y);
    if (v[idx[0]].precise && v[idx[1]].precise && v[idx[2]].precise) {
        const float f = cross_exact(&v[idx[0]], &v[idx[1]], &v[idx[2]]);
        if (f > 0.5f && c < 1) c = 1;
        else if (f < -0.5f && c >= 0) c = -1;
    }
    return c;
}

struct Words {
    u32 vertex_table, colour_table, ot;
    s32 plane_a, plane_b, plane_c, plane_e;
    u32 or_mask, and_mask;
    s32 fog_start, fog_shift;
    u32 clut_or, tpage_or;
    u32 bias_2000, bias_4000;
};

Words read_words(CpuContext* ctx) {
    Words w{};
    w.vertex_table = mesh_read_word(ctx, mesh_vertex_table_word);
    w.colour_table = mesh_read_word(ctx, mesh_colour_table_word);
    w.ot = mesh_read_word(ctx, mesh_ot_word);
    const u32 ab = mesh_read_word(ctx, mesh_plane_ab_word), ce = mesh_read_word(ctx, mesh_plane_ce_word);
    w.plane_a = s16(ab);
    w.plane_b = s16(ab >> 16);
    w.plane_c = s16(ce);
    w.plane_e = s16(ce >> 16);
    const u32 masks = mesh_read_word(ctx, mesh_params::draw_flags);
    w.or_mask = masks & 0xFFFF;
    w.and_mask = u32(s32(masks) >> 16);
    w.fog_start = s32(mesh_read_word(ctx, mesh_params::fog_start));
    w.fog_shift = s32(mesh_read_word(ctx, mesh_params::fog_shift));
    w.clut_or = mesh_read_word(ctx, mesh_params::clut_or);
    w.tpage_or = mesh_read_word(ctx, mesh_params::tpage_or);
    w.bias_2000 = mesh_read_word(ctx, mesh_params::bias_2000);
    w.bias_4000 = mesh_read_word(ctx, mesh_params::bias_4000);
    return w;
}

void set_aside(MeshEmitState& st, const MeshFaceHeader& face, const MeshVertex* v, int count) {
    // Each deferred face writes at least one flat triangle: keep no more than
    // the room left in the primitive area can take.
    const u32 room = st.limit > st.pointer ? st.limit - st.pointer : 0;
    if (u64(deferred.size() + 1) * smallest_packet > room) return;
    DeferredFace d{};
    d.face = face;
    d.count = u32(count);
    for (int k = 0; k < count; k++) {
        d.v[k] = v[k];
        if (!d.v[k].precise && d.v[k].depth >= st.near) project(st, d.v[k]);
    }
    deferred.push_back(d);
}

// One face; sets the stop flag when the primitive buffer is full.
void draw_face(MeshEmitState& st, const Words& w, u32 f, u32 flags) {
    CpuContext* ctx = st.ctx;
    const u32 o01 = mesh_read_word(ctx, f + 4), o23 = mesh_read_word(ctx, f + 8);
    const u32 offs[4] = {o01 & 0xFFFF, o01 >> 16, o23 & 0xFFFF, o23 >> 16};
    MeshVertex v[4];
    s32 sx[4], sy[4], vx[4], vy[4], vz[4];
    u32 vflags_and = 0xFFFF;
    u32 vflags[4];
    for (int k = 0; k < 4; k++) {
        const u32 a = w.vertex_table + offs[k];
        const u32 sw = mesh_read_word(ctx, a), cw = mesh_read_word(ctx, a + 4);
        const u32 vw = mesh_read_word(ctx, a + mesh_view_companion);
        sx[k] = s16(sw);
        sy[k] = s16(sw >> 16);
        vx[k] = s16(vw);
        vy[k] = s16(vw >> 16);
        vz[k] = s16(cw);
        vflags[k] = cw >> 16;
        vflags_and &= vflags[k];
        MeshVertex& m = v[k];
        m = MeshVertex{float(vx[k]), float(vy[k]), float(vz[k]), float(sx[k]), float(sy[k]), 0, 0.0f, 0.0f, 0};
        const VertexShadow* s = shadow_of(a);
        if (s && s->w > 0.0f && s->raw == sw) {
            m.depth = s->w;
            m.screen_x = s->x;
            m.screen_y = s->y;
            m.precise = 1;
            m.view_x = s->w * (s->x - st.ofs_x) / (st.h * st.xs);
            m.view_y = s->w * (s->y - st.ofs_y) / st.h;
        }
    }

    // Culling.
    const u32 c = vflags_and ^ 0xFF00;
    if (c & 0x20FF) return;
    const bool near_cut = (c & 0x5000) != 0;
    if (near_cut) {
        if (!(flags & 0x1000)) return;
        const s64 x0 = vx[0], y0 = vy[0], z0 = vz[0], x1 = vx[1], y1 = vy[1], z1 = vz[1];
        const s64 t = (x0 * y1 - x1 * y0) * vz[2] + (y0 * z1 - y1 * z0) * vx[2] + (z0 * x1 - z1 * x0) * vy[2];
        if (t < 0) return;
    } else {
        const int first[3] = {0, 1, 2}, second[3] = {1, 2, 3};
        if (facing(sx, sy, v, first) < 1 && facing(sx, sy, v, second) >= 0) return;
    }

    if (st.limit <= st.pointer) {
        st.stop = 1;
        return;
    }

    // Clip-plane distances.
    const bool tri = (flags & 0x10) != 0;
    const int n = tri ? 3 : 4;
    float dist[4];
    bool behind = false;
    for (int k = 0; k < n; k++) {
        const float d = (float(w.plane_a) * v[k].view_x + float(w.plane_b) * v[k].view_y + float(w.plane_c) * v[k].depth) *
                            0x1p-12f +
                        float(w.plane_e);
        if (vflags[k] & 0x80) {
            behind = true;
            dist[k] = d <= -0.001f ? d : -0.001f;
        } else {
            dist[k] = d >= 0.001f ? d : 0.001f;
        }
    }

    // Depth for fog and ordering.
    const int ring_quad[4] = {0, 1, 3, 2}, ring_tri[3] = {0, 1, 2};
    const int* ring = tri ? ring_tri : ring_quad;
    MeshFaceHeader face{};
    face.flags = flags;
    face.face = f;
    MeshVertex ringv[4];
    float ringd[4];
    for (int k = 0; k < n; k++) ringv[k] = v[ring[k]], ringd[k] = dist[ring[k]];
    s32 depth = 0;
    if (!behind) {
        depth = std::max(std::max(vz[0], vz[1]), std::max(vz[2], vz[3]));
    } else {
        MeshVertex cut[max_clipped];
        const int left = mesh_clip_polygon(face, ringv, ringd, n, cut);
        if (left < 3) return;
        float most = 0.0f;
        for (int k = 0; k < left; k++)
            if (cut[k].depth > most) most = cut[k].depth;
        depth = most < 2147483520.0f ? s32(most) : 0x7FFFFFFF;
    }

    // Fog.
    s32 ir0 = 0;
    if (depth > w.fog_start) {
        const u32 over = u32(depth - w.fog_start);
        const u32 shifted = w.fog_shift >= 0 ? (w.fog_shift < 32 ? over << w.fog_shift : 0)
                                             : (-s64(w.fog_shift) < 32 ? over >> -w.fog_shift : 0);
        ir0 = s16(shifted);
    }
    gte_mtc2(ctx, 8, u32(ir0));

    // Colours.
    const u32 t = flags & 0xC;
    const u32 colour = mesh_read_word(ctx, f + 12);
    const u32 face_light = mesh_read_word(ctx, f + 16);
    auto load_light = [&](int k) {
        if (t == 0xC) mesh_load_light(ctx, mesh_light_table + offs[k]);
        else if (t == 0x4) mesh_load_light(ctx, mesh_light_table + face_light);
        else mesh_load_fixed_light(ctx);
    };
    if (!(flags & 0x800)) {
        gte_mtc2(ctx, 6, colour);
        if (t == 0) {
            gte_execute(ctx, cmd_dpcs);
            const u32 rgb = gte_mfc2(ctx, 22);
            for (int k = 0; k < n; k++) v[k].colour = rgb;
        } else if (t == 0xC) {
            for (int k = 0; k < n; k++) {
                load_light(k);
                gte_execute(ctx, cmd_dcpl);
                v[k].colour = gte_mfc2(ctx, 22);
            }
        } else {
            load_light(0);
            gte_execute(ctx, cmd_dcpl);
            const u32 rgb = gte_mfc2(ctx, 22);
            for (int k = 0; k < n; k++) v[k].colour = rgb;
        }
    } else if (t == 0) {
        if (!tri) {
            gte_mtc2(ctx, 6, mesh_palette_colour(ctx, w.colour_table, colour, 0));
            gte_execute(ctx, cmd_dpcs);
            v[0].colour = gte_mfc2(ctx, 22);
            for (u32 k = 0; k < 3; k++) gte_mtc2(ctx, 20 + k, mesh_palette_colour(ctx, w.colour_table, colour, k + 1));
            gte_execute(ctx, cmd_dpct);
            for (u32 k = 0; k < 3; k++) v[k + 1].colour = gte_mfc2(ctx, 20 + k);
        } else {
            for (u32 k = 0; k < 3; k++) gte_mtc2(ctx, 20 + k, mesh_palette_colour(ctx, w.colour_table, colour, k));
            gte_execute(ctx, cmd_dpct);
            for (u32 k = 0; k < 3; k++) v[k].colour = gte_mfc2(ctx, 20 + k);
        }
    } else {
        for (int k = 0; k < n; k++) {
            gte_mtc2(ctx, 6, mesh_palette_colour(ctx, w.colour_table, colour, u32(k)));
            load_light(k);
            gte_execute(ctx, cmd_dcpl);
            v[k].colour = gte_mfc2(ctx, 22);
        }
    }
    face.gouraud = (flags & 0x800) || t == 0xC;

    // Texture.
    u32 tw[3] = {0, 0, 0};
    if (flags & 0x1) {
        face.textured = 1;
        for (u32 k = 0; k < 3; k++) tw[k] = mesh_read_word(ctx, f + 20 + 4 * k);
    } else if ((flags & 0x802) == 0x2 && t != 0xC) {
        face.textured = 1;
        auto pair = [&](int k) { return mesh_read_word(ctx, mesh_light_table + offs[k] + 4); };
        tw[2] = pair(2) | (tri ? 0 : pair(3) << 16);
        tw[0] = w.clut_or | pair(0);
        tw[1] = w.tpage_or | pair(1);
    }
    if (face.textured) {
        const u32 uv[4] = {tw[0] & 0xFFFF, tw[1] & 0xFFFF, tw[2] & 0xFFFF, tw[2] >> 16};
        for (int k = 0; k < 4; k++) {
            v[k].u = float(uv[k] & 0xFF);
            v[k].v = float((uv[k] >> 8) & 0xFF);
        }
        face.clut = tw[0] & 0xFFFF0000;
        face.tpage = (tw[1] & 0xFFFF0000) | ((flags & 0x180) << 14);
    }

    // Header and ordering depth.
    face.command = 0x20 + (face.gouraud ? 0x10 : 0) + (face.textured ? 0x04 : 0);
    u32 order = u32(depth);
    if (flags & 0x2000) order += w.bias_2000;
    else if (flags & 0x4000) order += w.bias_4000;
    if (order > 0x3FFE) order = 0x3FFF;
    face.ot_offset = order & 0x3FFC;

    // Emission.
    if (behind) {
        for (int k = 0; k < n; k++) ringv[k] = v[ring[k]];
        MeshVertex cut[max_clipped];
        const int left = mesh_clip_polygon(face, ringv, ringd, n, cut);
        set_aside(st, face, cut, left);
    } else if (near_cut) {
        for (int k = 0; k < n; k++) ringv[k] = v[ring[k]];
        mesh_emit_near_clipped(st, face, ringv, n);
    } else {
        mesh_emit_polygon(st, face, v, n);
    }
}

}  // namespace

int mesh_clip_polygon(const MeshFaceHeader& face, const MeshVertex* in, const float* dist, int count, MeshVertex* out) {
    int m = 0;
    for (int i = 0; i < count; i++) {
        const int j = i + 1 == count ? 0 : i + 1;
        const float di = dist[i], dj = dist[j];
        const bool in_i = di >= 0.0f, in_j = dj >= 0.0f;  // a NaN counts as negative
        if (in_i) out[m++] = in[i];
        if (in_i == in_j) continue;
        const float t = di / (di - dj);
        const MeshVertex& a = in[i];
        const MeshVertex& b = in[j];
        MeshVertex r{};
        r.view_x = a.view_x + (b.view_x - a.view_x) * t;
        r.view_y = a.view_y + (b.view_y - a.view_y) * t;
        r.depth = a.depth + (b.depth - a.depth) * t;
        r.u = a.u + (b.u - a.u) * t;
        r.v = a.v + (b.v - a.v) * t;
        r.precise = 0;
        if (face.gouraud) {
            r.colour = (a.colour & 0xFF000000) | u32(lerp_byte(a.colour & 0xFF, b.colour & 0xFF, t)) |
                       u32(lerp_byte((a.colour >> 8) & 0xFF, (b.colour >> 8) & 0xFF, t)) << 8 |
                       u32(lerp_byte((a.colour >> 16) & 0xFF, (b.colour >> 16) & 0xFF, t)) << 16;
        } else {
            r.colour = a.colour;
        }
        out[m++] = r;
    }
    return m;
}

void mesh_emit_near_clipped(MeshEmitState& st, const MeshFaceHeader& face, const MeshVertex* v, int count) {
    float dist[max_clipped];
    for (int k = 0; k < count; k++) dist[k] = v[k].depth - st.near;
    MeshVertex cut[2 * max_clipped];
    const int left = mesh_clip_polygon(face, v, dist, count, cut);
    if (left == 0) return;
    for (int k = 0; k < left; k++)
        if (!cut[k].precise) project(st, cut[k]);
    if (left < 3) return;
    for (int k = 1; k + 1 < left && !st.stop; k++) {
        const MeshVertex tri[3] = {cut[0], cut[k], cut[k + 1]};
        mesh_emit_polygon(st, face, tri, 3);
    }
}

void mesh_emit_polygon(MeshEmitState& st, const MeshFaceHeader& face, const MeshVertex* v, int count) {
    CpuContext* ctx = st.ctx;
    const u32 p = st.pointer;
    if (!(p < st.limit)) {
        st.stop = 1;
        return;
    }
    const u32 quad = count == 4 ? 0x08000000 : 0;
    u32 a = p + 4;
    store(ctx, a, (face.command << 24) | quad | v[0].colour | ((face.flags & 0x40) << 19));
    a += 4;
    for (int i = 0; i < count; i++) {
        if (face.gouraud && i >= 1) store(ctx, a, v[i].colour), a += 4;
        const u32 word = (u32(round_clamp(v[i].screen_x, -1024, 1023)) & 0xFFFF) |
                         (u32(round_clamp(v[i].screen_y, -1024, 1023)) << 16);
        const bool exact = v[i].precise && v[i].depth > 0.0f;
        store_shadowed(ctx, a, word, exact ? VertexShadow{word, v[i].screen_x, v[i].screen_y, v[i].depth} : VertexShadow{});
        a += 4;
        if (face.textured) {
            const u32 uv = u32(round_clamp(v[i].u, 0, 255)) | u32(round_clamp(v[i].v, 0, 255)) << 8;
            const u32 tex = uv | (i == 0 ? face.clut : i == 1 ? face.tpage : 0);
            store_shadowed(ctx, a, tex, VertexShadow{tex, v[i].u, v[i].v, -1.0f});
            a += 4;
        }
    }
    const u32 b = 1 + u32(count) * (1 + face.textured) + (face.gouraud ? u32(count) - 1 : 0);
    const u32 ot_entry = st.ot + face.ot_offset;
    const u32 e = mesh_read_word(ctx, ot_entry) & 0xFFFFFF;
    if (face.flags & 0x20) {
        store(ctx, a, 0);
        store(ctx, a + 4, 0xE2000000);
        store(ctx, a + 8, 0);
        store(ctx, p, ((b + 3) << 24) | e);
        const u32 q = p + (b + 4) * 4;
        store(ctx, q, 0x02000000 | p);
        store(ctx, q + 4, mesh_read_word(ctx, face.face + 32));
        store(ctx, q + 8, 0);
        store(ctx, ot_entry, q);
        st.pointer = (q + 12) & 0xFFFFFF;
        return;
    }
    store(ctx, p, (b << 24) | e);
    store(ctx, ot_entry, p);
    st.pointer = (p + (b + 1) * 4) & 0xFFFFFF;
    if ((face.flags & 0x41) == 0x40) {
        const u32 m = st.pointer;
        store(ctx, m, 0x01000000 | p);
        store(ctx, m + 4, 0xE1000200 | ((face.flags >> 2) & 0x60));
        store(ctx, ot_entry, m);
        st.pointer = (m + 8) & 0xFFFFFF;
    }
}

int precise_mesh_draw_hook(CpuContext* ctx) {
    if (!hw_renderer_active()) return 0;
    precise_frame_capture(ctx);
    const u32 count = ctx->r[6];
    if (count == 0) return 1;

    MeshEmitState st{};
    st.ctx = ctx;
    st.pointer = mesh_read_word(ctx, primitive_pointer_word) & 0xFFFFFF;
    // The pointer has 24 bits: a limit above them (a damaged state) would let
    // it wrap into low memory.
    const u32 limit = std::min(mesh_read_word(ctx, mesh_prim_limit_word), 0x1000000u);
    st.limit = limit > 100 ? limit - 100 : 0;
    st.ofs_x = float(s32(gte_cfc2(ctx, 24))) * 0x1p-16f;
    st.ofs_y = float(s32(gte_cfc2(ctx, 25))) * 0x1p-16f;
    st.h = float(gte_cfc2(ctx, 26) & 0xFFFF);
    st.xs = settings_applied.aspect_factor;
    const float near = float(s16(mesh_read_word(ctx, mesh_read_word(ctx, mesh_view_word) + 8)));
    st.near = near > 1.0f ? near : 1.0f;

    for (u32 r = 5; r <= 7; r++) gte_ctc2(ctx, r, 0);
    gte_ctc2(ctx, 28, 0x10000000);
    gte_ctc2(ctx, 27, 0);
    store(ctx, mesh_params::deferred_write, deferred_routine_word);
    store(ctx, mesh_params::deferred_count, 0);
    const Words w = read_words(ctx);
    st.ot = w.ot;

    deferred.clear();
    u32 f = ctx->r[4];
    for (u32 i = 0; i < count && !st.stop; i++) {
        const u32 header = mesh_read_word(ctx, f) & w.and_mask;
        const u32 size = header >> 16;
        const u32 flags = (header & 0xFFFF) | w.or_mask;
        const u32 before = st.pointer;
        const size_t held = deferred.size();
        if (flags & 0xC0) draw_face(st, w, f, flags);
        // A face record of size 0 is the same face again: once it changed
        // nothing, the rest of the count would change nothing either.
        if (size == 0 && st.pointer == before && deferred.size() == held) break;
        f += size;
    }
    for (const DeferredFace& d : deferred) {
        if (st.stop) break;
        mesh_emit_near_clipped(st, d.face, d.v, int(d.count));
    }
    store(ctx, primitive_pointer_word, st.pointer);
    ctx->r[2] = st.pointer;
    return 1;
}
