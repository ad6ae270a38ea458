// Vertex projection of a 100-vertex part, in ns per vertex, with the host's
// precise positions riding along and without; beside it the console's time
// per vertex: the instructions charged plus 15 GTE cycles a projection, at
// 33.8688 MHz, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/mesh/mesh_draw.h"
#include "game/world/model_draw.h"
#include "game/world/vertex_projection.h"
#include "runtime/gte_precise.h"
#include "runtime/gte_registers.h"
#include "runtime/test_seam.h"
#include "tests/game/world/world_machine.h"

namespace {

using namespace world_test;

constexpr u32 records = 0x80100000;
constexpr u32 vertex_count = 100;

CpuContext* part_machine() {
    CpuContext* ctx = world_machine();
    ram_write32(world::view_window_pointer, window);
    ram_write32(world::vertex_work_pointer, 0x800ee750);
    ram_write32(world::view_vertex_pointer, 0x800ee750 + 8000);
    gte_view_put(ctx);
    gte_ctc2(ctx, gte_trz, 600);
    for (u32 i = 0; i < vertex_count; i++) {
        ram_write32(records + 8 * i, (u32(u16(s16(i * 7 % 200 - 100))) << 16) | u16(s16(i * 13 % 300 - 150)));
        ram_write32(records + 8 * i + 4, u16(s16(i * 5 % 400 - 200)));
    }
    return ctx;
}

void BM_VerticesProject(benchmark::State& state) {
    CpuContext* ctx = part_machine();
    const u8 was = gte_precise.enabled;
    gte_precise.enabled = u8(state.range(0));
    const u64 before = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ctx->r[kit::a0] = records;
        ctx->r[kit::a1] = vertex_count;
        vertices_project(ctx);
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    const double host_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double vertices = double(state.iterations()) * vertex_count;
    const double console_ns =
        (double(ctx->cycles - before) + 15.0 * vertices) / vertices / 33.8688e6 * 1e9;
    state.counters["ns_per_vertex"] = host_ns / vertices;
    state.counters["console_ns_per_vertex"] = console_ns;
    state.counters["ratio"] = console_ns / (host_ns / vertices);
    gte_precise.enabled = was;
}
BENCHMARK(BM_VerticesProject)->Arg(1)->Arg(0)->ArgName("precise");

// The same part through model_draw_translated with the mesh drawer replaced by
// an empty double: projection, the reject test and the lighting loads, in ns
// per part, beside the console's time of the charged cycles.
void BM_ModelDrawTranslated(benchmark::State& state) {
    CpuContext* ctx = part_machine();
    constexpr u32 part = records - 32;
    ram_write32(part + world::part_vertex_count, vertex_count);
    ram_write32(part + world::part_second_count, 0);
    ram_write32(part + world::part_polygon_count, 0);
    seam_replace(mesh_draw_addr, [](CpuContext*) {});
    const u64 before = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ctx->r[kit::a0] = part;
        model_draw_translated(ctx);
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    const double host_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double parts = double(state.iterations());
    const double console_ns = (double(ctx->cycles - before) + 15.0 * vertex_count * parts) / parts / 33.8688e6 * 1e9;
    state.counters["ns_per_part"] = host_ns / parts;
    state.counters["console_ns_per_part"] = console_ns;
    state.counters["ratio"] = console_ns / (host_ns / parts);
    seam_clear();
}
BENCHMARK(BM_ModelDrawTranslated);

}  // namespace
