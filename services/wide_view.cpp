#include "services/wide_view.h"

#include <cmath>

#include "runtime/game_call.h"
#include "runtime/game_memory.h"
#include "runtime/journal.h"
#include "runtime/settings.h"

namespace {

constexpr u32 view_setup_addr = 0x8007E63C;
constexpr u32 apply_matrix_short_addr = 0x8008784C;
constexpr u32 view_planes = 0x800F25D0;  // eight {s16 x, y, z, distance}
constexpr u32 plane_size = 8;
constexpr u32 world_planes_a = 0x800F3E30, world_planes_b = 0x800F3E50;
constexpr u32 camera_rotation_at = 52;
constexpr u32 window_right = 0, window_left = 4, window_centre = 12, window_distance = 16;

u8 running_view_setup = 0;

u64 isqrt(u64 n) {
    u64 r = u64(std::sqrt(double(n)));
    while (r * r > n) r--;
    while ((r + 1) * (r + 1) <= n) r++;
    return r;
}

// A side plane {x, 0, z, 0} with the normal (d_weight, half_width) over their
// length; `left` makes x positive.
void side_plane(CpuContext* ctx, u32 index, s64 half, s64 d, s64 half_sq_weight, s64 d_sq_weight, s64 x_scale,
                s64 z_scale, bool left) {
    const s64 q = s64(isqrt(u64(half_sq_weight * half * half + d_sq_weight * d * d)));
    const s64 x = x_scale * d / q, z = z_scale * half / q;
    const u32 at = view_planes + plane_size * index;
    journal_ram_word(at);
    journal_ram_word(at + 4);
    game_write16(ctx, at, u32(left ? x : -x));
    game_write16(ctx, at + 2, 0);
    game_write16(ctx, at + 4, u32(z));
    game_write16(ctx, at + 6, 0);
}

}  // namespace

s32 hook_widescreen_view_planes(CpuContext* ctx) {
    const float s = settings_applied.aspect_factor;
    if (running_view_setup || s >= 1.0f) return 0;
    const u32 camera = ctx->r[4], window = ctx->r[5];
    game_rerun(ctx, running_view_setup, view_setup_addr);

    const s64 right = game_read16(ctx, window + window_right), left = game_read16(ctx, window + window_left);
    const s64 centre = game_read16(ctx, window + window_centre), d = game_read16(ctx, window + window_distance);
    if (left > centre || right < centre || d == 0) return 1;
    const s64 m = std::llround(double(centre - left) / double(s));
    const s64 o = std::llround(double(right - centre) / double(s));
    side_plane(ctx, 4, m, d, 25, 64, 32768, 20480, true);
    side_plane(ctx, 5, o, d, 25, 64, 32768, 20480, false);
    side_plane(ctx, 6, m, d, 1, 1, 4096, 4096, true);
    side_plane(ctx, 7, o, d, 1, 1, 4096, 4096, false);

    // Planes 0-2 and 3-5 in world axes, as the rows of the two matrices.
    for (u32 i = 0; i < 3; i++) {
        game_call_traceless(ctx, apply_matrix_short_addr,
                            {camera + camera_rotation_at, view_planes + plane_size * i, world_planes_a + 6 * i});
        game_call_traceless(ctx, apply_matrix_short_addr,
                            {camera + camera_rotation_at, view_planes + plane_size * (3 + i), world_planes_b + 6 * i});
    }
    return 1;
}
