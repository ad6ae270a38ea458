// The mesh drawing routine, the game's hottest: each of the eight packet
// kinds in polygons per second, subdivided polygons at n = 2..7, polygons
// split at the clip plane, and a typical frame of 60 meshes with 2,000 mixed
// polygons in microseconds per frame, once plain and once with 10 %
// subdivided and 2 % split polygons. Beside each, the console's own
// time: two cycles per instruction charged and each GTE command at the GTE's
// own cycle count, at 33.8688 MHz, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "runtime/gte_registers.h"
#include "runtime/gte_stats.h"
#include "tests/game/mesh/mesh_machine.h"

namespace {

using namespace mesh_test;

u32 gte_command_cycles(u32 number) {
    switch (number) {
    case 0x01: return 15;  // RTPS
    case 0x06: return 8;   // NCLIP
    case 0x0c: return 6;   // OP
    case 0x10: return 8;   // DPCS
    case 0x12: return 8;   // MVMVA
    case 0x29: return 8;   // DCPL
    case 0x2a: return 17;  // DPCT
    case 0x3d: return 5;   // GPF
    case 0x3e: return 5;   // GPL
    default: return 0;     // not issued on these paths
    }
}

constexpr u32 first_free_vertex = 64;  // new vertices of split polygons go from here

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
            scratch_write32(mesh::work_new_vertex, vertices + 8 * first_free_vertex);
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

// Vertices 40 + 4k: a square whose screen words are `size` wide (the size
// measure size^2 chooses the subdivision count) and whose grid, through
// H = z = 100, lands on 200 x 180 pixels of the screen.
u32 subdivided_square(u32 k, s32 size) {
    const s32 sx[4] = {0, size, 0, size}, sy[4] = {0, 0, size, size};
    const s16 vx[4] = {100, 300, 100, 300}, vy[4] = {20, 20, 200, 200};
    for (u32 i = 0; i < 4; i++) vertex_put(40 + 4 * k + i, sx[i], sy[i], 100, 0, vx[i], vy[i]);
    return 40 + 4 * k;
}

// Vertices 60-62: a triangle whose vertex 2 lies beyond the plane z = 100.
constexpr u32 split_triangle = 60;

CpuContext* bench_machine() {
    CpuContext* ctx = mesh_machine();
    ram_write32(engine::prim_limit, 0x001f0000);
    ctx->deadline = ~u64(0);
    vertices_lay_out();
    gte_ctc2(ctx, gte_h, 100);
    ram_write32(world::height_plane, 0);
    ram_write32(world::height_plane + 4, 4096 | u32(u16(-100)) << 16);
    vertex_put(split_triangle, 20, 20, 150, 0, 20, 20);
    vertex_put(split_triangle + 1, 80, 20, 150, 0, 80, 20);
    vertex_put(split_triangle + 2, 20, 80, 50, 0x80, 20, 80);
    return ctx;
}

// For the benchmarks whose packets pass 64 KB: the records at 0x80160000 and
// the colour table at 0x80180000, the primitive area up to the records.
constexpr u32 roomy_records = 0x80160000;

CpuContext* roomy_machine() {
    CpuContext* ctx = bench_machine();
    ram_write32(engine::prim_limit, roomy_records & 0x00ffffff);
    ram_write32(world::model_colour_table_pointer, 0x80180000);
    for (u32 i = 0; i < 256; i++) ram_write32(0x80180000 + 4 * i, palette_colour(i));
    return ctx;
}

void poly_at(u32 at, u32 flags, u32 first_vertex, u32 i) {
    const u32 v = first_vertex;
    const bool triangle = flags & mesh::flag_triangle;
    poly_put(at, Poly{flags, {v, v + 1, v + 2, triangle ? v + 2 : v + 3},
                      (flags & mesh::flag_palette) ? 0x04030201u * (1 + i % 50) : 0x00302010u + i, 8 * v,
                      {0x7f801020, 0x00053040, 0x60504030}, 0xe2000421});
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

// 100 textured quads subdivided n times each (n x n small quads apiece).
void BM_MeshDrawSubdivided(benchmark::State& state) {
    static const s32 sizes[8] = {0, 0, 64, 128, 256, 512, 1024, 2048};  // size measure size^2
    CpuContext* ctx = roomy_machine();
    const u32 n = u32(state.range(0));
    const u32 square = subdivided_square(0, sizes[n]);
    for (u32 i = 0; i < 100; i++) poly_at(roomy_records + 36 * i, 0x1081, square, i);
    state.SetLabel("n = " + std::to_string(n));
    measure(state, ctx, {{roomy_records, 100}}, 100, "ns_per_polygon");
}
BENCHMARK(BM_MeshDrawSubdivided)->DenseRange(2, 7);

// 50 textured triangles cut by the plane, each appended as one record over
// two new vertices and drawn in the pass over the buffer.
void BM_MeshDrawSplit(benchmark::State& state) {
    CpuContext* ctx = bench_machine();
    for (u32 i = 0; i < 50; i++) poly_at(records + 36 * i, 0x0091, split_triangle, i);
    measure(state, ctx, {{records, 50}}, 50, "ns_per_polygon");
}
BENCHMARK(BM_MeshDrawSplit);

// The typical frame with every tenth polygon subdivided (n = 2 and 3 in turn)
// and every fiftieth cut by the plane.
void BM_MeshDrawFrameSubdividedAndSplit(benchmark::State& state) {
    static const u32 kinds[] = {0x0081, 0x0881, 0x0091, 0x0891, 0x0080, 0x008c, 0x0098, 0x00c0, 0x00a1, 0x0880,
                                0x0094, 0x0884};
    CpuContext* ctx = roomy_machine();
    const u32 squares[2] = {subdivided_square(0, 64), subdivided_square(1, 128)};
    std::vector<std::pair<u32, u32>> calls;
    u32 at = roomy_records, g = 0;
    for (u32 m = 0; m < 60; m++) {
        const u32 count = m < 20 ? 34 : 33;
        calls.push_back({at, count});
        const u32 end = records_lay_out(at, count, kinds, sizeof kinds / sizeof kinds[0]);
        for (u32 i = 0; i < count; i++, g++) {
            if (g % 10 == 5) poly_at(at + 36 * i, 0x1081 | (g % 20 == 5 ? 0x0800 : 0), squares[g / 10 % 2], g);
            else if (g % 50 == 7) poly_at(at + 36 * i, 0x0091, split_triangle, g);
        }
        at = end;
    }
    measure(state, ctx, calls, 1, "ns_per_frame");
}
BENCHMARK(BM_MeshDrawFrameSubdividedAndSplit);

}  // namespace
