// The frame-hot casts: the ground probe each awake actor makes once an
// update, on a synthetic level through the whole cast (the world renderer's
// passes as they stand), and the two per-object stages in faces and
// vertices per second. Each reports the console's time for the instructions
// the call charges beside its own (two cycles an instruction at 33.8688 MHz).
#include <benchmark/benchmark.h>

#include "game/math/mesh_cast.h"
#include "game/math/probes.h"
#include "tests/game/math/cast_level.h"

namespace {

using namespace cast_level;

constexpr u32 points = 0x800a1000;
constexpr u32 block = 0x800c1000, out = 0x800d0000, record = 0x800a2000, offset = 0x800a3000;

void console_time(benchmark::State& state, CpuContext* ctx, u64 before) {
    const double instructions = double(ctx->cycles - before) / 2 / double(state.iterations());
    state.counters["console_ns"] = instructions * 2 / 33.8688e6 * 1e9;
}

void BM_GroundProbe(benchmark::State& state) {
    CpuContext* ctx = math_test::math_machine();
    std::mt19937 rng(59);
    level_lay_out(rng, true);
    std::vector<V3> spots;
    for (u32 i = 0; i < 256; i++)
        spots.push_back({units(s32(rng() % 360) - 120), units(20), units(s32(rng() % 240) - 120)});
    const u64 before = ctx->cycles;
    u32 i = 0;
    for (auto _ : state) {
        math_test::vec3_put(points, spots[i++ & 255]);
        ctx->r[kit::a0] = points;
        ctx->r[kit::a1] = 30;
        ctx->r[kit::a2] = 80;
        ctx->r[kit::ra] = test_return;
        ground_probe(ctx);
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_GroundProbe);

// A 10 x 10 grid of quadrilaterals facing -z across the segment's path, with
// their vertices already in the frame; the faces are tested, none recorded
// after the first pass (ties keep the first).
void BM_SegmentCastMeshFaces(benchmark::State& state) {
    CpuContext* ctx = math_test::math_machine();
    Mesh m;
    for (s16 i = 0; i < 10; i++)
        for (s16 j = 0; j < 10; j++) {
            const s16 x = s16(-50 + 10 * i), y = s16(-50 + 10 * j);
            face_add(m, {{x, y, 40}, {s16(x + 10), y, 40}, {x, s16(y + 10), 40}, {s16(x + 10), s16(y + 10), 40}},
                     {0, 0, -4096});
        }
    mesh_put(block, m);
    for (u32 v = 0; v < m.vertices.size(); v++) {
        math_test::svec3_put(out + 8 * v, m.vertices[v]);
        ram_write16(out + 8 * v + 6, 0);
    }
    record_put(record, {0, 0, 0}, {});
    gte_model::m3_put(record + cast::rotation, gte_model::identity);
    ram_write32(record + cast::nearest, 0x7fffffff);
    ram_write32(record + cast::length, 100);
    ram_write32(cast::required_mask, 0xffffffff);
    ram_write32(cast::excluded_mask, 0);
    gte_model::gte_m3_set(ctx, gte_lcm, gte_model::identity);
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[kit::a0] = block;
        ctx->r[kit::a1] = out;
        ctx->r[kit::a2] = record;
        ctx->r[kit::a3] = 0x80110000;
        ctx->r[kit::ra] = test_return;
        segment_cast_mesh_faces(ctx);
    }
    state.SetItemsProcessed(state.iterations() * m.faces.size());
    console_time(state, ctx, before);
}
BENCHMARK(BM_SegmentCastMeshFaces);

// 128 vertices (the scratchpad's room) through a turned LCM and TR.
void BM_MeshTransformOutcodes(benchmark::State& state) {
    CpuContext* ctx = math_test::math_machine();
    Mesh m;
    for (s16 k = 0; k < 128; k++) m.vertices.push_back({s16(k % 16 - 8), s16(k / 16 - 4), s16(k % 7)});
    mesh_put(block, m);
    math_test::vec3_put(offset, {3, -2, 40});
    gte_model::gte_m3_set(ctx, gte_lcm, {3547, -2048, 0, 2048, 3547, 0, 0, 0, 4096});
    for (u32 k = 0; k < 3; k++) ctx->gte_ctrl[gte_trx + k] = 5;
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[kit::a0] = block;
        ctx->r[kit::a1] = 0x1f800000;
        ctx->r[kit::a2] = 60;
        ctx->r[kit::a3] = offset;
        ctx->r[kit::ra] = test_return;
        mesh_transform_outcodes(ctx);
        benchmark::DoNotOptimize(ctx->r[kit::v0]);
    }
    state.SetItemsProcessed(state.iterations() * 128);
    console_time(state, ctx, before);
}
BENCHMARK(BM_MeshTransformOutcodes);

}  // namespace
