// The game's busiest maths routines, called as translated code calls them
// (the native directly) and by MIPS address through call_mips. Each reports
// beside its time the console's own time for the instructions the call
// charges, its callees' included (two cycles each at 33.8688 MHz).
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

// Calls the routine once per iteration after `arguments(ctx, i)` has set up
// call i: the native for argument 0, through call_mips for argument 1.
template <class Arguments>
void measure(benchmark::State& state, CpuContext* ctx, NativeFn fn, u32 addr, Arguments arguments) {
    const bool by_address = state.range(0) != 0;
    const u64 before = ctx->cycles;
    u32 i = 0;
    for (auto _ : state) {
        arguments(ctx, i++);
        ctx->r[31] = test_return;
        if (by_address) call_mips(ctx, addr);
        else fn(ctx);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    const double instructions = double(ctx->cycles - before) / 2 / double(state.iterations());
    state.counters["console_ns"] = instructions * 2 / 33.8688e6 * 1e9;
}

void set_args(CpuContext* ctx, u32 x, u32 y, u32 z = 0, u32 w = 0) {
    ctx->r[4] = x;
    ctx->r[5] = y;
    ctx->r[6] = z;
    ctx->r[7] = w;
}

void BM_Vec3AddTo(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {1, 2, 3});
    vec3_put(vec_b, {-5, 70000, 9});
    measure(state, ctx, vec3_add_to, vec3_add_to_addr, [](CpuContext* c, u32) { set_args(c, vec_a, vec_b); });
}
BENCHMARK(BM_Vec3AddTo)->Arg(0)->Arg(1);

void BM_Vec3Scale(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {1000, -2000, 3000});
    put_word(scalar, 13);
    measure(state, ctx, vec3_scale, vec3_scale_addr, [](CpuContext* c, u32) { set_args(c, vec_r, vec_a, scalar); });
}
BENCHMARK(BM_Vec3Scale)->Arg(0)->Arg(1);

void BM_IsqrtTable(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    measure(state, ctx, isqrt_table, isqrt_table_addr,
            [](CpuContext* c, u32 i) { set_args(c, (i * 1664525 + 1013904223) >> (i & 15), 0); });
}
BENCHMARK(BM_IsqrtTable)->Arg(0)->Arg(1);

void BM_DistanceApprox(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {units(100), units(-20), units(300)});
    measure(state, ctx, distance_approx, distance_approx_addr, [](CpuContext* c, u32 i) {
        vec3_put(vec_b, {units(s32(i & 255)), units(7), units(-s32(i & 63))});
        set_args(c, vec_a, vec_b);
    });
}
BENCHMARK(BM_DistanceApprox)->Arg(0)->Arg(1);

void BM_DirectionAngles(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    vec3_put(vec_a, {units(100), units(-20), units(300)});
    measure(state, ctx, direction_angles, direction_angles_addr, [](CpuContext* c, u32 i) {
        vec3_put(vec_b, {units(s32(i & 255) - 128), units(s32(i & 31) - 40), units(250 - s32(i & 127))});
        set_args(c, vec_r, vec_a, vec_b);
    });
}
BENCHMARK(BM_DirectionAngles)->Arg(0)->Arg(1);

void BM_SineScale(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    measure(state, ctx, sine_scale, sine_scale_addr, [](CpuContext* c, u32 i) {
        ram_write16(angles_at, u16(i * 7));
        ram_write16(angles_at + 2, u16(i * 13));
        set_args(c, vec_r, 300, angles_at);
    });
}
BENCHMARK(BM_SineScale)->Arg(0)->Arg(1);

// Fifty aimable actors scattered in front of the point, some moving.
void BM_TargetFindForAim50(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    constexpr u32 base = 0x80100000, point = 0x800a1100, aim = 0x800a1110, result = 0x800a1120;
    for (u32 n = 0; n < 50; n++) {
        const u32 at = base + n * actor_size;
        actor_place(at, {units(s32(n * 37 % 400) - 200), units(s32(n % 7) * 10), units(-300 - s32(n * 53 % 2000))});
        vec3_put(at + actor::movement, {units(s32(n % 3) - 1), 0, units(s32(n % 5) - 2)});
        ram_write32(at + actor::next, n + 1 < 50 ? at + actor_size : 0);
    }
    vec3_put(point, {0, 0, 0});
    svec3_put(aim, {0, 0, 0});
    measure(state, ctx, target_find_for_aim, target_find_for_aim_addr, [](CpuContext* c, u32) {
        const u32 sp = c->r[29];
        ram_write32(sp + 16, 200);  // heading and pitch tolerances, lead factor, mask, chain
        ram_write32(sp + 20, 200);
        ram_write32(sp + 24, 4);
        ram_write32(sp + 28, 0);
        ram_write32(sp + 32, base);
        set_args(c, result, point, aim, 3000);
    });
}
BENCHMARK(BM_TargetFindForAim50)->Arg(0)->Arg(1);

}  // namespace
