#include "runtime/gte_precise.h"

#include <cmath>
#include <cstdlib>

#include "runtime/gte_capture.h"
#include "runtime/gte_registers.h"
#include "runtime/gte_tables.h"
#include "runtime/render_hooks.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"

GtePrecise gte_precise{1, 0};

namespace {

struct Vertex {
    s16 x, y, z;
};

Vertex vertex_register(const CpuContext* ctx, int n) {
    u32 xy = ctx->gte_data[2 * n];
    return Vertex{s16(xy), s16(xy >> 16), s16(ctx->gte_data[2 * n + 1])};
}

// When the game built the rotation matrix from vectors that the GTE projected
// earlier (all columns found in the vector table, recorded close together),
// the product with the unrounded columns replaces the rounded one, provided
// the two agree.
bool reconstruct(const CpuContext* ctx, Vertex v, double& xs, double& ys, double& zs) {
    const PreciseVectorEntry* col[3];
    for (u32 k = 0; k < 3; k++) {
        u64 key = precise_vector_key(gte_matrix_element(ctx, gte_rt, k), gte_matrix_element(ctx, gte_rt, 3 + k),
                                     gte_matrix_element(ctx, gte_rt, 6 + k));
        col[k] = precise_vector_find(key);
        if (!col[k]) return false;
    }
    for (int k = 1; k < 3; k++)
        if (std::llabs(s64(col[k]->sequence) - s64(col[0]->sequence)) > 4095) return false;
    double s = std::abs(v.x) + std::abs(v.y) + std::abs(v.z);
    if (s > 12288) return false;
    double x = col[0]->x * v.x + col[1]->x * v.y + col[2]->x * v.z;
    double y = col[0]->y * v.x + col[1]->y * v.y + col[2]->y * v.z;
    double z = col[0]->z * v.x + col[1]->z * v.y + col[2]->z * v.z;
    double limit = s + 4096;
    if (std::fabs(x - xs) > limit || std::fabs(y - ys) > limit || std::fabs(z - zs) > limit) return false;
    xs = x;
    ys = y;
    zs = z;
    return true;
}

bool axis_agrees(double p, s32 integer, double tolerance) {
    return std::fabs(p - integer) < tolerance || (integer == 0x3FF && p > 1022.0) ||
           (integer == -0x400 && p < -1023.0);
}

// The precise screen position and depth of the vertex, or w = 0 when it lies
// too close to the eye or disagrees with the integer one.
void project(CpuContext* ctx, int n, bool sf, const s64 sum[3], s32 sx, s32 sy, float& x, float& y, float& w) {
    const u32* d = ctx->gte_data;
    const u32* c = ctx->gte_ctrl;
    double xs = double(sum[0]), ys = double(sum[1]), zs = double(sum[2]);
    bool reconstructed = false;
    if (sf && c[gte_trx] == 0 && c[gte_try] == 0 && c[gte_trz] == 0)
        reconstructed = reconstruct(ctx, vertex_register(ctx, n), xs, ys, zs);
    s16 ir1 = s16(d[gte_ir1]), ir2 = s16(d[gte_ir2]);
    if (sf) precise_vector_record(precise_vector_key(ir1, ir2, s16(d[gte_ir3])), xs / 4096, ys / 4096, zs / 4096);
    if (zs < 4096.0) return;
    double h = u16(c[gte_h]);
    double scale = settings_applied.aspect_factor;
    double px = xs * h / zs * scale + s32(c[gte_ofx]) / 65536.0;
    double py = ys * h / zs + s32(c[gte_ofy]) / 65536.0;
    u32 sz3 = d[gte_sz3] & 0xFFFF;
    double zt = sz3 >= 2 ? sz3 : 1;
    double tol_x = (std::abs(ir1) / zt + 1.0) * (scale * h / zt) + 1.5;
    double tol_y = (std::abs(ir2) / zt + 1.0) * (h / zt) + 1.5;
    bool accepted = 2 * sum[2] <= s64(h) * 4096 || reconstructed ||
                    (axis_agrees(px, sx, tol_x) && axis_agrees(py, sy, tol_y));
    if (!accepted) return;
    x = float(px);
    y = float(py);
    w = float(zs / 4096);
}

void vertex_cache_step(CpuContext* ctx, int n, float x, float y, float w) {
    if (!vertex_cache_enabled || gte_capture.mode == capture_record || in_speculative_run()) return;
    s16 rotation[9];
    for (u32 k = 0; k < 9; k++) rotation[k] = gte_matrix_element(ctx, gte_rt, k);
    s32 translation[3] = {s32(ctx->gte_ctrl[gte_trx]), s32(ctx->gte_ctrl[gte_try]), s32(ctx->gte_ctrl[gte_trz])};
    if (!gte_precise.matrix_recorded) {
        gte_precise.matrix_recorded = 1;
        render_hooks.vertex_transform(rotation, translation, ctx->r[31]);
    }
    Vertex v = vertex_register(ctx, n);
    render_hooks.vertex(v.x, v.y, v.z, x, y, w, rotation, translation, float(u16(ctx->gte_ctrl[gte_h])));
}

}  // namespace

