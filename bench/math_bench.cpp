// The game's busiest maths routines, called as translated code calls them
// (the native directly) and by MIPS address through call_mips. Each reports
// beside its time the console's own time for the instructions the call
// charges (two cycles each at 33.8688 MHz).
#include <benchmark/benchmark.h>

#include "game/math/angles.h"
#include "game/math/direction.h"
#include "game/math/distances.h"
#include "game/math/isqrt_table.h"
#include "game/math/target_search.h"
#include "game/math/vec3_ops.h"
#include "tests/game/math/math_machine.h"

namespace {

using namespace math_test;

constexpr u32 vec_a = 0x800a1000, vec_b = 0x800a1020, vec_r = 0x800a1040, scalar = 0x800a1060;
constexpr u32 angles_at = 0x800a1070;

// Argument 0 calls the native, 1 goes through call_mips.
void enter(CpuContext* ctx, bool by_address, NativeFn fn, u32 addr) {
    ctx->r[31] = test_return;
    if (by_address) call_mips(ctx, addr);
    else fn(ctx);
}

void console_time(benchmark::State& state, CpuContext* ctx, u64 cycles_before) {
    double calls = double(state.iterations());
    double instructions = double(ctx->cycles - cycles_before) / 2 / calls;
    state.counters["console_ns"] = instructions * 2 / 33.8688e6 * 1e9;
}

void BM_Vec3AddTo(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    vec3_put(vec_a, {1, 2, 3});
    vec3_put(vec_b, {-5, 70000, 9});
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[4] = vec_a;
        ctx->r[5] = vec_b;
        enter(ctx, by_address, vec3_add_to, vec3_add_to_addr);
        benchmark::DoNotOptimize(ram_read32(vec_a));
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_Vec3AddTo)->Arg(0)->Arg(1);

void BM_Vec3Scale(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    vec3_put(vec_a, {1000, -2000, 3000});
    put_word(scalar, 13);
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[4] = vec_r;
        ctx->r[5] = vec_a;
        ctx->r[6] = scalar;
        enter(ctx, by_address, vec3_scale, vec3_scale_addr);
        benchmark::DoNotOptimize(ram_read32(vec_r));
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_Vec3Scale)->Arg(0)->Arg(1);

void BM_IsqrtTable(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    u32 x = 12345;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[4] = x;
        enter(ctx, by_address, isqrt_table, isqrt_table_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
        x = x * 1664525 + 1013904223;
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_IsqrtTable)->Arg(0)->Arg(1);

void BM_DistanceApprox(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    vec3_put(vec_a, {units(100), units(-20), units(300)});
    u32 i = 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        vec3_put(vec_b, {units(s32(i & 255)), units(7), units(-s32(i & 63))});
        ctx->r[4] = vec_a;
        ctx->r[5] = vec_b;
        enter(ctx, by_address, distance_approx, distance_approx_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
        i++;
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_DistanceApprox)->Arg(0)->Arg(1);

void BM_DirectionAngles(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    vec3_put(vec_a, {units(100), units(-20), units(300)});
    u32 i = 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        vec3_put(vec_b, {units(s32(i & 255) - 128), units(s32(i & 31) - 40), units(250 - s32(i & 127))});
        ctx->r[4] = vec_r;
        ctx->r[5] = vec_a;
        ctx->r[6] = vec_b;
        enter(ctx, by_address, direction_angles, direction_angles_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
        i++;
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_DirectionAngles)->Arg(0)->Arg(1);

void BM_SineScale(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    u32 i = 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ram_write16(angles_at, u16(i * 7));
        ram_write16(angles_at + 2, u16(i * 13));
        ctx->r[4] = vec_r;
        ctx->r[5] = 300;
        ctx->r[6] = angles_at;
        enter(ctx, by_address, sine_scale, sine_scale_addr);
        benchmark::DoNotOptimize(ram_read32(vec_r));
        i++;
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_SineScale)->Arg(0)->Arg(1);

// Fifty aimable actors scattered in front of the point, some moving.
void BM_TargetFindForAim50(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    bool by_address = state.range(0) != 0;
    constexpr u32 base = 0x80100000, point = 0x800a1100, aim = 0x800a1110, result = 0x800a1120;
    for (u32 n = 0; n < 50; n++) {
        u32 at = base + n * actor_size;
        actor_place(at, {units(s32(n * 37 % 400) - 200), units(s32(n % 7) * 10), units(-300 - s32(n * 53 % 2000))});
        vec3_put(at + actor::movement, {units(s32(n % 3) - 1), 0, units(s32(n % 5) - 2)});
        ram_write32(at + actor::next, n + 1 < 50 ? at + actor_size : 0);
    }
    vec3_put(point, {0, 0, 0});
    svec3_put(aim, {0, 0, 0});
    u32 sp_now = ctx->r[29];
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ram_write32(sp_now + 16, 200);
        ram_write32(sp_now + 20, 200);
        ram_write32(sp_now + 24, 4);
        ram_write32(sp_now + 28, 0);
        ram_write32(sp_now + 32, base);
        ctx->r[4] = result;
        ctx->r[5] = point;
        ctx->r[6] = aim;
        ctx->r[7] = 3000;
        enter(ctx, by_address, target_find_for_aim, target_find_for_aim_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    console_time(state, ctx, before);
}
BENCHMARK(BM_TargetFindForAim50)->Arg(0)->Arg(1);

}  // namespace
