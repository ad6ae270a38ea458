// Physics once per update: object_motion_step for 50 moving actors (no world
// test), force_fields_run with 10 fields of all four modes over the player
// list, and player_move_collide running and falling over a synthetic level
// through the whole casts. Each reports beside its time the console's own time for the
// instructions the calls charge and how many times faster it runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/models/force_field.h"
#include "game/models/force_push.h"
#include "game/models/motion_fields.h"
#include "game/models/object_motion.h"
#include "game/models/player_collide.h"
#include "tests/game/math/cast_level.h"
#include "tests/game/math/math_machine.h"

namespace {

using namespace math_test;

constexpr u32 actors_at = 0x80140000, fields_at = 0x80130000, origin = 0x80131000;
constexpr u32 actor_count = 50, field_count = 10;

u32 actor_at(u32 i) { return actors_at + 0x200 * i; }

template <class Body>
void timed(benchmark::State& state, CpuContext* ctx, Body body) {
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(ram[actors_at & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}

void BM_ObjectMotionStep50Actors(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    for (u32 i = 0; i < actor_count; i++) {
        const u32 o = actor_at(i);
        actor_place(o, {units(s32(i)), 0, 0}, 0);
        vec3_put(o + motion::acceleration, {300, 0x8000, -200});
        for (u32 k = 0; k < 3; k++) {
            ram_write8(o + motion::velocity_shifts + k, 2);
            ram_write8(o + motion::spin_shifts + k, 3);
        }
        svec3_put(o + motion::spin_acceleration, {5, 9, 0});
    }
    timed(state, ctx, [&] {
        for (u32 i = 0; i < actor_count; i++) run(ctx, object_motion_step_addr, actor_at(i));
    });
}
BENCHMARK(BM_ObjectMotionStep50Actors)->Unit(benchmark::kMicrosecond);

void BM_ForceFieldsRun10Fields(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    const u32 player = actor_at(0), owner = actor_at(1);
    actor_place(player, {units(3), units(2), units(40)}, 0);
    actor_place(owner, {0, 0, 0}, 0);
    ram_write32(player + 28, 0);
    ram_write32(0x800ff5a0, player);
    ram_write32(force_field::list_head, 0);
    vec3_put(origin, {0, 0, 0});
    for (u32 i = 0; i < field_count; i++) {
        const u32 f = fields_at + 0x40 * i;
        for (u32 k = 0; k < force_field::size; k += 4) ram_write32(f + k, 0);
        ram_write32(ctx->r[kit::sp] + 16, 0);
        run(ctx, force_field_init_addr, f, i % 4, owner, 0x800ff5a0);
        ram_write32(f + force_field::origin, origin);
        svec3_put(f + force_field::direction, {0, 0, 4096});
        ram_write16(f + force_field::strength, u16(16 + i));
        ram_write8(f + force_field::range_shift, 7);
        ram_write32(f + force_field::radius_sq, 100);
    }
    timed(state, ctx, [&] {
        vec3_put(player + motion::velocity, {0, 0, 0});
        run(ctx, force_fields_run_addr);
    });
}
BENCHMARK(BM_ForceFieldsRun10Fields)->Unit(benchmark::kMicrosecond);

void BM_PlayerMoveCollideOnALevel(benchmark::State& state) {
    namespace pc = player_collide;
    CpuContext* ctx = math_machine();
    std::mt19937 rng(71);
    cast_level::level_lay_out(rng, true);
    constexpr u32 player = 0x80180000;
    std::vector<V3> spots;
    for (u32 i = 0; i < 256; i++) spots.push_back({units(s32(rng() % 360) - 120), units(40), units(s32(rng() % 240) - 120)});
    actor_place(player, spots[0], 0);
    for (u32 k = 0; k < 3; k++) {
        ram_write8(player + motion::velocity_shifts + k, 1);
        ram_write8(player + motion::spin_shifts + k, 1);
    }
    ram_write16(player + pc::radius, 24);
    ram_write8(player + pc::height, 20);
    ram_write16(pc::step_height, 80);
    ram_write16(pc::ground_reach, 48);
    ram_write16(pc::speed_threshold, 16);
    ram_write32(pc::level_mode, 0);
    u32 i = 0;
    timed(state, ctx, [&] {
        vec3_put(player + 4, spots[i++ & 255]);
        vec3_put(player + motion::velocity, {units(6), units(2), units(-3)});
        vec3_put(player + motion::acceleration, {units(2), units(8), 0});
        run(ctx, player_move_collide_addr, player);
    });
}
BENCHMARK(BM_PlayerMoveCollideOnALevel)->Unit(benchmark::kMicrosecond);

}  // namespace
