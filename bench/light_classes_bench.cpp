// The light-object frame pass over the most numerous light objects: 300
// particles (particle_update through their class record) and 20 oscillating
// multi-part figures (their sine wobble), in microseconds per game update,
// beside the console's own time for the instructions charged and how many
// times faster it runs than that. The two class records are laid out at
// their addresses with the entries the game's data gives them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/lights/lobj_system.h"
#include "game/lights/multipart.h"
#include "game/lights/particles.h"
#include "tests/game/lights/light_classes_machine.h"

namespace {

using namespace classes_test;

void record_put(u32 record, u32 destroy, u32 frame) {
    for (u32 k = 0; k < 4; k++) ram_write32(record + 8 * k, 0);
    ram_write32(record + 12, destroy);
    ram_write32(record + 20, frame);
}

void BM_LobjFramePassParticlesAndFigures(benchmark::State& state) {
    CpuContext* ctx = classes_machine();
    record_put(particle::spawned_class, particle_destroy_addr, particle_update_addr);
    record_put(multipart::wobble_class, lobj_kind_1cf0_destroy_addr, lobj_kind_1cf0_frame_addr);
    run(ctx, particle_emitter_size_set_addr, 2);
    run(ctx, particle_emitter_rgb_set_addr, 200, 150, 100);
    run(ctx, particle_emitter_rgb2_set_addr, 1, 1, 1);
    ram_write16(particle::spread, 200);
    ram_write16(particle::spread + 2, 400);
    const u32 position = 0x801f0000;
    for (u32 i = 0; i < 300; i++) {
        const u32 p = lobjs::object_put(0x80140000 + 0x60 * i, 0, 88);
        ram_write32(position, i << 12);
        ram_write32(ctx->r[29] + 16, 1000);
        run(ctx, particle_spawn_addr, p, position, 0x800, 0x40);
        ram_write16(p + particle::lifetime, 0xffff);  // never ends while measured
    }
    for (u32 i = 0; i < 20; i++) {
        const u32 f = lobjs::object_put(0x80160000 + 0xc0 * i, 0, 176);
        const u32 args[7] = {64, 255, 200, 100, 100, 50, 20};
        for (u32 k = 0; k < 7; k++) ram_write32(ctx->r[29] + 16 + 4 * k, args[k]);
        run(ctx, lobj_kind_1cf0_create_addr, f, position, 300, 120);
    }
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run(ctx, lobj_frame_pass_addr);
        benchmark::DoNotOptimize(ram[0x140000]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_us"] = console_ns / 1000.0;
    state.counters["times_faster"] = console_ns / host_ns;
}
BENCHMARK(BM_LobjFramePassParticlesAndFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
