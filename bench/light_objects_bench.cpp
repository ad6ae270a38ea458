// The light-object work of every update: lobj_physics_step over 300 light
// objects, and object_sprite_update over 100 actors that carry their ground
// shadow (made before the timing starts), each beside the console's own time
// for the instructions the calls charge (their callees' included) and how
// many times faster they run than that.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/object_core/lobj_core.h"
#include "game/object_core/object_sprite.h"
#include "tests/game/object_core/light_object_machine.h"

namespace {

using namespace object_test;
using namespace light_test;

void run_all(benchmark::State& state, CpuContext* ctx, void (*routine)(CpuContext*), const std::vector<u32>& objects) {
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (u32 o : objects) {
            ctx->r[4] = o;
            ctx->r[31] = test_return;
            routine(ctx);
        }
        benchmark::DoNotOptimize(ram[objects.front() & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}

void BM_LobjPhysicsStep300(benchmark::State& state) {
    CpuContext* ctx = object_machine();
    std::vector<u32> objects;
    for (u32 i = 0; i < 300; i++) {
        const u32 o = lobj_put(blocks + 0x80 * i, 0x80);
        for (u32 k = 0; k < 3; k++) {
            ram_write32(o + lo::velocity + 4 * k, 0x4000 + 0x100 * i);
            ram_write32(o + lo::acceleration + 4 * k, k == 1 ? u32(-0x200) : 0);
            ram_write8(o + lo::damping + k, 1 + (i + k) % 4);
        }
        objects.push_back(o);
    }
    run_all(state, ctx, lobj_physics_step, objects);
}
BENCHMARK(BM_LobjPhysicsStep300)->Unit(benchmark::kMicrosecond);

void BM_ObjectSpriteUpdate100(benchmark::State& state) {
    CpuContext* ctx = light_machine();
    std::vector<u32> actors;
    for (u32 i = 0; i < 100; i++) {
        const u32 o = actors::actor_put(blocks + 0x300 * i, class_a, {s32(i), 0, -s32(i)}, 0x300);
        ram_write16(o + ao::list_flags, ao::list_keeps_sprite | 0x10);
        ram_write16(o + ao::sprite_half_size, 20);
        ram_write16(o + ao::sprite_fade_limit, 1024);
        ram_write16(o + object_sprite::fade_value, u16(i * 5));
        ram_write32(o + object_sprite::centre, u32(i) << 12);
        actors.push_back(o);
        run(ctx, object_sprite_update_addr, o);  // the sprite made before the timing
    }
    run_all(state, ctx, object_sprite_update, actors);
}
BENCHMARK(BM_ObjectSpriteUpdate100)->Unit(benchmark::kMicrosecond);

}  // namespace
