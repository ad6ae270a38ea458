// The per-frame services at the game's vertical-blank wait: a quiet frame (no
// request, no checkpoint, rewind capture off) and a repeated call within the
// same frame, as the CD library's polls make thousands of them.
#include <benchmark/benchmark.h>

#include "frontend/frontend.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "services/frame_services.h"
#include "services/frame_services_state.h"
#include "services/game_words.h"
#include "tests/support/machine.h"

namespace {

CpuContext* quiet_machine() {
    CpuContext* ctx = test_machine_reset();
    ram_write32(player_list_word, 0x80100000);
    ram_write16(0x80100000 + actor_health_at, 100);
    ram_write32(current_boss_word, 0);
    settings.rewind = 0;
    card_setup_done = 1;
    emulated_frames.store(1000);
    frame_services_hook(ctx, frame_services_site);
    return ctx;
}

void BM_FrameServicesQuietFrame(benchmark::State& state) {
    CpuContext* ctx = quiet_machine();
    u64 f = 1000;
    for (auto _ : state) {
        emulated_frames.store(++f);
        frame_services_hook(ctx, frame_services_site);
    }
}
BENCHMARK(BM_FrameServicesQuietFrame);

void BM_FrameServicesRepeatedCall(benchmark::State& state) {
    CpuContext* ctx = quiet_machine();
    for (auto _ : state) frame_services_hook(ctx, frame_services_site);
}
BENCHMARK(BM_FrameServicesRepeatedCall);

}  // namespace
