// The command stream once per update: object_cmd_step for 100 actors, each
// stepping a stream of five commands through class entries 8-10 (property
// commands with an evaluated position and a class counter, value codes for
// the object's position, its movement parameter and a random number, and an
// action that yields at the end). Entry 8 is the operand reader (it consumes
// one operand and yields on 0), entry 9 the default property commands, entry
// 10 the default value codes. Reports beside its time the console's own time
// for the instructions the calls charge and how many times faster it runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/object_base/object_cmd.h"
#include "game/object_base/object_cmd_run.h"
#include "game/object_base/object_prop_cmd.h"
#include "game/object_base/value_codes.h"
#include "tests/game/object_base/object_base_machine.h"

namespace {

using namespace object_base_test;

constexpr u32 stream_class = 0x80180000;
constexpr u32 actor_count = 100;

u32 actor_at(u32 i) { return blocks + 0x200 * i; }
u32 stream_of(u32 i) { return stream_at + 0x40 * i; }

CpuContext* stream_machine() {
    CpuContext* ctx = object_machine();
    for (u32 k = 0; k < 16; k++) {
        ram_write32(stream_class + 8 * k, 0);
        ram_write32(stream_class + 8 * k + 4, 0);
    }
    ram_write32(stream_class + 8 * 8 + 4, object_cmd_operand_addr);
    ram_write32(stream_class + 8 * 9 + 4, object_prop_cmd_run_addr);
    ram_write32(stream_class + 8 * 10 + 4, value_by_index_addr);
    table_fill(prop_codes::table, prop_codes::count, prop_codes::end_label);
    ram_write32(prop_codes::table + 4 * 1, 0x8004d070);  // 0x2101: x from an evaluated operand
    ram_write32(prop_codes::table + 4 * 2, 0x8004d238);  // 0x2102: a class counter
    table_fill(value_codes::table, value_codes::count, 0x8004d508);
    ram_write32(value_codes::table + 4 * 7, 0x8004d3b8);   // 0x2107: the object's x
    ram_write32(value_codes::table + 4 * 5, 0x8004d394);   // 0x2105: the movement parameter
    ram_write32(value_codes::table + 4 * 0x0d, 0x8004d448);  // 0x210d: a random number
    for (u32 i = 0; i < actor_count; i++) {
        const u32 o = actors::actor_put(actor_at(i), stream_class, {s32(i), 3, -4});
        ram_write16(o + spawned::move_param, 0x20);
        ram_write8(o + spawned::stream_running, 1);
        put_stream(stream_of(i), {0x2101, 0x2107,           // x = x
                                  0x4200, 0x2105,           // action: the movement parameter (goes on)
                                  0x2102, 0x0003, 0x210d, 16,  // counter 3 = a random number below 16
                                  0x0000,                   // passed over
                                  0x4300, 0x0000,           // action: 0, yields
                                  0x4100});
    }
    return ctx;
}

void BM_ObjectCmdStep100Actors(benchmark::State& state) {
    CpuContext* ctx = stream_machine();
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actor_count; i++) {
            ctx->r[4] = actor_at(i);
            ctx->r[5] = stream_of(i);
            ctx->r[31] = test_return;
            object_cmd_step(ctx);
        }
        benchmark::DoNotOptimize(ram[blocks & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}
BENCHMARK(BM_ObjectCmdStep100Actors)->Unit(benchmark::kMicrosecond);

// The default action commands as entry 8: each update jumps back to a label,
// runs a conditional block over an evaluated x that adds to x through the
// property arithmetic, closes it and waits (0 updates), for 100 actors.
void BM_ObjectCmdRun100Actors(benchmark::State& state) {
    CpuContext* ctx = stream_machine();
    ram_write32(stream_class + 8 * 8 + 4, object_cmd_run_addr);
    for (u32 i = 0; i < actor_count; i++)
        put_stream(stream_of(i), {0x4104, 0,                // label 0
                                  0x4112, 0x2107, 0x0000,   // x > 0:
                                  0x4110, 0x2101, 0x0001,   //   x = x + 1
                                  0x4120,
                                  0x4280, 0x0000,           // wait: stops this update
                                  0x4101, 0x0000,           // back to label 0
                                  0x4100});
    const auto update = [&] {
        for (u32 i = 0; i < actor_count; i++) {
            ctx->r[4] = actor_at(i);
            ctx->r[5] = ram_read32(actor_at(i) + spawned::stream);
            ctx->r[31] = test_return;
            object_cmd_step(ctx);
        }
    };
    for (u32 i = 0; i < actor_count; i++) ram_write32(actor_at(i) + spawned::stream, stream_of(i));
    update();
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        update();
        benchmark::DoNotOptimize(ram[blocks & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}
BENCHMARK(BM_ObjectCmdRun100Actors)->Unit(benchmark::kMicrosecond);

}  // namespace
