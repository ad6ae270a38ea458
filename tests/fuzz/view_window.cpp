// The view window and the camera's orientation as the game's data and the
// camera bring them to the frame's view set-up: whatever they hold (zero
// distances and edges on the axis divide by zero), the set-up ends, writes
// only the view planes, the world-plane rows, its published words, the
// camera's two matrices, the window's near and far, the draw-area primitive
// with the ordering table's last entry and the height plane, and its draw
// area lies inside the library's screen.
//
// Input: the nine halfwords of the window, then the nine of the orientation.
#include <vector>

#include "game/engine/engine_words.h"
#include "game/gpu_lib/gpu_lib_words.h"
#include "game/world/frame_view.h"
#include "game/world/world_words.h"
#include "runtime/cpu_context.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/game_tables.h"
#include "tests/support/step_limit.h"

namespace {

constexpr u32 camera = 0x800ed51c;
constexpr u32 window = 0x800a67b8;
constexpr u32 record = engine::frame_record0;
constexpr u32 ot = record + engine::record_ot;
constexpr u32 prims = record + engine::record_prims;
constexpr u32 stack_top = 0x801fff00;
constexpr u16 screen_w = 640, screen_h = 480;

struct Range {
    u32 from, size;
};

std::vector<u8> input(const std::vector<u16>& window_fields, const std::vector<u16>& orientation) {
    FuzzWriter w;
    for (u16 x : window_fields) w.u16le(x);
    for (u16 x : orientation) w.u16le(x);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        game_tables::sine_table_lay_out();
        game_tables::sqrt_table_lay_out();
        ram_write32(world::wave_table_ready, 1);  // built: the table block stays as it is
        ram_write16(gpulib::vram_width_limit, screen_w);
        ram_write16(gpulib::vram_height_limit, screen_h);
        ram_write32(engine::frame_current, record);
        ram_write32(0x800ff778, 0xffffffffu);
        ram_write32(0x800ff77c, 0xffffffffu);
        ram_write8(0x800ff644, 0);
        return c;
    }();
    FuzzReader in{data, size};
    for (u32 i = 0; i < 9; i++) ram_write16(window + 2 * i, in.u16le());
    for (u32 i = 0; i < 9; i++) ram_write16(camera + 52 + 2 * i, in.u16le());
    ram_write32(engine::prim_pointer, prims);
    for (u32 k = 0; k < 4096; k++) ram_write32(ot + 4 * k, k == 0 ? 0x00ffffffu : (ot + 4 * (k - 1)) & 0xffffff);

    const std::vector<u8> before(ram, ram + ram_size);
    ctx->r[4] = camera;
    ctx->r[5] = window;
    ctx->r[6] = ot;
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    FUZZ_CHECK(finishes_within(ctx, frame_view_setup_addr, 10'000'000), "the view set-up did not end");

    const Range allowed[] = {
        {world::view_planes, 64},
        {world::world_planes_a, 18},
        {world::world_planes_b, 18},
        {camera + 84, 18},
        {camera + 116, 18},
        {window + 8, 4},
        {prims, 12},
        {ot + 4 * 4095, 4},
        {engine::prim_pointer, 4},
        {world::camera_pointer, 4},
        {world::view_window_pointer, 4},
        {world::world_ot_pointer, 4},
        {world::height_plane, 8},
        {world::previous_animation_clock, 4},
        {world::animation_clock, 4},
        {stack_top - 0x200, 0x200},
    };
    for (u32 i = 0; i < ram_size; i++) {
        if (ram[i] == before[i]) continue;
        bool ok = false;
        for (const Range& r : allowed) ok = ok || (i >= (r.from & ram_mask) && i < (r.from & ram_mask) + r.size);
        FUZZ_CHECK(ok, "RAM %08x written (%02x -> %02x)", 0x80000000u | i, before[i], ram[i]);
    }
    const u32 tl = ram_read32(prims + 4), br = ram_read32(prims + 8);
    FUZZ_CHECK(tl >> 24 == 0xe3 && br >> 24 == 0xe4, "draw-area commands %08x %08x", tl, br);
    for (u32 word : {tl, br})
        FUZZ_CHECK((word & 1023) < screen_w && ((word >> 10) & 1023) < screen_h, "draw area %08x off the screen", word);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u16> identity{4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
    const std::vector<u16> turned{0, 0, 4096, 0, 4096, 0, 0xf000, 0, 0};
    return {
        {"window_512", input({512, 240, 0, 0, 10, 8000, 256, 120, 256}, identity)},
        {"off_centre", input({320, 200, 16, 8, 20, 30000, 150, 90, 300}, turned)},
        {"zero_distance", input({512, 240, 0, 120, 10, 8000, 256, 120, 0}, identity)},
        {"all_zero", input({0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"edges_reversed", input({100, 50, 300, 200, 10, 40000, 200, 100, 256}, turned)},
        {"all_ones", input(std::vector<u16>(9, 0xffff), std::vector<u16>(9, 0x8000))},
    };
}
