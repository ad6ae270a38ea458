// The model-set look-ups that drawing calls many times a frame (a texture by
// id in the resource hash, a model by id in its set, a sprite-frame list by
// name), the loader's idle step that every update makes, natively and by
// address, and the unpacking of a 200 KB model-set file in milliseconds.
// "console_ns" is the time the console takes for the instructions a call
// charges.
#include <benchmark/benchmark.h>

#include "tests/game/models/models_machine.h"

namespace {

using namespace models_test;
using model_file::File;

void report(benchmark::State& state, CpuContext* ctx, u64 cycles_before) {
    double cycles = double(ctx->cycles - cycles_before) / double(state.iterations());
    state.counters["console_ns"] = cycles / 33.8688e6 * 1e9;
}

void measure(benchmark::State& state, CpuContext* ctx, u32 addr, NativeFn native, u32 a0, u32 a1 = 0) {
    const bool by_address = state.range(0) != 0;
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[4] = a0;
        ctx->r[5] = a1;
        ctx->r[31] = test_return;
        if (by_address) call_mips(ctx, addr);
        else native(ctx);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    report(state, ctx, before);
}

// 600 records over the 512 buckets; the id looked up is second in its chain.
void BM_ResourceFind(benchmark::State& state) {
    CpuContext* ctx = models_machine();
    for (u32 k = 0; k < 600; k++) run(ctx, resource_create_addr, 0x1000 * k + (k * 37) % 512);
    const u32 id = 0x1000 * 3 + (3 * 37) % 512;
    run(ctx, resource_create_addr, 0x77000000 | (id & 511));
    measure(state, ctx, resource_find_addr, resource_find, id);
}
BENCHMARK(BM_ResourceFind)->Arg(0)->Arg(1)->ArgName("by_address");

// A set of 40 models; the id asked for is the 21st.
void BM_ModelLookup(benchmark::State& state) {
    CpuContext* ctx = models_machine();
    File f;
    for (u32 k = 0; k < 40; k++) f.models.push_back(model(0xabc00 + k));
    const u32 set = load(ctx, "MODELS", f);
    measure(state, ctx, model_lookup_addr, model_lookup, 0xabc00 + 20, set);
}
BENCHMARK(BM_ModelLookup)->Arg(0)->Arg(1)->ArgName("by_address");

// Three sets of eight sprite-frame lists each; the name is the oldest set's
// fifth list.
void BM_SpriteFramesFind(benchmark::State& state) {
    CpuContext* ctx = models_machine();
    for (u32 s = 0; s < 3; s++) {
        File f;
        f.resources = {0x100 + s};
        f.palettes16 = {{0x900}};
        f.images = {{0, 16, 0x900, 0, 8, 8}};
        std::vector<model_file::FrameList> lists;
        for (u32 k = 0; k < 8; k++) lists.push_back({"FX" + std::to_string(s) + "_" + std::to_string(k), {0, 0, 0, 0}});
        f.sections = {{69, model_file::sprite_frames(lists)}};
        load(ctx, "SPR" + std::to_string(s), f);
    }
    put_text(name_text, "fx0_4");
    measure(state, ctx, sprite_frames_find_addr, sprite_frames_find, name_text);
}
BENCHMARK(BM_SpriteFramesFind)->Arg(0)->Arg(1)->ArgName("by_address");

void BM_ModelLoadQueueIdleStep(benchmark::State& state) {
    CpuContext* ctx = models_machine();
    measure(state, ctx, model_load_queue_run_addr, model_load_queue_run, 0);
}
BENCHMARK(BM_ModelLoadQueueIdleStep)->Arg(0)->Arg(1)->ArgName("by_address");

// 200 KB: 40 models of 40 primitives, 120 resources, 8 palettes, 34 images of
// 64 x 64 bytes; each pass unpacks a fresh copy and releases it (untimed).
void BM_ModelSetUnpack200KB(benchmark::State& state) {
    CpuContext* ctx = models_machine();
    File f;
    for (u32 m = 0; m < 40; m++) {
        std::vector<model_file::Primitive> prims;
        for (u32 p = 0; p < 40; p++) prims.push_back({u16(p % 2), 36, (m * 3 + p) % 120});
        f.models.push_back(model(0x5000 + m, prims));
        f.models.back().first = 10;
    }
    for (u32 k = 0; k < 120; k++) f.resources.push_back(0x10000 + k);
    for (u32 k = 0; k < 8; k++) f.palettes256.push_back({0x900 + k});
    for (u32 k = 0; k < 34; k++) f.images.push_back({0, 256, 0x900 + k % 8, k, 64, 64});
    const std::vector<u8> bytes = model_file::bytes(f);
    const u32 i = declare(ctx, "BIG");
    ram_write8(models::ring + models::entry_pending, 0);  // placed by hand below
    seam_replace(vram_upload_addr, [](CpuContext*) {});
    double cycles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const u32 block = run(ctx, heap_alloc_addr, u32(bytes.size()), 1, 1);
        for (size_t k = 0; k < bytes.size(); k++) ram_write8(block + u32(k), bytes[k]);
        put_text(record(i), "BIG");
        ram_write32(record(i) + models::rec_file, block);
        const u64 before = ctx->cycles;
        state.ResumeTiming();
        run(ctx, model_set_unpack_addr, i);
        state.PauseTiming();
        cycles += double(ctx->cycles - before);
        if (ram_read8(record(i) + models::rec_unpacked) != 1) state.SkipWithError("the file was refused");
        run(ctx, model_set_release_addr, i, 1);
        state.ResumeTiming();
    }
    state.counters["file_kb"] = double(bytes.size()) / 1024;
    state.counters["console_ms"] = cycles / double(state.iterations()) / 33.8688e6 * 1e3;
}
BENCHMARK(BM_ModelSetUnpack200KB)->Unit(benchmark::kMillisecond);

}  // namespace
