// The GPU's hand-off to a hardware renderer: packets a second into a batcher
// that does nothing, with every vertex found in its shadow, and with every
// vertex needing the whole search of the projected-vertex table (its own
// position and the eight around it). The typical frame through the whole
// hardware renderer is BM_HwFrameBatching.
#include <benchmark/benchmark.h>

#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_hw_handoff.h"
#include "devices/gpu_sink.h"
#include "runtime/gte_tables.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

namespace {

const GpuHwTarget null_batcher{
    [](const HwTriVertex& a, const HwTriVertex&, const HwTriVertex&, const HwPrim&, const DrawStateRecord&) {
        benchmark::DoNotOptimize(a.x);
    },
    [](s32, s32, s32, s32, s32, s32, u8, u8, u32, const HwPrim&, const DrawStateRecord&) {},
    [](float, float, u32, float, float, u32, u8, const HwPrim&, const DrawStateRecord&) {},
    [] { return true; },
};

constexpr u32 packets = 256;
constexpr u32 area = 0x800b0000;

u32 packed(s32 x, s32 y) { return (u32(y & 0x7FF) << 16) | u32(x & 0x7FF); }

// Flat triangles of 4 words each in RAM; with shadows on their positions, or
// with a projection one pixel off each position in the table instead.
void lay_out(bool shadows) {
    test_machine_reset();
    settings_applied.aspect_factor = 1.0f;
    for (u32 w : {0xE3000000u, 0xE4000000u | (511u << 10) | 1023u, 0xE5000000u}) gpu_gp0_write(&cpu, w);
    shadow_tables_clear();
    for (u32 i = 0; i < packets; i++) {
        const u32 at = area + 16 * i;
        const s32 x = s32(i % 16) * 40, y = s32(i / 16) * 20;
        const s32 c[3][2] = {{x, y}, {x + 30, y + 2}, {x + 5, y + 15}};
        ram_write32(at, 0x20404040);
        for (u32 k = 0; k < 3; k++) {
            const u32 word = packed(c[k][0], c[k][1]);
            ram_write32(at + 4 + 4 * k, word);
            if (shadows) ram_word_shadow(at + 4 + 4 * k) = VertexShadow{word, c[k][0] + 0.25f, c[k][1] + 0.5f, 500.0f};
            else projected_vertex_record(packed(c[k][0] + 1, c[k][1] + 1), c[k][0] + 1.25f, c[k][1] + 1.5f, 500.0f);
        }
    }
    gpu_sink.hw = &null_batcher;
}

void play() {
    gpu_ot_position = 20;
    for (u32 i = 0; i < packets; i++) {
        const u32 at = area + 16 * i;
        gpu_packet_tag = (at - 4) & 0x1ffffc;
        for (u32 k = 0; k < 4; k++) {
            gpu_word_tag = (at + 4 * k) & 0x1ffffc;
            gpu_gp0_write(&cpu, ram_read32(at + 4 * k));
        }
    }
    gpu_packet_tag = gpu_word_tag = gpu_ot_position = 0;
    gpu_precise_cache_clear();
}

void handoff(benchmark::State& state, bool shadows) {
    lay_out(shadows);
    for (auto _ : state) play();
    state.SetItemsProcessed(s64(state.iterations()) * packets);
    gpu_sink = gpu_sink_software();
}

void BM_HandoffShadowHits(benchmark::State& state) { handoff(state, true); }
void BM_HandoffCandidateSearch(benchmark::State& state) { handoff(state, false); }
BENCHMARK(BM_HandoffShadowHits);
BENCHMARK(BM_HandoffCandidateSearch);

}  // namespace
