// The camera's per-frame method and its blend: one camera update with all
// three wall probes casting (through the world queries as they stand) and a
// focus target framed, as a share of a 16.7 ms frame, and quat_slerp by the
// angle and linearly. Each reports beside its time the console's own time
// for the instructions the call charges, its callees' included.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/camera/quat_slerp.h"
#include "tests/game/camera/update_machine.h"

namespace {

using namespace camera_test;

constexpr double frame_seconds = 1.0 / 59.94;
constexpr u32 qp = 0x800a1000, qq = 0x800a1010, qr = 0x800a1020;

void console_time(benchmark::State& state, const CpuContext* ctx, u64 cycles_before) {
    state.counters["console_ns"] = double(ctx->cycles - cycles_before) / double(state.iterations()) / 33.8688e6 * 1e9;
}

void BM_CameraUpdate(benchmark::State& state) {
    CpuContext* ctx = update_machine(mode_track);
    put_word(camera + cam::side_probe_length, -1);
    put_word(camera + cam::rear_probe_length, -1);
    put_word(camw::focus_target, focus);
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ctx->r[4] = camera;
        ctx->r[31] = test_return;
        camera_update(ctx);
        benchmark::DoNotOptimize(ram[camera & ram_mask]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_share"] = seconds / double(state.iterations()) / frame_seconds;
    console_time(state, ctx, cycles);
}
BENCHMARK(BM_CameraUpdate)->Unit(benchmark::kMicrosecond);

// Argument 0: two orientations 200 steps apart (by the angle); 1: 20 apart
// (linearly).
void BM_QuatSlerp(benchmark::State& state) {
    CpuContext* ctx = camera_machine();
    const Quat p{0, 0, 0, 4096}, q = state.range(0) == 0 ? Quat{0, 1247, 0, 3902} : Quat{0, 126, 0, 4094};
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        quat_put(qp, p);
        quat_put(qq, q);
        ctx->r[4] = qp;
        ctx->r[5] = qq;
        ctx->r[6] = 1023;
        ctx->r[7] = qr;
        ctx->r[31] = test_return;
        quat_slerp(ctx);
        benchmark::DoNotOptimize(ram[qr & ram_mask]);
    }
    console_time(state, ctx, cycles);
}
BENCHMARK(BM_QuatSlerp)->Arg(0)->Arg(1);

}  // namespace
