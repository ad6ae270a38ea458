#include "bench/typical_frame.h"

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"
#include "runtime/cpu_context.h"

namespace {

u32 xy(s32 x, s32 y) { return (u32(y & 0xFFFF) << 16) | u32(x & 0xFFFF); }

void count_flush() {
    if (hwr.batch.empty()) return;
    backend_counts.flushes++;
    backend_counts.vertices += hwr.batch.size();
    hwr.batch.clear();
}
void count_resolve() {
    count_flush();
    if (!hwr.drawn.valid) return;
    backend_counts.resolves++;
    hwr.drawn.valid = false;
}

const HwrBackendOps counting_ops = {
    [](s32 scale) {
        hwr_backend_started(scale, 1, count_flush, count_resolve);
        return true;
    },
    [] { hwr_backend_stopped(); },
    [](s32 x, s32 y, s32 w, s32 h, u16) {
        count_flush();
        hwr_mark_drawn(x, y, x + w, y + h);
    },
    [](s32, s32, s32, s32, const u16*) { count_flush(); },
    [](const u16*) { count_flush(); },
    [](s32, s32, s32 dx, s32 dy, s32 w, s32 h) {
        count_resolve();
        hwr_mark_drawn(dx, dy, dx + w, dy + h);
    },
    [](s32, s32, s32, s32, u16*) { count_flush(); },
    [](s32, s32, s32, s32, s32&, s32&, s32&, s32&) {
        count_flush();
        return u32(0);
    },
    [] { count_flush(); },
    [] { return false; },
    [](s32, s32, s32, s32, s32, const u8*) { return false; },
    [](s32, s32, s32, s32, const u8*) {},
};

}  // namespace

BackendCounts backend_counts;

std::vector<u32> typical_frame() {
    std::vector<u32> w = {0xE3000000, 0xE4000000 | (239u << 10) | 319u, 0xE5000000, 0x02000000, xy(0, 0), xy(320, 240)};
    const u32 page4 = 8 | (0 << 7), page8 = 9 | (1 << 7);
    for (int i = 0; i < 1500; i++) {
        const s32 x = (i * 37) % 300, y = (i * 53) % 220;
        w.insert(w.end(), {0x34808080, xy(x, y), (480u << 22) | 0x0000, 0x00406080, xy(x + 20, y + 3),
                           (page4 << 16) | 0x000F, 0x00806040, xy(x + 4, y + 19), 0x0F00});
        if (i % 25 == 0) w.insert(w.end(), {0x2A602040, xy(x, y), xy(x + 30, y), xy(x, y + 30), xy(x + 30, y + 30)});
        if (i == 700 || i == 1400) w.push_back(0xE2000000 | u32(i == 700 ? 0x421 : 0));
    }
    w.push_back(0xE1000000 | page8);
    for (int i = 0; i < 300; i++) w.insert(w.end(), {0x7C808080, xy((i * 17) % 304, (i * 29) % 224), (481u << 22) | u32(i & 0xFF)});
    // A picture drawn into a 15-bit page and used at once.
    w.insert(w.end(), {0xE3000000, 0xE4000000 | (511u << 10) | 1023u, 0x6000FF00, xy(704, 0), xy(16, 16),
                       0xE3000000, 0xE4000000 | (239u << 10) | 319u, 0xE100010B, 0x64808080, xy(100, 100), 0,
                       xy(16, 16)});
    return w;
}

void typical_frame_textures() {
    for (s32 y = 0; y < 256; y++)
        for (s32 x = 512; x < 1024; x++) vram_at(x, y) = u16(0x1111 + x * 7 + y * 13) | 0x0421;
    for (s32 x = 0; x < 256; x++) vram_at(x, 480) = vram_at(x, 481) = u16(0x2108 + x * 5) | 0x0421;
}

void typical_frame_play(const std::vector<u32>& words) {
    gpu_list_start_reset();
    for (u32 word : words) gpu_gp0_write(&cpu, word);
    hwr_flush();
}

void counting_backend(bool on) {
    if (on) {
        hwr_backend_override(&counting_ops);
        gpu_set_renderer(1, 1);
        backend_counts = BackendCounts{};
    } else {
        gpu_set_renderer(0, 1);
        hwr_backend_override(nullptr);
    }
}
