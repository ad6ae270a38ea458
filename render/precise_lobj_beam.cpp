#include <cmath>

#include "render/hw_renderer.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 quad_bytes = 40;
constexpr u32 chain_first = 0x10;  // opens a closed chain
constexpr u32 chain_last = 0x20;   // closes it on the opening corners

enum Corner { P, Q, R, S };
// Which corner goes to the vertex words at +8, +16, +24, +32, by flags & 3.
constexpr Corner corner_order[4][4] = {{P, R, Q, S}, {Q, S, P, R}, {S, R, Q, P}, {R, S, P, Q}};

// The band so far: lives across calls, broken by any call that does not finish.
struct Chain {
    u32 prev_object = 0;
    u32 next_quad = 0;
    PreciseVertex end{};
    PreciseVertex r{}, s{};
    PreciseVertex loop_p{}, loop_q{};
} chain;

PreciseVertex at(const PreciseVertex& base, float x, float y) {
    PreciseVertex v = base;
    v.screen_x = x;
    v.screen_y = y;
    return v;
}

float half_width(float width, float depth) {
    const float h = width / depth * 0.5f;
    return h > 2.0f ? h : 2.0f;
}

}  // namespace

void precise_lobj_hook_8(CpuContext* ctx) {
    const u32 prev_object = chain.prev_object;
    chain.prev_object = 0;
    if (!hw_renderer_active()) return;
    const u32 quad = ctx->r[16] & 0xFFFFFF;
    const u32 obj = ctx->r[22];
    const u32 flags = game_read8(ctx, obj + 88);
    const bool continues = prev_object != 0 && !(flags & chain_first) &&
                           game_read32(ctx, prev_object + 4) == obj && chain.next_quad == quad;

    const PreciseView view = precise_view_build(ctx);
    const PreciseVertex a = continues ? chain.end : precise_project_point(ctx, view, obj + 96);
    const PreciseVertex b = precise_project_point(ctx, view, obj + 108);
    if (!(a.depth >= 1.0f && b.depth >= 1.0f)) return;

    const u32 frame = game_read32(ctx, obj + 84);
    const float width = float(s32(s16(game_read16(ctx, obj + 94))) * s32(game_read8(ctx, frame + 2)));
    const float dx = (b.screen_x - a.screen_x) / view.xs, dy = b.screen_y - a.screen_y;
    const float len2 = dx * dx + dy * dy;
    if (!(len2 > 0.0f)) return;
    const float len = std::sqrt(len2);

    PreciseVertex c[4];
    if (continues) {
        c[P] = chain.r;
        c[Q] = chain.s;
    } else {
        const float h = half_width(width, a.depth);
        c[P] = at(a, a.screen_x + view.xs * dy * h / len, a.screen_y - dx * h / len);
        c[Q] = at(a, a.screen_x - view.xs * dy * h / len, a.screen_y + dx * h / len);
    }
    if (flags & chain_first) {
        chain.loop_p = c[P];
        chain.loop_q = c[Q];
    }
    if (flags & chain_last) {
        c[R] = chain.loop_p;
        c[S] = chain.loop_q;
    } else {
        const float h = half_width(width, b.depth);
        c[R] = at(b, b.screen_x + view.xs * dy * h / len, b.screen_y - dx * h / len);
        c[S] = at(b, b.screen_x - view.xs * dy * h / len, b.screen_y + dx * h / len);
    }
    const Corner* order = corner_order[flags & 3];
    for (u32 i = 0; i < 4; i++) precise_vertex_store(ctx, quad + 8 + 8 * i, c[order[i]]);

    chain.prev_object = obj;
    chain.next_quad = quad + quad_bytes;
    chain.end = b;
    chain.r = c[R];
    chain.s = c[S];
}
