// The precise geometry's core: one projection of a game point with the store
// of its vertex word and shadow, and one world draw hook call with the run of
// a small routine that draws one quad.
#include <benchmark/benchmark.h>

#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/precise_view.h"
#include "render/precise_world_hooks.h"
#include "runtime/dispatch.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/settings.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"
#include "tests/support/recording_backend.h"

namespace {

CpuContext* camera_machine() {
    CpuContext* ctx = test_machine_reset();
    settings_applied.aspect_factor = 0.75f;
    const s16 rot[9] = {3849, 0, 1401, -97, 4086, 266, -1398, -283, 3840};
    for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(rot[i]));
    for (u32 i = 0; i < 3; i++) ram_write32(camera_position_words + 4 * i, u32(s32(i * 100) - 150));
    gte_ctc2(ctx, 24, 160u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 300);
    return ctx;
}

void BM_PreciseProjectAndStore(benchmark::State& state) {
    CpuContext* ctx = camera_machine();
    constexpr u32 points = 0x80100000, prims = 0x800b0000;
    for (u32 i = 0; i < 64; i++) {
        ram_write32(points + 12 * i, (s32(i) * 37 - 900) * 4096);
        ram_write32(points + 12 * i + 4, (s32(i) * 11 - 300) * 4096);
        ram_write32(points + 12 * i + 8, (1000 + s32(i) * 20) * 4096);
    }
    for (auto _ : state) {
        const PreciseView view = precise_view_build(ctx);
        for (u32 i = 0; i < 64; i++)
            precise_vertex_store(ctx, prims + 8 * i, precise_project_point(ctx, view, points + 12 * i));
    }
    state.SetItemsProcessed(s64(state.iterations()) * 64);
}
BENCHMARK(BM_PreciseProjectAndStore);

void BM_PreciseWorldHook(benchmark::State& state) {
    CpuContext* ctx = camera_machine();
    recording_backend_install();
    if (!hwr_backend_init(1)) {
        state.SkipWithError("the recording back end did not start");
        return;
    }
    constexpr u32 prims = 0x800b0000;
    // The routine: the hook first, then one 40-byte quad from corners in the GTE.
    seam_replace(part_cast_shadow_draw_addr, [](CpuContext* c) {
        if (render_hooks.precise_world_draw_a(c)) return;
        gte_mtc2(c, 0, 0xFFE0FFC0);
        gte_mtc2(c, 1, 400);
        gte_mtc2(c, 2, 0xFFE00040);
        gte_mtc2(c, 3, 410);
        gte_mtc2(c, 4, 0x0020FFC0);
        gte_mtc2(c, 5, 420);
        const u32 p = ram_read32(primitive_pointer_word);
        for (u32 k = 0; k < 10; k++) ram_write32(p + 4 * k, k);
        ram_write32(primitive_pointer_word, p + 40);
    });
    for (auto _ : state) {
        ram_write32(primitive_pointer_word, prims);
        call_mips(ctx, part_cast_shadow_draw_addr);
    }
    state.SetItemsProcessed(s64(state.iterations()));
    seam_clear();
    recording_backend_remove();
}
BENCHMARK(BM_PreciseWorldHook);

}  // namespace
