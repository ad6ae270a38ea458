// Save states: a capture of the whole machine into a reused buffer (what a
// slot save and rewind pay inside the game's frame), the verifying pass a load
// makes first, a whole load from a file, and a slot save written and synced.
// With the OpenGL renderer a capture first reads video memory back from the
// GPU; that read-back is measured apart.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "devices/gpu.h"
#include "devices/gpu_sink.h"
#include "devices/gpu_state.h"
#include "render/gl_functions.h"
#include "render/gpu_renderer.h"
#include "render/renderer_kind.h"
#include "runtime/memory.h"
#include "runtime/nonlocal.h"
#include "services/save_state.h"
#include "services/state_files.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

CpuContext* busy_machine() {
    CpuContext* ctx = test_machine_reset();
    std::mt19937 rng(7);
    for (u32 i = 0; i < ram_size; i += 4) ram_write32(0x80000000 | i, rng());
    for (u32 i = 0; i < vram_pixels; i++) gpu_vram[i] = u16(rng());
    return ctx;
}

void capture(CpuContext* ctx, std::vector<u8>& reused) {
    StateStream s = state_writer();
    s.buffer = std::move(reused);
    s.buffer.clear();
    u32 resume = state_resume_site;
    save_state_serialize(s, ctx, resume);
    reused = std::move(s.buffer);
}

void BM_SaveStateCapture(benchmark::State& state) {
    CpuContext* ctx = busy_machine();
    std::vector<u8> buffer;
    capture(ctx, buffer);
    for (auto _ : state) {
        capture(ctx, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(s64(state.iterations() * buffer.size()));
}
BENCHMARK(BM_SaveStateCapture)->Unit(benchmark::kMicrosecond);

void BM_SaveStateVerify(benchmark::State& state) {
    CpuContext* ctx = busy_machine();
    std::vector<u8> bytes;
    capture(ctx, bytes);
    for (auto _ : state) benchmark::DoNotOptimize(state_check(bytes));
    state.SetBytesProcessed(s64(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveStateVerify)->Unit(benchmark::kMicrosecond);

// A folder of the benchmark's own as the current one, for saves/.
struct InBenchFolder {
    fs::path before = fs::current_path();
    std::string folder = test_temp_dir("save_state_bench");
    InBenchFolder() { fs::current_path(folder); }
    ~InBenchFolder() {
        fs::current_path(before);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Read, checked, loaded and the post-load steps, up to the jump to the resume
// point.
void BM_SaveStateLoadFile(benchmark::State& state) {
    InBenchFolder in_folder;
    CpuContext* ctx = busy_machine();
    save_state_to_file(5, ctx, state_resume_site);
    for (auto _ : state) {
        request_state_load(5);
        try {
            state_load_file(ctx);
            state.SkipWithError("the load did not happen");
            break;
        } catch (const StateLoaded&) {
        }
    }
}
BENCHMARK(BM_SaveStateLoadFile)->Unit(benchmark::kMillisecond);

void BM_SaveStateSlotSave(benchmark::State& state) {
    InBenchFolder in_folder;
    CpuContext* ctx = busy_machine();
    for (auto _ : state) benchmark::DoNotOptimize(save_state_to_file(5, ctx, state_resume_site));
}
BENCHMARK(BM_SaveStateSlotSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The OpenGL renderer at scale 2: a capture, and the video-memory read-back
// alone (llvmpipe when headless).
void gl_capture(benchmark::State& state, bool read_back_only) {
    if (!gl_context_open()) {
        state.SkipWithError("no OpenGL context here");
        return;
    }
    CpuContext* ctx = busy_machine();
    renderer_kind_set(renderer_opengl);
    if (gpu_set_renderer(2, 1) != 2) {
        state.SkipWithError("the OpenGL renderer did not start");
        return;
    }
    std::vector<u8> buffer;
    for (auto _ : state) {
        if (read_back_only) gpu_sink.vram_read_back(0, 0, 1024, 512);
        else capture(ctx, buffer);
    }
    gpu_set_renderer(0, 1);
}
void BM_SaveStateCaptureOpenGl(benchmark::State& state) { gl_capture(state, false); }
void BM_SaveStateVramReadBackOpenGl(benchmark::State& state) { gl_capture(state, true); }
BENCHMARK(BM_SaveStateCaptureOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveStateVramReadBackOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
