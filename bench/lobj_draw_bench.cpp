// The light-object 3-D draw pass over a busy frame: 20 multi-part figures of
// 8 columns and 4 rings, 50 shaded polylines of 8 points through the real
// segment clipper, 50 two-point lines and 100 flat triangles, in
// microseconds per frame, beside the console's own time for the
// instructions charged and how many times faster it runs than that.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/game/passes/lobj_draw_machine.h"

namespace {

using namespace draw_test;

void scene_lay_out() {
    ram_write32(0x800ffb0c, 0x800ed51c);  // the segment clipper's camera: the view record, eye at the origin
    std::vector<u32> figs, polys, segs, tris;
    u32 at_block = 0x80150000;
    for (u32 i = 0; i < 20; i++) {
        lobjs::Figure f;
        f.position = {s32(i * 40) - 400, s32(i % 5) * 30 - 60, 900 + 40 * s32(i)};
        f.columns = 8;
        f.rows = 4;
        f.angle_step = 512;
        f.base_steps.assign(8, 60);
        f.grid_steps.assign(32, 40);
        f.centre_colour = 0x32806040;
        figs.push_back(lobjs::figure_put(0x80140000 + 0x80 * i, at_block, f));
        at_block += 8 * 8 * 5;
    }
    for (u32 i = 0; i < 50; i++) {
        std::vector<lobjs::PolyPoint> p;
        for (u32 k = 0; k < 8; k++)
            p.push_back(at(s32(i * 8) - 200 + s32(k) * 10, s32(k % 3) * 20 - 20, 600 + 20 * s32(k), 0x50204080 | (k & 1) << 25));
        polys.push_back(lobjs::gouraud_polyline_put(0x80160000 + 0x80 * i, at_block, at(s32(i * 8) - 210, 0, 580, 0x50ffffff), p));
        at_block += 16 * 8;
    }
    for (u32 i = 0; i < 50; i++)
        segs.push_back(lobjs::line_put(0x80170000 + 0x80 * i, 0x50ff8040, 0x50402010, at(s32(i * 6) - 150, -40, 700),
                                       at(s32(i * 6) - 140, 40, 750)));
    for (u32 i = 0; i < 100; i++)
        tris.push_back(lobjs::triangle_put(0x80180000 + 0x80 * i, at(s32(i * 4) - 200, 0, 800),
                                           at(s32(i * 4) - 190, 0, 800), at(s32(i * 4) - 195, 15, 820), 200, 100, 50));
    lobjs::list_put(figures, figs);
    lobjs::list_put(gouraud_lines, polys);
    lobjs::list_put(lines, segs);
    lobjs::list_put(triangles, tris);
}

void BM_LobjDraw3dBusyFrame(benchmark::State& state) {
    CpuContext* ctx = draw_machine();
    scene_lay_out();
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ram_write32(engine::prim_pointer, prims);
        draw(ctx);
        benchmark::DoNotOptimize(ram[prims & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["prim_bytes"] = double(prim_pointer() - prims);
    state.counters["console_us"] = console_ns / 1000.0;
    state.counters["times_faster"] = console_ns / host_ns;
}
BENCHMARK(BM_LobjDraw3dBusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
