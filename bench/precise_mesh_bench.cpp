// The host's mesh drawing on a 1,000-face list of flat quads with exact
// vertex shadows: none clipped, and every tenth face crossing the clip plane
// (drawn at the end as a fan).
#include <benchmark/benchmark.h>

#include <cstring>

#include "render/hwr_backend.h"
#include "render/precise_mesh_draw.h"
#include "render/precise_view.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/mesh_draw_params.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr u32 prims = 0x000b0000, vtable = 0x80100000, view_record = 0x80105000, ot = 0x80106000;
constexpr u32 faces = 0x80110000;
constexpr u32 quads = 250, face_count = 1000;

void scratch(u32 addr, u32 value) { std::memcpy(scratchpad + (addr & scratch_mask), &value, 4); }

void mesh_machine(CpuContext* ctx, bool clipped) {
    settings_applied.aspect_factor = 0.75f;
    gte_ctc2(ctx, 24, 160u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 200);
    ram_write32(mesh_prim_limit_word, prims + 0x40000);
    ram_write32(mesh_vertex_table_word, vtable);
    ram_write32(mesh_view_word, view_record);
    ram_write16(view_record + 8, 10);
    ram_write32(mesh_plane_ab_word, 0);
    ram_write32(mesh_plane_ce_word, 4096u | u32(u16(s16(-50))) << 16);  // distance = depth - 50
    ram_write32(mesh_ot_word, ot);
    scratch(mesh_params::draw_flags, 0xFFFF0000);
    scratch(mesh_params::fog_start, 0x7FFFFFFF);
    for (u32 q = 0; q < quads; q++) {
        const s32 x = s32(q % 16) * 20 - 160, y = s32(q / 16) * 16 - 128;
        for (u32 k = 0; k < 4; k++) {
            const s32 vx = x + s32(k & 1) * 18, vy = y + s32(k >> 1) * 14;
            const bool behind = clipped && q % 10 == 0 && k == 3;
            const s32 z = behind ? 20 : 400;
            const float sx = 160.0f + 150.0f * vx / z, sy = 120.0f + 200.0f * vy / z;
            const u32 a = vtable + 32 * q + 8 * k;
            const u32 sw = (u32(s32(sx)) & 0xFFFF) | u32(s32(sy)) << 16;
            ram_write32(a, sw);
            ram_write32(a + 4, u32(z) | u32(0x7000 | (behind ? 0x80 : 0)) << 16);
            ram_write32(a + mesh_view_companion, (u32(vx) & 0xFFFF) | u32(vy) << 16);
            ram_word_shadow(a) = VertexShadow{sw, sx, sy, float(z)};
        }
    }
    for (u32 i = 0; i < face_count; i++) {
        const u32 f = faces + 16 * i, q = 32 * (i % quads);
        ram_write32(f, 16u << 16 | 0x80);
        ram_write32(f + 4, q | (q + 8) << 16);
        ram_write32(f + 8, (q + 16) | (q + 24) << 16);
        ram_write32(f + 12, 0x00808080);
    }
}

void BM_PreciseMeshDraw(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    recording_backend_install();
    if (!hwr_backend_init(1)) {
        state.SkipWithError("the recording back end did not start");
        return;
    }
    mesh_machine(ctx, state.range(0) != 0);
    for (auto _ : state) {
        ram_write32(primitive_pointer_word, prims);
        for (u32 k = 0; k < 4096; k++) ram_write32(ot + 4 * k, 0);
        ctx->r[4] = faces;
        ctx->r[6] = face_count;
        precise_mesh_draw_hook(ctx);
    }
    state.SetItemsProcessed(s64(state.iterations()) * face_count);
    recording_backend_remove();
}
BENCHMARK(BM_PreciseMeshDraw)->Arg(0)->Arg(1);

}  // namespace
