// The geometry library's busiest leaf routines, called as translated code
// calls them (the native directly) and by MIPS address through call_mips.
#include <benchmark/benchmark.h>

#include "game/gpu_lib/geom_atan.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_roots.h"
#include "tests/game/gpu_lib/geom_tables.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 vec_in = 0x800a1000, vec_out = 0x800a1020;
constexpr u32 mat_a = 0x800a1100, mat_b = 0x800a1140, mat_r = 0x800a1180;

CpuContext* geom_machine() {
    CpuContext* ctx = startup_reset();
    geom_test::geom_tables_lay_out();
    return ctx;
}

// Argument 0 calls the native, 1 goes through call_mips.
void enter(CpuContext* ctx, bool by_address, NativeFn fn, u32 addr) {
    ctx->r[31] = test_return;
    if (by_address) call_mips(ctx, addr);
    else fn(ctx);
}

void BM_GeomAtan2(benchmark::State& state) {
    CpuContext* ctx = geom_machine();
    bool by_address = state.range(0) != 0;
    const s32 points[8][2] = {{3, 5},      {-700, 1200}, {90000, -4},  {-12, -13},
                              {1 << 24, 77}, {5, 1 << 22}, {-30000, 1}, {8, -8}};
    u32 i = 0;
    for (auto _ : state) {
        ctx->r[4] = u32(points[i & 7][0]);
        ctx->r[5] = u32(points[i & 7][1]);
        enter(ctx, by_address, geom_atan2, geom_atan2_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
        i++;
    }
}
BENCHMARK(BM_GeomAtan2)->Arg(0)->Arg(1);

void BM_GeomNormalize(benchmark::State& state) {
    CpuContext* ctx = geom_machine();
    bool by_address = state.range(0) != 0;
    u32 i = 0;
    for (auto _ : state) {
        ram_write32(vec_in, 100 + (i & 255));
        ram_write32(vec_in + 4, u32(-3000));
        ram_write32(vec_in + 8, 25 * (i & 63));
        ctx->r[4] = vec_in;
        ctx->r[5] = vec_out;
        enter(ctx, by_address, geom_normalize, geom_normalize_addr);
        benchmark::DoNotOptimize(ram_read32(vec_out));
        i++;
    }
}
BENCHMARK(BM_GeomNormalize)->Arg(0)->Arg(1);

void BM_GeomMatrixMul(benchmark::State& state) {
    CpuContext* ctx = geom_machine();
    bool by_address = state.range(0) != 0;
    for (u32 k = 0; k < 9; k++) {
        ram_write16(mat_a + 2 * k, u16(k % 4 == 0 ? 4000 : 300 * k));
        ram_write16(mat_b + 2 * k, u16(k % 4 == 0 ? 4096 : -200 * s32(k)));
    }
    for (auto _ : state) {
        ctx->r[4] = mat_a;
        ctx->r[5] = mat_b;
        ctx->r[6] = mat_r;
        enter(ctx, by_address, geom_matrix_mul, geom_matrix_mul_addr);
        benchmark::DoNotOptimize(ram_read32(mat_r));
    }
}
BENCHMARK(BM_GeomMatrixMul)->Arg(0)->Arg(1);

}  // namespace
