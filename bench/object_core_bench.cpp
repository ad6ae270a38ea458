// The object core's walks once per update: object_list_run over 100 awake
// actors (animated, thinking every update, within the wake radius) and
// dormant_list_run over 200 sleepers beyond it, every class entry the game's
// empty method. Each reports beside its time the console's own time for the
// instructions the call charges (its callees' included) and how many times
// faster the walk runs than that.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/object_core/empty_method.h"
#include "game/object_core/object_list_run.h"
#include "tests/game/object_core/object_machine.h"

namespace {

using namespace object_test;

constexpr u32 empty_class = 0x80180000;
constexpr u32 animations = 0x80160000;

// `count` actors of the empty class 0x200 apart from 0x80140000, at x = 10 +
// i units from the player (or beyond the radius), on the list at `head`.
CpuContext* walk_machine(u32 head, u32 count, bool asleep) {
    CpuContext* ctx = object_machine();
    actors::class_record_all(empty_class, empty_method_addr);
    ram_write32(0x800eaef8 + 24, animations);
    ram_write8(animations + 8, 30);
    ram_write32(ao::wake_radius, 1000);
    const u32 player = actors::actor_put(0x80138000, empty_class);
    actors::list_put(ao::list_player, {player});
    std::vector<u32> objects;
    for (u32 i = 0; i < count; i++) {
        const u32 o = actors::actor_put(blocks + 0x200 * i, empty_class, {s32(asleep ? 2000 + i : 10 + i), 5, -3});
        ram_write16(o + ao::object_flags, ao::flag_animated);
        ram_write16(o + ao::list_flags, 0x12 | (asleep ? ao::list_asleep : 0));
        ram_write32(o + ao::home_list, ao::list_enemies);
        ram_write8(o + ao::anim_mode, 1);
        ram_write8(o + ao::anim_direction, 1);
        ram_write8(o + ao::anim_count, 30);
        ram_write32(o + ao::anim_speed, 0x8000);
        objects.push_back(o);
    }
    actors::list_put(head, objects);
    return ctx;
}

void walk(benchmark::State& state, CpuContext* ctx, void (*routine)(CpuContext*), u32 a0) {
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ctx->r[4] = a0;
        ctx->r[31] = test_return;
        routine(ctx);
        benchmark::DoNotOptimize(ram[blocks & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}

void BM_ObjectListRun100Awake(benchmark::State& state) {
    CpuContext* ctx = walk_machine(ao::list_enemies, 100, false);
    walk(state, ctx, object_list_run, ao::list_enemies);
}
BENCHMARK(BM_ObjectListRun100Awake)->Unit(benchmark::kMicrosecond);

void BM_DormantListRun200Asleep(benchmark::State& state) {
    CpuContext* ctx = walk_machine(ao::list_dormant, 200, true);
    walk(state, ctx, dormant_list_run, 0);
}
BENCHMARK(BM_DormantListRun200Asleep)->Unit(benchmark::kMicrosecond);

}  // namespace
