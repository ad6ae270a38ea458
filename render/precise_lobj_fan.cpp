#include <algorithm>
#include <bit>
#include <vector>

#include "render/hw_renderer.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 max_steps = 30;
constexpr u32 triangle_bytes = 28;
constexpr u32 quad_bytes = 36;

struct Pending {
    u32 addr;
    PreciseVertex v;
};
// Kept for reuse; emptied at every call.
std::vector<Pending> pending;

struct Fan {
    u32 base;   // one 8-byte entry per spoke, radius first
    u32 steps;  // rows of n 8-byte entries, step first
    u32 n, m;
    u32 angle_step;
    bool no_centre;
    u32 start_angle;
    u32 mask;
};

// Spoke column P at angle a: points 0..m with radii base[P] + the steps of rows 0..j-1.
void spoke_points(CpuContext* ctx, const Fan& f, const PreciseView& view, const PreciseVertex& centre, u32 column,
                  u32 angle, PreciseVertex* out) {
    const u32 entry = sine_table_addr + 4 * (angle & 0xFFF);
    const float s = float(s16(game_read16(ctx, entry))), c = float(s16(game_read16(ctx, entry + 2)));
    const float kx = 625.0f * view.xs, kd = 4096.0f * centre.depth;
    u32 r = game_read32(ctx, f.base + 8 * column);
    for (u32 j = 0; j <= f.m; j++) {
        if (j > 0) r += game_read32(ctx, f.steps + 8 * ((j - 1) * f.n + column));
        const float rf = float(s32(r));
        float x = centre.screen_x + s * rf * kx / kd;
        float y = centre.screen_y - c * rf * 400.0f / kd;
        x = x > 612.0f ? 612.0f : x < -100.0f ? -100.0f : x;
        y = y > 340.0f ? 340.0f : y < -100.0f ? -100.0f : y;
        out[j] = centre;
        out[j].screen_x = x;
        out[j].screen_y = y;
    }
}

// How many spokes of 0..n-1 the mask draws.
u64 drawn_spokes(u32 n, u32 mask) {
    const u64 whole = u64(n / 32) * u64(std::popcount(mask));
    const u32 rest = n % 32;
    return whole + u64(std::popcount(rest ? mask & ((1u << rest) - 1) : 0u));
}

}  // namespace

void precise_lobj_hook_1(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 start = game_read32(ctx, ctx->r[29] + 240) & 0xFFFFFF;
    const u32 end = game_read32(ctx, primitive_pointer_word) & 0xFFFFFF;
    const u32 obj = ctx->r[20];
    const PreciseView view = precise_view_build(ctx);
    const PreciseVertex centre = precise_project_point(ctx, view, obj + 24);
    if (!(centre.depth >= 1.0f)) return;
    Fan f;
    f.base = game_read32(ctx, obj + 72);
    f.steps = game_read32(ctx, obj + 76);
    const s32 n = s32(game_read32(ctx, obj + 80));
    f.m = game_read32(ctx, obj + 84);
    if (n < 1 || f.m > max_steps) return;
    f.n = u32(n);
    f.angle_step = game_read16(ctx, obj + 92);
    f.no_centre = game_read8(ctx, obj + 94) != 0;
    f.start_angle = u32(s32(s16(game_read16(ctx, obj + 96))));
    f.mask = game_read32(ctx, obj + 100);

    // The end check, made before building: the drawn spokes' bytes from
    // start + 8 must end at the primitive pointer. A garbled count that cannot
    // is not built at all, however many spokes it claims.
    const u64 spoke_bytes = (f.no_centre ? 0 : triangle_bytes) + u64(quad_bytes) * f.m;
    if (u64(start) + 8 + drawn_spokes(f.n, f.mask) * spoke_bytes != end) return;

    PreciseVertex prev[max_steps + 1], cur[max_steps + 1];
    spoke_points(ctx, f, view, centre, f.n - 1, f.start_angle, prev);
    pending.clear();
    u32 a = start + 8;
    u32 angle = f.start_angle;
    for (u32 p = 0; p < f.n; p++) {
        angle = p == f.n - 1 ? f.start_angle : angle + f.angle_step;
        const bool drawn = (f.mask >> (p % 32)) & 1;
        const bool next_drawn = p + 1 < f.n && ((f.mask >> ((p + 1) % 32)) & 1);
        // A spoke neither drawn nor followed by a drawn one is never used.
        if (drawn || next_drawn) spoke_points(ctx, f, view, centre, p, angle, cur);
        if (drawn) {
            if (!f.no_centre) {
                pending.push_back({a + 8, centre});
                pending.push_back({a + 16, prev[0]});
                pending.push_back({a + 24, cur[0]});
                a += triangle_bytes;
            }
            for (u32 j = 0; j < f.m; j++) {
                pending.push_back({a + 8, prev[j + 1]});
                pending.push_back({a + 16, cur[j + 1]});
                pending.push_back({a + 24, prev[j]});
                pending.push_back({a + 32, cur[j]});
                a += quad_bytes;
            }
        }
        std::copy(cur, cur + f.m + 1, prev);
    }
    for (const Pending& e : pending) precise_vertex_store(ctx, e.addr, e.v);
}
