// The geometry routines that world drawing and posed models run every frame,
// called as translated code calls them (the native directly, argument 0) and
// by MIPS address through call_mips (argument 1). Each reports beside its
// time the console's own time for one call: two cycles per instruction
// charged and each GTE command at the GTE's own cycle count, at 33.8688 MHz.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/engine/engine_words.h"
#include "game/math/face_list.h"
#include "game/math/gte_loaders.h"
#include "game/math/joint_pose.h"
#include "runtime/gte_stats.h"
#include "tests/game/math/face_fixture.h"
#include "tests/game/math/model_fixture.h"

namespace {

using namespace math_test;

// The GTE's cycles per command, by command number.
u32 gte_command_cycles(u32 number) {
    switch (number) {
    case 0x01: return 15;  // RTPS
    case 0x06: return 8;   // NCLIP
    case 0x0c: return 6;   // OP
    case 0x10: return 8;   // DPCS
    case 0x11: return 8;   // INTPL
    case 0x12: return 8;   // MVMVA
    case 0x28: return 5;   // SQR
    case 0x2a: return 17;  // DPCT
    case 0x3d: return 5;   // GPF
    case 0x3e: return 5;   // GPL
    default: return 0;     // not issued by these routines
    }
}

template <class Arguments>
void measure(benchmark::State& state, CpuContext* ctx, NativeFn fn, u32 addr, Arguments arguments) {
    const bool by_address = state.range(0) != 0;
    std::memset(&gte_stats, 0, sizeof gte_stats);
    const u64 before = ctx->cycles;
    for (auto _ : state) {
        arguments(ctx);
        ctx->r[31] = test_return;
        if (by_address) call_mips(ctx, addr);
        else fn(ctx);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    double gte_cycles = 0;
    for (u32 n = 0; n < 64; n++) gte_cycles += double(gte_stats.command[n]) * gte_command_cycles(n);
    const double calls = double(state.iterations());
    const double console_cycles = double(ctx->cycles - before) / calls + gte_cycles / calls;
    state.counters["console_ns"] = console_cycles / 33.8688e6 * 1e9;
}

// A 500-face block of a world mesh: quads and triangles of every kind over
// 40 screen vertices, all facing the camera and on screen, some
// semi-transparent or behind a texture window. A frame draws a few thousand.
void BM_FaceListDraw500(benchmark::State& state) {
    using namespace face_fixture;
    CpuContext* ctx = math_machine();
    World w;
    w.limit = prims + 0x10000;
    for (u32 n = 0; n < 40; n++) {
        const s16 col = s16(n % 8), row = s16(n / 8);
        w.vertices.push_back({s16(20 + 35 * col), s16(20 + 40 * row), s16(300 + 37 * n)});
    }
    std::vector<Face> faces;
    static const u16 kinds[] = {0x0080, 0x0081, 0x0881, 0x0891, 0x0091, 0x0880, 0x00c1, 0x08a1};
    for (u32 i = 0; i < 500; i++) {
        const u16 c = u16(i % 7), r = u16((i / 7) % 4), v0 = u16(8 * r + c);
        Face f{kinds[i % 8], {v0, u16(v0 + 1), u16(v0 + 8), u16(v0 + 9)}};
        f.colour = 0x01020304u * (i % 60);
        faces.push_back(f);
    }
    world_lay_out(ctx, w, faces);
    const u32 count = u32(faces.size());
    measure(state, ctx, face_list_draw, face_list_draw_addr, [count](CpuContext* c) {
        ram_write32(engine::prim_pointer, prims);
        c->r[4] = faces_at;
        c->r[6] = count;
    });
    state.counters["faces_per_s"] = benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FaceListDraw500)->Arg(0)->Arg(1);

// A skeleton of 20 parts with a joint each, 10 of them rotated, in a tree
// three levels deep; every frame stored.
void BM_PoseApplyJoints20(benchmark::State& state) {
    using namespace model_fixture;
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60121);
    model_lay_out(rng, 20, anim_every_frame, 1);
    std::vector<Joint> joints;
    for (u16 p = 0; p < 20; p++) {
        const u16 parent = p == 0 ? 99 : p < 5 ? 0 : u16(1 + (p - 5) / 4);
        Joint j{p, parent, {}};
        if (p % 2 == 0) j = Joint{p, parent, {s16(100 * p), s16(-50 * p), s16(7 * p)}};
        joints.push_back(j);
    }
    skeleton_lay_out(joints);
    measure(state, ctx, object_pose_apply_joints, object_pose_apply_joints_addr,
            [](CpuContext* c) { c->r[4] = object; });
}
BENCHMARK(BM_PoseApplyJoints20)->Arg(0)->Arg(1);

// A model part composed under its parent's matrix and the light matrix.
void BM_RenderComposeMatrix(benchmark::State& state) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60124);
    constexpr u32 m0 = 0x800a1000, l1 = 0x800a1040, m2 = 0x800a1080;
    gte_model::m3_put(m0, gte_model::random_m3(rng, 4096));
    for (u32 i = 0; i < 3; i++) ram_write32(m0 + 20 + 4 * i, rng() % 20000);
    gte_model::m3_put(l1, gte_model::random_m3(rng, 4096));
    gte_model::sm_put(m2, gte_model::random_sm(rng, 4096, 3000));
    measure(state, ctx, render_compose_matrix, render_compose_matrix_addr, [](CpuContext* c) {
        c->r[4] = m0;
        c->r[5] = l1;
        c->r[6] = m2;
    });
}
BENCHMARK(BM_RenderComposeMatrix)->Arg(0)->Arg(1);

}  // namespace