void gte_precise_gpf(const CpuContext* ctx, int shift) {
    if (!precise_mac.valid) return;
    double ir0 = s16(ctx->gte_data[gte_ir0]);
    double scale = shift ? 1.0 / 4096.0 : 1.0;
    for (double& v : precise_mac.value) v = ir0 * v * scale;
}

void gte_precise_vertex(CpuContext* ctx, int n, bool sf, const s64 sum[3], s32 sx, s32 sy) {
    float x = 0, y = 0, w = 0;
    if (gte_precise.enabled) project(ctx, n, sf, sum, sx, sy, x, y, w);
    gte_capture_vertex(ctx, n, x, y, w);
    if (w > 0) vertex_cache_step(ctx, n, x, y, w);
    u32 sxy2 = ctx->gte_data[gte_sxy2];
    gte_sxy_shadow[2] = VertexShadow{sxy2, x, y, w};
    if (w > 0 && gte_capture.mode != capture_record) projected_vertex_record(sxy2, x, y, w);
}

void gte_nclip_override(CpuContext* ctx) {
    if (!gte_precise.enabled) return;
    double p[3][2];
    for (int n = 0; n < 3; n++) {
        const VertexShadow& s = gte_sxy_shadow[n];
        if (!(s.w > 0)) return;
        u32 v = ctx->gte_data[gte_sxy0 + n];
        s32 sx = s16(v), sy = s16(v >> 16), rx = s16(s.raw), ry = s16(s.raw >> 16);
        if (std::abs(sx - rx) > 1 || std::abs(sy - ry) > 1) return;
        p[n][0] = double(s.x) + (sx - rx);
        p[n][1] = double(s.y) + (sy - ry);
    }
    double e = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    s32 mac0 = s32(ctx->gte_data[gte_mac0]);
    if ((mac0 <= 0 && e > 0.5) || (mac0 >= 0 && e < -0.5)) ctx->gte_data[gte_mac0] = e > 0 ? 1u : 0xFFFFFFFFu;
}

void gte_colour_pushed(CpuContext* ctx) {
    u32 rgb2 = ctx->gte_data[gte_rgb2];
    gte_rgb2_shadow = VertexShadow{rgb2, 0, 0, 0};
    if (precise_mac.valid) {
        double u = precise_mac.value[0] / 16, v = precise_mac.value[1] / 16;
        if (std::floor(u) == double(rgb2 & 0xFF) && std::floor(v) == double((rgb2 >> 8) & 0xFF))
            gte_rgb2_shadow = VertexShadow{rgb2, float(u), float(v), -1.0f};
    }
    gte_capture_colour(ctx);
}
