// Rewind: what the capture every second frame costs (the whole machine into a
// reused buffer, the delta against the previous state, the ring kept to its
// window), reported per emulated frame, for three kinds of play: quiet (a few
// words change), typical (about 300 KB of RAM and video memory) and heavy
// (about 1 MB); and one step back (two deltas applied and the state loaded).
#include <benchmark/benchmark.h>

#include <random>

#include "devices/gpu_state.h"
#include "frontend/frontend.h"
#include "tests/support/input_seam.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "runtime/settings.h"
#include "services/rewind.h"
#include "services/save_state.h"
#include "tests/support/machine.h"

namespace {

// Changes `ram_kb` KB of RAM and `vram_kb` KB of video memory, in blocks of
// 512 bytes spread over both, differently at every call.
struct ChangePattern {
    u32 ram_kb;
    u32 vram_kb;
};
constexpr ChangePattern patterns[] = {{0, 0}, {200, 100}, {700, 300}};

void change(const ChangePattern& p, u32 round) {
    std::mt19937 rng(round % 7);
    for (u32 b = 0; b < p.ram_kb * 2; b++) {
        const u32 at = (rng() % (ram_size / 512)) * 512;
        for (u32 i = 0; i < 512; i++) ram[at + i] += u8(round | 1);
    }
    for (u32 b = 0; b < p.vram_kb * 2; b++) {
        const u32 at = (rng() % (vram_pixels / 256)) * 256;
        for (u32 i = 0; i < 256; i++) gpu_vram[at + i] += u16(round | 1);
    }
    // Quiet play: a frame counter and a few words.
    ram[0x1000] = u8(round);
    ram[0x8000 + round % 64] ^= 1;
}

CpuContext* rewind_machine() {
    CpuContext* ctx = test_machine_reset();
    std::mt19937 rng(7);
    for (u32 i = 0; i < ram_size; i += 4) ram_write32(0x80000000 | i, rng());
    for (u32 i = 0; i < vram_pixels; i++) gpu_vram[i] = u16(rng());
    settings.rewind = 1;
    rewind_reset();
    last_step_frame = last_capture_frame = rewind_no_frame;
    test_hold_rewind(false);
    return ctx;
}

// One iteration is two emulated frames: play changes the machine, and the
// step captures once.
void BM_RewindCapture(benchmark::State& state) {
    const ChangePattern& p = patterns[state.range(0)];
    CpuContext* ctx = rewind_machine();
    u64 f = 1000;
    u32 round = 0;
    u64 delta_total = 0, deltas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change(p, ++round);
        f += 2;
        emulated_frames.store(f);
        state.ResumeTiming();
        rewind_step(ctx, state_resume_site, true);
        if (!rewind_ring.empty()) {
            delta_total += rewind_ring.back().delta.size();
            deltas++;
        }
    }
    // The ring after 600 frames of this play.
    while (f < 1000 + 2 * 300 + 2) {
        change(p, ++round);
        f += 2;
        emulated_frames.store(f);
        rewind_step(ctx, state_resume_site, true);
    }
    state.counters["frame_us"] =
        benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["delta_KB"] = deltas ? double(delta_total) / double(deltas) / 1024 : 0;
    state.counters["ring_MB"] = double(rewind_delta_bytes + rewind_base.capacity() + rewind_scratch.capacity() +
                                       rewind_spare.capacity()) /
                                (1 << 20);
    state.counters["entries"] = double(rewind_ring.size());
    rewind_reset();
    rewind_scratch = {};
    rewind_spare = {};
}
BENCHMARK(BM_RewindCapture)->Arg(0)->Arg(1)->Arg(2)->ArgName("quiet_typical_heavy")->Unit(benchmark::kMicrosecond);

// Two deltas of typical play applied to the base and the state loaded, up to
// the jump to the resume point.
void BM_RewindStepBack(benchmark::State& state) {
    CpuContext* ctx = rewind_machine();
    u64 f = 1000;
    for (u32 round = 1; round <= 3; round++) {
        change(patterns[1], round);
        f += 2;
        emulated_frames.store(f);
        rewind_step(ctx, state_resume_site, true);
    }
    const std::vector<u8> base = rewind_base;
    const std::deque<RewindEntry> ring = rewind_ring;
    const u64 bytes = rewind_delta_bytes;
    test_hold_rewind(true);
    for (auto _ : state) {
        state.PauseTiming();
        rewind_base = base;
        rewind_ring = ring;
        rewind_delta_bytes = bytes;
        f += 2;
        emulated_frames.store(f);
        state.ResumeTiming();
        try {
            rewind_step(ctx, state_resume_site, true);
        } catch (const StateLoaded&) {
        }
    }
    test_hold_rewind(false);
    rewind_reset();
}
BENCHMARK(BM_RewindStepBack)->Unit(benchmark::kMicrosecond);

}  // namespace
