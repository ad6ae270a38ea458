// The world drawing's per-frame set-up: the frame's view with the colour and
// texture-coordinate animation of a model set of 200 animated polygons, and
// the two animation steps on their own, each with the console's own time for
// the instructions the call charges, its callees' included.
#include <benchmark/benchmark.h>

#include "game/world/color_animate.h"
#include "game/world/frame_view.h"
#include "game/world/uv_animate.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/world_model_set.h"

namespace {

using namespace world_test;

constexpr u32 set_index = 5;
constexpr u32 polygons = 200;

void console_time(benchmark::State& state, const CpuContext* ctx, u64 cycles_before) {
    state.counters["console_us"] = double(ctx->cycles - cycles_before) / double(state.iterations()) / 33.8688e6 * 1e6;
}

// One part of 200 polygons, each with a quad of the texture-animation list
// (scroll and waves on every corner, a window of 64 texels), and 16 colour
// entries of three keys; the set is in world slot 0 and the script's slot.
CpuContext* animated_machine() {
    CpuContext* ctx = world_machine();
    world_set::Set s;
    s.index = set_index;
    s.colours.assign(32, 0);
    s.colour_block = true;
    for (u32 c = 0; c < 16; c++)
        s.colour_entries.push_back({u8(c), 0, 0, {{255, 0, 0, 7}, {0, 255, 0, 11}, {0, 0, 255, 5}}});
    world_set::Part part{24, 8, {}};
    for (u32 p = 0; p < polygons; p++) part.polygons.push_back({36, 24 | 24 << 5});
    s.parts = {part};
    s.objects = {{0, 0}};
    world_set::UvEntry e{0, 37, -21, 300, {}};
    for (u32 p = 0; p < polygons; p++) {
        const u8 u = u8(p * 7), v = u8(p * 3);
        e.quads.push_back({{{u, v, 0x31, 0x52}, {u8(u + 31), v, 0x63, 0x14}, {u, u8(v + 31), 0xa5, 0x26},
                            {u8(u + 31), u8(v + 31), 0xf7, 0x48}}});
    }
    s.uv = {e};
    world_set::lay_out(s, 0x80120000);
    ram_write32(0x800ff778, set_index);
    ram_write8(0x800ff644, set_index);
    return ctx;
}

void BM_FrameViewSetup(benchmark::State& state) {
    CpuContext* ctx = animated_machine();
    u32 clock = 0;
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        clock += 2;
        ram_write32(engine::play_counter, clock);
        ram_write32(engine::prim_pointer, prims);
        ctx->r[4] = camera;
        ctx->r[5] = window;
        ctx->r[6] = ot;
        ctx->r[31] = test_return;
        frame_view_setup(ctx);
        benchmark::DoNotOptimize(ram[world::view_planes & ram_mask]);
    }
    console_time(state, ctx, cycles);
}
BENCHMARK(BM_FrameViewSetup)->Unit(benchmark::kMicrosecond);

void BM_ModelUvAnimate(benchmark::State& state) {
    CpuContext* ctx = animated_machine();
    run(ctx, frame_view_setup_addr, camera, window, ot);
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        ram_write32(world::animation_clock, ram_read32(world::animation_clock) + 2);
        ctx->r[4] = set_index;
        ctx->r[31] = test_return;
        model_uv_animate(ctx);
        benchmark::DoNotOptimize(ram[0x80121000 & ram_mask]);
    }
    console_time(state, ctx, cycles);
}
BENCHMARK(BM_ModelUvAnimate)->Unit(benchmark::kMicrosecond);

void BM_ModelSetColorAnimate(benchmark::State& state) {
    CpuContext* ctx = animated_machine();
    const u64 cycles = ctx->cycles;
    u32 clock = 0;
    for (auto _ : state) {
        ram_write32(world::previous_animation_clock, clock);
        clock += 2;
        ram_write32(world::animation_clock, clock);
        ctx->r[4] = set_index;
        ctx->r[31] = test_return;
        model_set_color_animate(ctx);
        benchmark::DoNotOptimize(ram[0x80120000 & ram_mask]);
    }
    console_time(state, ctx, cycles);
}
BENCHMARK(BM_ModelSetColorAnimate)->Unit(benchmark::kMicrosecond);

}  // namespace
