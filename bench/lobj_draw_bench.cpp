// The light-object 3-D draw pass over a busy frame: 20 multi-part figures of
// 8 columns and 4 rings, 50 shaded polylines of 8 points through the real
// segment clipper, 50 two-point lines and 100 flat triangles; and over the
// sprite-like lists (particles, attached effects, oriented quads, shards,
// trail segments); in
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

// The sprite-like lists in one frame: 200 particles (dots and rectangles),
// 50 attached effects (some rotated), 20 oriented quads, 20 shards (half
// with a texture window) and 30 trail segments in three chains of ten.
void sprite_lists_lay_out() {
    const u32 frame = 0x80158000, texture = 0x80158100;
    lobjs::sprite_frame_put(frame, -8, -8, 16, 16, texture, 0x7fc02010, 0x00682000, 0x30103010);
    std::vector<u32> dots, effects, oriented, pieces, segments;
    for (u32 i = 0; i < 200; i++) {
        const bool dot = i % 2 == 0;
        dots.push_back(lobjs::particle_put(0x80190000 + 0x60 * i, {s32(i % 20) * 10 - 100, s32(i / 20) * 10 - 50, 600 + s32(i)},
                                           dot ? 0x02000000 : 0x03000000, dot ? 0x68ffffff : 0x60ffffff,
                                           dot ? 0x00010001 : 0x00020002));
    }
    for (u32 i = 0; i < 50; i++) {
        lobjs::AttachedEffect e;
        e.position = {s32(i % 10) * 20 - 100, s32(i / 10) * 20 - 50, 500 + 10 * s32(i)};
        e.frame = frame;
        e.angle = u16(i % 3 == 0 ? 300 * i : 0);
        effects.push_back(lobjs::attached_effect_put(0x801a0000 + 0x80 * i, e));
    }
    for (u32 i = 0; i < 20; i++) {
        lobjs::OrientedQuad q;
        const s32 x = s32(i) * 20 - 200;
        q.corners[0] = {x, -10, 700};
        q.corners[1] = {x + 15, -10, 700};
        q.corners[2] = {x, 10, 720};
        q.corners[3] = {x + 15, 10, 720};
        q.texture = texture;
        oriented.push_back(lobjs::oriented_quad_put(0x801a2000 + 0xa0 * i, q));
    }
    for (u32 i = 0; i < 20; i++) {
        lobjs::Shard s;
        const s32 x = s32(i) * 20 - 200;
        s.points[0] = {x - 10, 0, 400};
        s.points[1] = {x + 10, 0, 400};
        s.points[2] = {x, 10, 410};
        s.points[3] = {x, 3, 380};
        s.window = i % 2 ? 0xe2012345 : 0;
        pieces.push_back(lobjs::shard_put(0x801a4000 + 0xc0 * i, s));
    }
    for (u32 i = 0; i < 30; i++) {
        lobjs::TrailSegment t;
        const s32 k = s32(i % 10), row = s32(i / 10) * 30 - 30;
        t.start = {k * 15 - 75, row, 500};
        t.end = {k * 15 - 60, row + 5, 510};
        t.frame = frame;
        t.flags = u8(k == 0 ? 0x10 : k == 9 ? 0x20 : 0);
        segments.push_back(lobjs::trail_segment_put(0x801a6000 + 0x80 * i, t));
    }
    lobjs::list_put(particles, dots);
    lobjs::list_put(attached, effects);
    lobjs::list_put(quads, oriented);
    lobjs::list_put(shards, pieces);
    lobjs::list_put(trails, segments);
}

void BM_LobjDraw3dSpriteLists(benchmark::State& state) {
    CpuContext* ctx = draw_machine();
    sprite_lists_lay_out();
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
BENCHMARK(BM_LobjDraw3dSpriteLists)->Unit(benchmark::kMicrosecond);

}  // namespace
