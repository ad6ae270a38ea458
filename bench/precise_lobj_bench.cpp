// The light-object hooks that rebuild whole shapes: a 16-spoke fan of 8 steps
// a spoke (16 triangles and 128 quads) and a 32-segment beam band.
#include <benchmark/benchmark.h>

#include <cmath>

#include "render/hwr_backend.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr u32 obj = 0x80100000, prims = 0x800b0000;

CpuContext* lobj_machine() {
    CpuContext* ctx = test_machine_reset();
    settings_applied.aspect_factor = 0.75f;
    const s16 rot[9] = {3849, 0, 1401, -97, 4086, 266, -1398, -283, 3840};
    for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(rot[i]));
    gte_ctc2(ctx, 24, 160u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 300);
    for (u32 i = 0; i < 4096; i++) {
        const double a = i * 2.0 * M_PI / 4096.0;
        ram_write16(sine_table_addr + 4 * i, u16(s16(std::lround(4096 * std::sin(a)))));
        ram_write16(sine_table_addr + 4 * i + 2, u16(s16(std::lround(4096 * std::cos(a)))));
    }
    ctx->r[29] = 0x801ffe00;
    recording_backend_install();
    hwr_backend_init(1);
    return ctx;
}

void BM_PreciseLobjFan(benchmark::State& state) {
    CpuContext* ctx = lobj_machine();
    constexpr u32 n = 16, m = 8, base = 0x80101000, steps = 0x80102000;
    const s32 centre[3] = {100 * 4096, -50 * 4096, 900 * 4096};
    for (u32 i = 0; i < 3; i++) ram_write32(obj + 24 + 4 * i, u32(centre[i]));
    ram_write32(obj + 72, base);
    ram_write32(obj + 76, steps);
    ram_write32(obj + 80, n);
    ram_write32(obj + 84, m);
    ram_write16(obj + 92, 4096 / n);
    ram_write16(obj + 96, 0);
    ram_write32(obj + 100, 0xFFFFFFFF);
    for (u32 p = 0; p < n; p++) ram_write32(base + 8 * p, 20 + p);
    for (u32 k = 0; k < n * m; k++) ram_write32(steps + 8 * k, 12 + k % 5);
    ram_write32(ctx->r[29] + 240, prims);
    ram_write32(primitive_pointer_word, prims + 8 + n * (28 + 36 * m));
    ctx->r[20] = obj;
    for (auto _ : state) precise_lobj_hook_1(ctx);
    state.SetItemsProcessed(s64(state.iterations()));
    recording_backend_remove();
}
BENCHMARK(BM_PreciseLobjFan);

void BM_PreciseLobjBeam(benchmark::State& state) {
    CpuContext* ctx = lobj_machine();
    constexpr u32 segments = 32, frame = 0x80120000;
    ram_write8(frame + 2, 16);
    for (u32 i = 0; i < segments; i++) {
        const u32 o = obj + 0x100 * i;
        ram_write32(o + 4, o + 0x100);
        ram_write32(o + 84, frame);
        ram_write8(o + 88, i == 0 ? 0x10 : i == segments - 1 ? 0x20 : 0);
        ram_write16(o + 94, 2);
        for (u32 e = 0; e < 2; e++) {
            const double a = (i + e) * 2.0 * M_PI / segments;
            ram_write32(o + 96 + 12 * e, u32(s32(200 * std::cos(a) * 4096)));
            ram_write32(o + 100 + 12 * e, u32(s32(-30 * 4096)));
            ram_write32(o + 104 + 12 * e, u32(s32((800 + 200 * std::sin(a)) * 4096)));
        }
    }
    for (auto _ : state) {
        for (u32 i = 0; i < segments; i++) {
            ctx->r[16] = prims + 40 * i;
            ctx->r[22] = obj + 0x100 * i;
            precise_lobj_hook_8(ctx);
        }
    }
    state.SetItemsProcessed(s64(state.iterations()) * segments);
    recording_backend_remove();
}
BENCHMARK(BM_PreciseLobjBeam);

}  // namespace
