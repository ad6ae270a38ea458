// GTE commands as the game issues them, in nanoseconds per command: integer
// only (argument 0) and with the precise results riding along (argument 1).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runtime/gte.h"
#include "runtime/gte_precise.h"
#include "runtime/gte_tables.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 rtps = 0x00080001;
constexpr u32 rtpt = 0x00080030;
constexpr u32 nclip = 0x00000006;
constexpr u32 avsz3 = 0x0000002D;
constexpr u32 mvmva = 0x00080012;  // rotation x V0 + TR
constexpr u32 ncdt = 0x00080416;

struct Vertex {
    u32 xy;
    u32 z;
};

// A camera-like scene: a rotation, a translation in front of the eye, the
// usual screen offset and projection distance, and 1,024 model vertices.
CpuContext* scene(std::vector<Vertex>& vertices) {
    CpuContext* ctx = test_machine_reset();
    const u32 rt[5] = {0x01A00F80, 0xFE600000, 0x0F800200, 0x0200FFE0, 0x0F80};
    for (u32 k = 0; k < 5; k++) gte_ctc2(ctx, k, rt[k]);
    for (u32 k = 8; k < 13; k++) gte_ctc2(ctx, k, 0x08000400 + k);       // light matrix
    for (u32 k = 16; k < 21; k++) gte_ctc2(ctx, k, 0x0C000300 + k);      // colour matrix
    gte_ctc2(ctx, gte_trx, 120);
    gte_ctc2(ctx, gte_try, u32(-300));
    gte_ctc2(ctx, gte_trz, 3000);
    gte_ctc2(ctx, gte_ofx, 160u << 16);
    gte_ctc2(ctx, gte_ofy, 120u << 16);
    gte_ctc2(ctx, gte_h, 0x200);
    gte_ctc2(ctx, gte_dqa, u32(-0x60));
    gte_ctc2(ctx, gte_dqb, 0x01400000);
    gte_ctc2(ctx, gte_zsf3, 0x155);
    gte_ctc2(ctx, gte_rbk, 0x100);
    gte_ctc2(ctx, gte_rfc, 0x80);
    gte_mtc2(ctx, gte_rgbc, 0x30808080);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coord(-1000, 1000);
    vertices.resize(1024);
    for (Vertex& v : vertices) v = Vertex{u32(u16(coord(rng))) | u32(u16(coord(rng))) << 16, u32(u16(coord(rng)))};
    return ctx;
}

void load_vertices(CpuContext* ctx, const std::vector<Vertex>& vertices, size_t i) {
    for (int n = 0; n < 3; n++) {
        const Vertex& v = vertices[(i + size_t(n)) & 1023];
        ctx->gte_data[2 * n] = v.xy;
        ctx->gte_data[2 * n + 1] = v.z;
    }
}

// Runs `command` over the scene's vertices, a new frame of the tables every
// 1,024 commands. Commands on screen results (NCLIP, AVSZ3) work on one
// projected triangle, whose FIFO entries and shadows they leave as they are.
void run(benchmark::State& state, u32 command, bool on_projected_triangle) {
    std::vector<Vertex> vertices;
    CpuContext* ctx = scene(vertices);
    gte_precise.enabled = u8(state.range(0));
    if (on_projected_triangle) {
        load_vertices(ctx, vertices, 0);
        gte_execute(ctx, rtpt);
    }
    size_t i = 0;
    for (auto _ : state) {
        if ((i & 1023) == 0) shadow_tables_new_frame();
        if (!on_projected_triangle) load_vertices(ctx, vertices, i);
        gte_execute(ctx, command);
        benchmark::DoNotOptimize(ctx->gte_data[gte_mac0]);
        i += 3;
    }
    gte_precise.enabled = 1;
}

void BM_GteRtps(benchmark::State& state) { run(state, rtps, false); }
void BM_GteRtpt(benchmark::State& state) { run(state, rtpt, false); }
void BM_GteNclip(benchmark::State& state) { run(state, nclip, true); }
void BM_GteAvsz3(benchmark::State& state) { run(state, avsz3, true); }
void BM_GteMvmva(benchmark::State& state) { run(state, mvmva, false); }
void BM_GteNcdt(benchmark::State& state) { run(state, ncdt, false); }

}  // namespace

BENCHMARK(BM_GteRtps)->ArgName("precise")->Arg(0)->Arg(1);
BENCHMARK(BM_GteRtpt)->ArgName("precise")->Arg(0)->Arg(1);
BENCHMARK(BM_GteNclip)->ArgName("precise")->Arg(0)->Arg(1);
BENCHMARK(BM_GteAvsz3)->ArgName("precise")->Arg(0)->Arg(1);
BENCHMARK(BM_GteMvmva)->ArgName("precise")->Arg(0)->Arg(1);
BENCHMARK(BM_GteNcdt)->ArgName("precise")->Arg(0)->Arg(1);
