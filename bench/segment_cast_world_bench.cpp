// The world renderer's two casts that shots and probes make many times a
// frame: one rotated 100-face model against a segment, and a segment against
// 30 actor spheres. Each reports the console's time for the instructions the
// call charges beside its own (two cycles an instruction at 33.8688 MHz).
#include <benchmark/benchmark.h>

#include "game/math/world_segment_cast.h"
#include "game/world/segment_cast.h"
#include "tests/game/math/cast_fixture.h"

namespace {

using namespace cast_fixture;
using math_test::units;

constexpr u32 record = 0x800a2000, object = 0x800a3000, ends = 0x800a4000, actors = 0x800a5000;

void console_time(benchmark::State& state, CpuContext* ctx, u64 before) {
    const double instructions = double(ctx->cycles - before) / 2 / double(state.iterations());
    state.counters["console_ns"] = instructions * 2 / 33.8688e6 * 1e9;
}

// A 10 x 10 grid of quadrilaterals turned about two axes, the segment
// through its middle; the record is prepared afresh each pass so the nearest
// face is recorded every time.
void BM_SegmentCastModelRotated100Faces(benchmark::State& state) {
    CpuContext* ctx = math_test::math_machine();
    Mesh m;
    for (s16 i = 0; i < 10; i++)
        for (s16 j = 0; j < 10; j++) {
            const s16 x = s16(-50 + 10 * i), y = s16(-50 + 10 * j);
            face_add(m, {{x, y, 0}, {s16(x + 10), y, 0}, {x, s16(y + 10), 0}, {s16(x + 10), s16(y + 10), 0}},
                     {0, 0, -4096});
        }
    mesh_bounds_round(m);
    model_set_lay_out({m});
    object_put(object, {{0, 0, units(50)}, {200, 300, 0}, 4096, 0, 0});
    ram_write32(0x800ffac0, 0x800d0000);
    ram_write32(cast::required_mask, 0xffffffffu);
    ram_write32(cast::excluded_mask, 0);
    record_put(record, {units(3), units(2), 0}, {units(3), units(2), units(100)});
    ctx->r[kit::a0] = record;
    ctx->r[kit::ra] = test_return;
    world_segment_cast(ctx);
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        ram_write32(record + cast::nearest, 0x7fffffff);
        ram_write32(record + cast::hit_object, 0);
        ctx->r[kit::a0] = object;
        ctx->r[kit::a1] = record;
        ctx->r[kit::ra] = test_return;
        segment_cast_model(ctx);
        benchmark::DoNotOptimize(ram_read32(record + cast::hit_object));
    }
    if (ram_read32(record + cast::hit_object) != object) state.SkipWithError("the model was not hit");
    console_time(state, ctx, before);
}
BENCHMARK(BM_SegmentCastModelRotated100Faces);

// 30 actors spread around a 200-unit segment: some rejected by the box, some
// by their distance from the line, a few hit.
void BM_SegmentCastSpheres30Actors(benchmark::State& state) {
    CpuContext* ctx = math_test::math_machine();
    math_test::vec3_put(ends, {0, 0, 0});
    math_test::vec3_put(ends + 16, {units(200), units(10), 0});
    for (u32 k = 0; k < 30; k++) {
        const u32 a = actors + 256 * k;
        for (u32 w = 0; w < 256; w += 4) ram_write32(a + w, 0);
        const s32 x = s32(k * 9) - 30, y = s32((k * 37) % 40) - 20, z = s32((k * 53) % 30) - 15;
        math_test::vec3_put(a + 4, {units(x), units(y), units(z)});
        ram_write32(a + 28, k + 1 < 30 ? a + 256 : 0);
        ram_write16(a + 212, u16(4 + k % 5));
    }
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        ram_write32(ctx->r[kit::sp] + 16, 0);
        ctx->r[kit::a0] = ends;
        ctx->r[kit::a1] = ends + 16;
        ctx->r[kit::a2] = ends + 32;
        ctx->r[kit::a3] = actors;
        ctx->r[kit::ra] = test_return;
        segment_cast_spheres(ctx);
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    if (ctx->r[kit::v0] == 0) state.SkipWithError("no actor was hit");
    console_time(state, ctx, before);
}
BENCHMARK(BM_SegmentCastSpheres30Actors);

}  // namespace
