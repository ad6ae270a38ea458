// The 2-D effects that run every frame while active: a step of the 64 x 64
// flame texture (blur, seeding, the upload queued) and a flash step over a
// frame's ordering table holding 2,000 primitives, natively and by address.
// "console_ns" is the time the console takes for the instructions a call
// charges.
#include <benchmark/benchmark.h>

#include "game/draw2d/flame_texture.h"
#include "game/draw2d/ot_recolour.h"
#include "game/engine/engine_words.h"
#include "game/gpu_lib/vram_entries.h"
#include "tests/game/draw2d/draw2d_machine.h"

namespace {

void report(benchmark::State& state, CpuContext* ctx, u64 cycles_before) {
    double cycles = double(ctx->cycles - cycles_before) / double(state.iterations());
    state.counters["console_ns"] = cycles / 33.8688e6 * 1e9;
}

void BM_FlameTextureUpdate64x64(benchmark::State& state) {
    CpuContext* ctx = heap_test::heap_machine();
    draw2d_test::image_put(0x80130000, 0x38b9e52b, {64, 16, 0, 127, 16, 0x99, 64, 79, 127, 79, 0, 0});
    run(ctx, flame_texture_create_addr, 0x38b9e52b, 64, 64, 127);
    seam_replace(vram_upload_addr, [](CpuContext*) {});  // the queue is measured elsewhere
    for (u32 i = 0; i < 20; i++) run(ctx, flame_texture_update_addr);  // flames under way
    const bool native = state.range(0) == 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[31] = test_return;
        if (native) flame_texture_update(ctx);
        else call_mips(ctx, flame_texture_update_addr);
    }
    report(state, ctx, before);
}
BENCHMARK(BM_FlameTextureUpdate64x64)->Arg(0)->Arg(1)->ArgName("by_address");

// 2,000 primitives of 4 to 9 words linked into entries spread over the table.
void BM_ScreenFlashStep2000Primitives(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    const u32 record = engine::frame_record0;
    const u32 ot = record + engine::record_ot;
    ram_write32(engine::frame_current, record);
    for (u32 i = 0; i < engine::ot_entries; i++)
        ram_write32(ot + 4 * i, i == 0 ? 0x00ffffff : (ot + 4 * (i - 1)) & 0xffffff);
    u32 p = record + engine::record_prims;
    for (u32 k = 0; k < 2000; k++) {
        const u32 words = 4 + k % 6;
        const u32 at = ot + 4 * ((k * 37) % engine::ot_entries);
        ram_write32(p, words << 24 | (ram_read32(at) & 0xffffff));
        ram_write32(p + 4, 0x2c000000 | ((k * 0x10305) & 0xffffff));
        ram_write32(at, (ram_read32(at) & 0xff000000) | (p & 0xffffff));
        p += 4 * (words + 1);
    }
    run(ctx, screen_flash_set_addr, 15, 255, 255, 255);
    const bool native = state.range(0) == 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ram_write16(recolour::flash_count, 0x4000);
        ctx->r[31] = test_return;
        if (native) screen_flash_step(ctx);
        else call_mips(ctx, screen_flash_step_addr);
    }
    report(state, ctx, before);
}
BENCHMARK(BM_ScreenFlashStep2000Primitives)->Arg(0)->Arg(1)->ArgName("by_address");

}  // namespace
