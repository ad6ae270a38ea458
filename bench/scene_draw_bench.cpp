// The world pass of a synthetic level frame: 200 placed single-part models
// (a cube each, every fifth rotated) and 10 jointed actors of 15 cube parts,
// drawn by the scene draw with the real mesh drawer and with an empty double
// in its place (the world pass alone), in microseconds of processor time per frame; beside it
// the console's time of the charged cycles at 33.8688 MHz and the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>

#include "game/engine/engine_words.h"
#include "game/mesh/mesh_draw.h"
#include "game/world/scene_draw.h"
#include "runtime/gte_registers.h"
#include "runtime/mesh_draw_params.h"
#include "runtime/test_seam.h"
#include "tests/game/mesh/mesh_machine.h"
#include "tests/game/world/world_machine.h"

namespace {

using namespace world_test;

constexpr u32 set_index = 2;
constexpr u32 set_record = 0x800eaef8 + 64 * set_index;
constexpr u32 part_table = 0x80130004;
constexpr u32 cube = 0x80131000;
constexpr u32 list = 0x80133000;
constexpr u32 colours = 0x80134000;
constexpr u32 objects = 0x80140000;
constexpr u32 placed = 200, actors = 10, actor_parts = 15;
constexpr u32 object_size = 0x180;

// A cube of side 40 about its origin: 8 vertices, no second array, 6 flat quads.
void cube_put() {
    ram_write32(cube, 0);
    ram_write32(cube + 4, 8);
    ram_write32(cube + 8, 0);
    ram_write32(cube + 12, 6);
    for (u32 k = 0; k < 8; k++) {
        const s16 x = (k & 1) ? 20 : -20, y = (k & 2) ? 20 : -20, z = (k & 4) ? 20 : -20;
        ram_write32(cube + 32 + 8 * k, u32(u16(x)) | u32(u16(y)) << 16);
        ram_write32(cube + 36 + 8 * k, u16(z));
    }
    const u32 faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 6, 2}, {1, 5, 3, 7}, {4, 5, 0, 1}, {2, 3, 6, 7}};
    for (u32 f = 0; f < 6; f++)
        mesh_test::poly_put(cube + 32 + 64 + 36 * f, mesh_test::Poly{0x0080, {faces[f][0], faces[f][1], faces[f][2], faces[f][3]}, 0x00406080u + f});
}

CpuContext* level_machine() {
    CpuContext* ctx = world_machine();
    ram_write32(world::camera_pointer, camera);
    for (u32 k = 4; k <= 12; k += 4) ram_write32(camera + k, 0);
    m3_put(camera + 116, identity);
    ram_write32(world::view_window_pointer, window);
    ram_write32(world::vertex_work_pointer, 0x800ee750);
    ram_write32(world::view_vertex_pointer, 0x800ee750 + 8000);
    ram_write32(world::world_ot_pointer, ot);
    ram_write32(world::model_colour_table_pointer, colours);
    gte_view_put(ctx);
    ram_write32(world::polygon_flag_modifier, 0xffff0000);
    ram_write32(world::fog_start, 0x7fff);
    ram_write32(world::fog_shift, 0);
    cube_put();
    ram_write8(set_record + 10, 1);
    ram_write32(set_record + 16, part_table);
    ram_write32(set_record + 24, list);
    ram_write32(set_record + 32, colours);
    ram_write32(part_table - 4, actor_parts);
    for (u32 q = 0; q < actor_parts; q++) ram_write32(part_table + 4 * q, cube);
    // One animation, every frame stored: part q stacked 45 units above part q - 1.
    ram_write32(list + 4, 0x100);
    ram_write16(list + 8, 1);
    ram_write16(list + 10, 0);
    for (u32 q = 0; q < actor_parts; q++) {
        m3_put(list + 0x100 + 24 * q, identity);
        ram_write16(list + 0x100 + 24 * q + 20, u16(s16(-45 * s32(q))));
    }
    // The objects, spread over a field in front of the camera.
    const u32 total = placed + actors;
    for (u32 i = 0; i < total; i++) {
        const u32 o = objects + object_size * i;
        for (u32 a = o; a < o + object_size; a += 4) ram_write32(a, 0);
        const bool jointed = i >= placed;
        ram_write16(o, jointed ? 0x0002 : 0);
        ram_write32(o + 4, u32(s32(i % 20) * 60 - 570) << 12);
        ram_write32(o + 8, u32(jointed ? 300 : 100) << 12);
        ram_write32(o + 12, u32(800 + 40 * (i / 20)) << 12);
        if (!jointed && i % 5 == 0) ram_write16(o + 18, u16(200 * i));
        ram_write8(o + 27, set_index);
        ram_write32(o + 28, i + 1 < total ? o + object_size : 0);
        m3_put(o + 324, identity);
        for (u32 k = 0; k < 3; k++) ram_write32(o + 344 + 4 * k, ram_read32(o + 4 + 4 * k) >> 12);
    }
    return ctx;
}

// This thread's processor time in ns: the machine may be shared.
double thread_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void BM_SceneDrawLevelFrame(benchmark::State& state) {
    CpuContext* ctx = level_machine();
    const bool real_mesh = state.range(0) != 0;
    if (!real_mesh) seam_replace(mesh_draw_addr, [](CpuContext*) {});
    u64 cycles = 0;
    double host_ns = 0;
    for (auto _ : state) {
        ot_clear(ot);
        ram_write32(engine::prim_pointer, prims & 0x7fffffff);
        ram_write32(engine::prim_limit, (prims + 0x18000) & 0x7fffffff);
        const u64 before = ctx->cycles;
        const double start = thread_ns();
        ctx->r[kit::a0] = objects;
        scene_draw(ctx);
        host_ns += thread_ns() - start;
        cycles += ctx->cycles - before;
    }
    const double frames = double(state.iterations());
    const double console_us = double(cycles) / frames / 33.8688e6 * 1e6;
    state.counters["us_per_frame"] = host_ns / frames / 1000.0;
    state.counters["console_us_per_frame"] = console_us;
    state.counters["ratio"] = console_us / (host_ns / frames / 1000.0);
    state.counters["primitive_bytes"] = double((ram_read32(engine::prim_pointer) & 0x00ffffff) - (prims & 0x00ffffff));
    seam_clear();
}
BENCHMARK(BM_SceneDrawLevelFrame)->Arg(1)->Arg(0)->ArgName("real_mesh")->Unit(benchmark::kMicrosecond);

}  // namespace
