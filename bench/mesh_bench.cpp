// The mesh drawing routine, the game's hottest: each of the eight packet
// kinds in polygons per second, and a typical frame of 60 meshes with 2,000
// mixed polygons in microseconds per frame. Beside each, the console's own
// time: two cycles per instruction charged and each GTE command at the GTE's
// own cycle count, at 33.8688 MHz, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "runtime/gte_stats.h"
#include "tests/game/mesh/mesh_machine.h"

namespace {

using namespace mesh_test;

u32 gte_command_cycles(u32 number) {
    switch (number) {
    case 0x06: return 8;   // NCLIP
    case 0x0c: return 6;   // OP
    case 0x10: return 8;   // DPCS
    case 0x12: return 8;   // MVMVA
    case 0x29: return 8;   // DCPL
    case 0x2a: return 17;  // DPCT
    default: return 0;     // not issued on these paths
    }
}

// 40 vertices on an 8 x 5 grid of 30-pixel squares, facing the viewer.
void vertices_lay_out() {
    for (u32 n = 0; n < 40; n++)
        vertex_put(n, s32(20 + 30 * (n % 8)), s32(20 + 30 * (n / 8)), s16(300 + 37 * n));
    for (u32 k = 0; k < 40; k++) attribute_put(k, 4096, 3072, 2048);
}

// Polygons of the flags given in turn over the grid's 28 squares.
u32 records_lay_out(u32 at, u32 count, const u32* kinds, u32 kind_count) {
    for (u32 i = 0; i < count; i++) {
        const u32 square = i % 28, v = 8 * (square / 7) + square % 7;
        const u32 flags = kinds[i % kind_count];
        const bool palette = flags & mesh::flag_palette;
        poly_put(at + 36 * i, Poly{flags, {v, v + 1, v + 8, (flags & mesh::flag_triangle) ? v + 8 : v + 9},
                                   palette ? 0x04030201u * (1 + i % 50) : 0x00302010u + i, 8 * v,
                                   {0x7f801020, 0x00053040, 0x60504030}, 0xe2000421});
    }
    return at + 36 * count;
}

// Runs `calls` of mesh_draw per iteration; reports ns and console ns per unit.
void measure(benchmark::State& state, CpuContext* ctx, const std::vector<std::pair<u32, u32>>& calls, double units,
             const char* unit) {
    std::memset(&gte_stats, 0, sizeof gte_stats);
    const u64 before = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ram_write32(engine::prim_pointer, prims & 0x00ffffff);
        for (const auto& [first, count] : calls) {
            ctx->r[kit::a0] = first;
            ctx->r[kit::a2] = count;
            ctx->r[kit::ra] = test_return;
            mesh_draw(ctx);
        }
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    const double host_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    double gte_cycles = 0;
    for (u32 n = 0; n < 64; n++) gte_cycles += double(gte_stats.command[n]) * gte_command_cycles(n);
    const double iterations = double(state.iterations());
    const double console_ns = (double(ctx->cycles - before) + gte_cycles) / iterations / 33.8688e6 * 1e9;
    state.counters[std::string("console_") + unit] = console_ns / units;
    state.counters[std::string("host_") + unit] = host_ns / iterations / units;
    state.counters["times_console"] = console_ns * iterations / host_ns;
    state.counters["per_s"] = benchmark::Counter(iterations * units, benchmark::Counter::kIsRate);
}

CpuContext* bench_machine() {
    CpuContext* ctx = mesh_machine();
    ram_write32(engine::prim_limit, 0x001f0000);
    ctx->deadline = ~u64(0);
    vertices_lay_out();
    return ctx;
}

// 500 polygons of one kind: flat, gouraud (palette), each untextured or
// textured, triangle or quad.
void BM_MeshDrawKind(benchmark::State& state) {
    static const u32 kinds[8] = {0x0090, 0x0080, 0x0091, 0x0081, 0x0890, 0x0880, 0x0891, 0x0881};
    static const char* const names[8] = {"F3", "F4", "FT3", "FT4", "G3", "G4", "GT3", "GT4"};
    CpuContext* ctx = bench_machine();
    const u32 kind = kinds[state.range(0)];
    records_lay_out(records, 500, &kind, 1);
    state.SetLabel(names[state.range(0)]);
    measure(state, ctx, {{records, 500}}, 500, "ns_per_polygon");
}
BENCHMARK(BM_MeshDrawKind)->DenseRange(0, 7);

// A typical frame: 60 meshes of 33 or 34 polygons, 2,000 in all, of mixed
// kinds with lighting, semi-transparency and texture windows among them.
void BM_MeshDrawFrame(benchmark::State& state) {
    static const u32 kinds[] = {0x0081, 0x0881, 0x0091, 0x0891, 0x0080, 0x008c, 0x0098, 0x00c0, 0x00a1, 0x0880,
                                0x0094, 0x0884};
    CpuContext* ctx = bench_machine();
    std::vector<std::pair<u32, u32>> calls;
    u32 at = records;
    for (u32 m = 0; m < 60; m++) {
        const u32 count = m < 20 ? 34 : 33;
        calls.push_back({at, count});
        at = records_lay_out(at, count, kinds, sizeof kinds / sizeof kinds[0]);
    }
    measure(state, ctx, calls, 1, "ns_per_frame");
}
BENCHMARK(BM_MeshDrawFrame);

}  // namespace
