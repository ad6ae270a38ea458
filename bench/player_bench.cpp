// The player's per-update input and checks: host time of one direction read
// with both analog sticks deflected (two arctangents), and of the standing
// state's nine transition checks when none applies, beside the console time
// they charge.
#include <benchmark/benchmark.h>

#include "game/player/player_airborne.h"
#include "game/player/player_checks.h"
#include "game/player/player_engage.h"
#include "game/player/player_input.h"
#include "tests/game/player/player_machine.h"

namespace {

using namespace player_test;

constexpr double console_hz = 33.8688e6;

void BM_PlayerReadDirections(benchmark::State& state) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write32(port + pr::port_type, 0x73);
    for (u32 i = 0; i < 4; i++) ram_write8(port + pr::port_sticks + i, u8(40 + 20 * i));
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        run(ctx, player_read_directions_addr, player);
        benchmark::DoNotOptimize(ram[(player + pr::aim_angle) & ram_mask]);
    }
    state.counters["console_ns"] = double(ctx->cycles - cycles) / double(state.iterations()) / console_hz * 1e9;
}
BENCHMARK(BM_PlayerReadDirections);

void BM_PlayerStandingChecks(benchmark::State& state) {
    CpuContext* ctx = player_machine();
    player_lay_out();
    ram_write16(player + pr::support, pr::support_on_ground);
    ram_write8(player + pr::fall_grace, 4);
    const u32 checks[] = {player_try_state_16_addr, player_try_state_32_addr, player_try_state_512_addr,
                          player_try_state_1024_addr, player_jump_addr, player_fall_start_addr,
                          player_try_state_256_addr, player_try_engage_a_addr, player_try_engage_b_addr};
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        for (u32 c : checks) benchmark::DoNotOptimize(run(ctx, c, player));
    }
    state.counters["console_ns"] = double(ctx->cycles - cycles) / double(state.iterations()) / console_hz * 1e9;
}
BENCHMARK(BM_PlayerStandingChecks);

}  // namespace
