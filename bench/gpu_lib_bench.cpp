// The graphics library over one frame as the game drives it: the ordering
// table cleared by DMA, primitives linked into it, the drawing and display
// environments of the frame record put, the table drawn through the queue,
// and the wait until the GPU has finished.
#include <benchmark/benchmark.h>

#include "game/gpu_lib/display_env.h"
#include "game/gpu_lib/draw_env.h"
#include "game/gpu_lib/mode_entries.h"
#include "runtime/device_ports.h"
#include "tests/game/gpu_lib/gpu_lib_machine.h"

namespace {

constexpr u32 ot_entries = 4096;
constexpr u32 prims = 200;
constexpr u32 prim_base = 0x80140000;

struct FrameRecord {
    u32 draw_env;
    u32 display_env;
    u32 ot;
};

void frame_records_init(CpuContext* ctx, const FrameRecord (&records)[2]) {
    for (u32 i = 0; i < 2; i++) {
        ram_write32(ctx->r[29] + 16, 240);
        run(ctx, draw_env_init_addr, records[i].draw_env, 0, 256 * i, 320);
        ram_write8(records[i].draw_env + 24, 1);  // cleared on put
        ram_write32(ctx->r[29] + 16, 240);
        run(ctx, display_env_init_addr, records[i].display_env, 0, 256 * (1 - i), 320);
    }
}

// Small flat triangles spread over the table, linked as the game links them.
void prims_link(u32 ot, u32 frame) {
    for (u32 i = 0; i < prims; i++) {
        u32 p = prim_base + 20 * i;
        u32 x = (i * 37 + frame) % 300, y = (i * 53) % 220;
        ram_write32(p + 4, 0x20000000 | (i * 0x010203 & 0xffffff));
        ram_write32(p + 8, (y << 16) | x);
        ram_write32(p + 12, ((y + 12) << 16) | (x + 6));
        ram_write32(p + 16, ((y + 4) << 16) | (x + 14));
        u32 entry = ot + 4 * ((i * 97) % ot_entries);
        ram_write32(p, 0x04000000 | (ram_read32(entry) & 0x00ffffff));
        ram_write32(entry, (ram_read32(entry) & 0xff000000) | (p & 0x00ffffff));
    }
}

u64 words_dropped = 0;
void word_drop(CpuContext*, u32) { words_dropped++; }

// Argument 1: the software GPU draws everything; 0: the GP0 words are only
// counted, which leaves the library's own cost and the DMA walk.
void BM_GpuLibFrame(benchmark::State& state) {
    CpuContext* ctx = gpu_test::gpu_lib_machine();
    bool draw = state.range(0) != 0;
    device_ports.gp0_write = draw ? gpu_gp0_write : word_drop;
    device_ports.gp1_write = gpu_gp1_write;
    dma_gp0_sink = draw ? gpu_gp0_write : word_drop;
    const FrameRecord records[2] = {{0x800a72a0, 0x800a72fc, 0x800a7310}, {0x800c6310, 0x800c636c, 0x800c6380}};
    frame_records_init(ctx, records);
    u32 frame = 0;
    for (auto _ : state) {
        const FrameRecord& r = records[frame & 1];
        run(ctx, ot_clear_reverse_addr, r.ot, ot_entries);
        prims_link(r.ot, frame);
        run(ctx, gpu_lib_op15_addr, 0);
        run(ctx, display_env_put_addr, r.display_env);
        run(ctx, draw_env_put_addr, r.draw_env);
        run(ctx, gpu_draw_list_addr, r.ot + 4 * (ot_entries - 1));
        frame++;
    }
    run(ctx, gpu_lib_op15_addr, 0);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GpuLibFrame)->Arg(1)->Arg(0);

}  // namespace
