#include "render/precise_view.h"

#include <cmath>
#include <cstring>

#include "render/hw_renderer.h"
#include "runtime/bus.h"
#include "runtime/dispatch.h"
#include "runtime/game_memory.h"
#include "runtime/gte_registers.h"
#include "runtime/host.h"
#include "runtime/memory.h"
#include "runtime/settings.h"

namespace {

constexpr double fixed_scale = 1.0 / 4096.0;
// The smallest positive single-precision depth: below it the depth is not positive as a float.
constexpr double depth_floor = 0x1p-150;

PreciseVertex project_view(const PreciseView& view, double dx, double dy, double dz) {
    const double* r = view.rot;
    const double vx = (r[0] * dx + r[1] * dy + r[2] * dz) * fixed_scale;
    const double vy = (r[3] * dx + r[4] * dy + r[5] * dz) * fixed_scale;
    const double vz = (r[6] * dx + r[7] * dy + r[8] * dz) * fixed_scale;
    PreciseVertex v{float(vx), float(vy), float(vz), 0.0f, 0.0f};
    if (vz > depth_floor) {
        v.screen_x = view.ofs_x + (view.xs * view.h) * v.view_x / v.depth;
        v.screen_y = view.ofs_y + view.h * v.view_y / v.depth;
    }
    return v;
}

void store_word(CpuContext* ctx, u32 addr, u32 word) {
    if (!slow_path_flags && is_ram_address(addr)) ram_write32(addr, word);
    else if (!slow_path_flags && is_scratch_address(addr)) std::memcpy(scratchpad + (addr & scratch_mask), &word, 4);
    else bus_write(ctx, addr, word, 4);
}

}  // namespace

PreciseView precise_view_build(CpuContext* ctx) {
    PreciseView v{};
    for (u32 i = 0; i < 9; i++) v.rot[i] = double(s16(game_read16(ctx, camera_rotation_words + 2 * i)));
    for (u32 i = 0; i < 3; i++) v.cam[i] = double(s32(game_read32(ctx, camera_position_words + 4 * i)));
    v.ofs_x = float(s32(gte_cfc2(ctx, 24))) * 0x1p-16f;
    v.ofs_y = float(s32(gte_cfc2(ctx, 25))) * 0x1p-16f;
    v.h = float(gte_cfc2(ctx, 26) & 0xFFFF);
    v.xs = settings_applied.aspect_factor;
    return v;
}

PreciseVertex precise_project(const PreciseView& view, double x, double y, double z) {
    return project_view(view, x - view.cam[0], y - view.cam[1], z - view.cam[2]);
}

PreciseVertex precise_project_relative(const PreciseView& view, double x, double y, double z) {
    return project_view(view, x, y, z);
}

PreciseVertex precise_project_point(CpuContext* ctx, const PreciseView& view, u32 addr) {
    double p[3];
    for (u32 i = 0; i < 3; i++) p[i] = double(s32(game_read32(ctx, addr + 4 * i))) * fixed_scale;
    return precise_project(view, p[0], p[1], p[2]);
}

s32 precise_word_coordinate(float v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::round(double(v));
    if (r < -2147483648.0 || r > 2147483647.0) return 0;
    const s32 i = s32(r);
    return i < -1024 ? -1024 : i > 1023 ? 1023 : i;
}

void precise_vertex_store(CpuContext* ctx, u32 addr, const PreciseVertex& v) {
    const u32 word = (u32(precise_word_coordinate(v.screen_x)) & 0xFFFF) | (u32(precise_word_coordinate(v.screen_y)) << 16);
    store_word(ctx, addr, word);
    ram_word_shadow(addr & 0x1FFFFC) =
        v.depth > 0.0f ? VertexShadow{word, v.screen_x, v.screen_y, v.depth} : VertexShadow{};
}

void precise_line_store(CpuContext* ctx, u32 addr0, const PreciseVertex& v0, u32 addr1, const PreciseVertex& v1) {
    const float near = precise_near_depth(ctx);
    if (!(v0.depth >= near && v1.depth >= near)) return;
    precise_vertex_store(ctx, addr0, v0);
    precise_vertex_store(ctx, addr1, v1);
}

float precise_near_depth(CpuContext* ctx) {
    const float near = float(s32(game_read32(ctx, near_depth_word)));
    return near > 1.0f ? near : 1.0f;
}

void precise_collapse(CpuContext* ctx, const u32* addrs, int count) {
    for (int i = 0; i < count; i++) {
        store_word(ctx, addrs[i], 0);
        ram_word_shadow(addrs[i] & 0x1FFFFC) = VertexShadow{};
    }
}

bool precise_end_check(CpuContext* ctx, u32 start, u32 size) {
    return (game_read32(ctx, primitive_pointer_word) & 0xFFFFFF) == start + size;
}

bool precise_word_check(CpuContext* ctx, u32 addr, u32 expected) { return game_read32(ctx, addr) == expected; }

bool precise_run_allowed(const u64& guard) {
    return guard != host.emulated_frame_count() + 1 && hw_renderer_active();
}

u32 precise_run_routine(CpuContext* ctx, u64& guard, u32 routine) {
    const u32 start = game_read32(ctx, primitive_pointer_word) & 0xFFFFFF;
    const u32 saved_sp = ctx->r[29], saved_ra = ctx->r[31];
    struct Clear {  // also when a state load leaves through the call
        u64& guard;
        ~Clear() { guard = 0; }
    } clear{guard};
    guard = host.emulated_frame_count() + 1;
    call_mips(ctx, routine);
    ctx->r[29] = saved_sp;
    ctx->r[31] = saved_ra;
    return start;
}
