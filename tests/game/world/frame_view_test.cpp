// The frame's view set-up: the view planes of a window, the world-plane
// rows, the draw area in the ordering table, the camera and screen matrices,
// the scene image's words, the clock, the height plane, the widescreen hook
// and the routine's calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/gpu_lib/prim_helpers.h"
#include "game/math/isqrt_table.h"
#include "game/models/resources.h"
#include "game/world/color_animate.h"
#include "game/world/frame_view.h"
#include "game/world/uv_animate.h"
#include "game/world/wave_table.h"
#include "runtime/gte_registers.h"
#include "runtime/service_hooks.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"
#include "tests/support/step_limit.h"

using namespace world_test;

namespace {

constexpr u32 image = 0x80118000;
constexpr u32 image_id = 0xcce0187c;

void scene_image_put() {
    for (u32 i = 0; i < 40; i += 4) ram_write32(image + i, 0);
    ram_write8(image, 0x12);
    ram_write8(image + 1, 0x34);
    ram_write16(image + 2, 0x7f80);
    ram_write16(image + 6, 0x001d);
    ram_write32(image + 20, image_id);
    ram_write32(0x800eb8f8 + 4 * (image_id & 511), image);
}

void view(CpuContext* ctx) { run(ctx, frame_view_setup_addr, camera, window, ot); }

s16 quotient(s32 n, u32 d) {
    if (d == 0) return n >= 0 ? -1 : 1;
    return s16(n / s32(d));
}

// The planes the window gives, with the table's square root and the
// console's division (every square and sum in 32 bits).
std::vector<Plane> planes_of(const Window& w) {
    const s32 h = w.distance;
    auto root = [](u32 d_square, s32 d, u32 h_square, s32 hh) {
        return game_tables::table_root(d_square * u32(d) * u32(d) + h_square * u32(hh) * u32(hh));
    };
    std::vector<Plane> p(8);
    p[0] = {0, 0, -4096, s16(w.far)};
    p[1] = {0, 0, 4096, s16(-s32(w.near))};
    const s32 top = s32(w.centre_y) - w.top, bottom = s32(w.bottom) - w.centre_y;
    const s32 left = s32(w.centre_x) - w.left, right = s32(w.right) - w.centre_x;
    u32 l = root(1, top, 1, h);
    p[2] = {0, quotient(h << 12, l), quotient(top << 12, l), 0};
    l = root(1, bottom, 1, h);
    p[3] = {0, quotient(-(h << 12), l), quotient(bottom << 12, l), 0};
    l = root(25, left, 64, h);
    p[4] = {quotient(h << 15, l), 0, quotient(20480 * left, l), 0};
    l = root(25, right, 64, h);
    p[5] = {quotient(-(h << 15), l), 0, quotient(20480 * right, l), 0};
    l = root(1, left, 1, h);
    p[6] = {quotient(h << 12, l), 0, quotient(left << 12, l), 0};
    l = root(1, right, 1, h);
    p[7] = {quotient(-(h << 12), l), 0, quotient(right << 12, l), 0};
    return p;
}

std::vector<Plane> planes_now() {
    std::vector<Plane> p;
    for (u32 i = 0; i < 8; i++) p.push_back(plane_at(i));
    return p;
}

M3 rows_of(const std::vector<Plane>& p, u32 first) {
    M3 m{};
    for (u32 i = 0; i < 3; i++) {
        m.m[3 * i] = p[first + i].nx;
        m.m[3 * i + 1] = p[first + i].ny;
        m.m[3 * i + 2] = p[first + i].nz;
    }
    return m;
}

}  // namespace

TEST(FrameViewSetup, PlanesOfWindows) {
    struct Case {
        const char* what;
        Window w;
    };
    const Case cases[] = {
        {"512 x 240", window_512},
        {"off-centre", {320, 200, 16, 8, 20, 30000, 150, 90, 300}},
        {"far above 32,767", {512, 240, 0, 0, 10, 40000, 256, 120, 256}},
        {"H 0, top on the axis", {512, 240, 0, 120, 10, 8000, 256, 120, 0}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"edges beyond the centre", {100, 50, 300, 200, 10, 8000, 200, 100, 256}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        window_put(c.w);
        view(ctx);
        EXPECT_EQ(planes_now(), planes_of(c.w)) << c.what;
    }
    const std::vector<Plane> p = planes_of(window_512);
    EXPECT_EQ(p[0], (Plane{0, 0, -4096, 8000}));
    EXPECT_EQ(p[1], (Plane{0, 0, 4096, -10}));
    EXPECT_EQ(planes_of({512, 240, 0, 120, 10, 8000, 256, 120, 0})[2], (Plane{0, -1, -1, 0}));
    EXPECT_EQ(planes_of({512, 240, 0, 0, 10, 40000, 256, 120, 256})[0].d, -25536);
    // The sides lean outward with 8/5 of the distance in camera space.
    EXPECT_NEAR(double(p[4].nx) / p[4].nz, 8.0 * 256 / (5.0 * 256), 0.01);
    EXPECT_NEAR(double(p[6].nx) / p[6].nz, 1.0, 0.01);
}

TEST(FrameViewSetup, IdentityOrientation) {
    CpuContext* ctx = world_machine();
    ram_write32(0x800ff37c, u32(50 * 4096 + 5));
    ram_write16(camera + 8, 20);
    view(ctx);
    const std::vector<Plane> p = planes_of(window_512);
    EXPECT_EQ(m3_at(world::world_planes_a), rows_of(p, 0));
    EXPECT_EQ(m3_at(world::world_planes_b), rows_of(p, 3));
    EXPECT_EQ(s16(ram_read16(world::world_planes_a)), 0);
    EXPECT_EQ(s16(ram_read16(world::world_planes_a + 4)), -4096);
    EXPECT_EQ(s16(ram_read16(world::height_plane)), 0);
    EXPECT_EQ(s16(ram_read16(world::height_plane + 2)), -4096);
    EXPECT_EQ(s16(ram_read16(world::height_plane + 4)), 0);
    EXPECT_EQ(s16(ram_read16(world::height_plane + 6)), 30);
    EXPECT_EQ(m3_at(camera + 84), identity);
    EXPECT_EQ(m3_at(camera + 116), (M3{{6553, 0, 0, 0, 4096, 0, 0, 0, 4096}}));
    EXPECT_EQ(ram_read32(world::camera_pointer), camera);
    EXPECT_EQ(ram_read32(world::view_window_pointer), window);
    EXPECT_EQ(ram_read32(world::world_ot_pointer), ot);
}

TEST(FrameViewSetup, TurnedCameraMatricesAndHeightPlane) {
    CpuContext* ctx = world_machine();
    // A quarter turn about y: camera x along world -z, camera z along world x.
    const M3 turn{{0, 0, 4096, 0, 4096, 0, -4096, 0, 0}};
    m3_put(camera + 52, turn);
    ram_write32(0x800ff37c, u32(-3 * 4096));
    ram_write16(camera + 8, 20);
    view(ctx);
    EXPECT_EQ(m3_at(camera + 84), (M3{{0, 0, -4096, 0, 4096, 0, 4096, 0, 0}}));
    EXPECT_EQ(m3_at(camera + 116), (M3{{0, 0, -6553, 0, 4096, 0, 4096, 0, 0}}));
    const std::vector<Plane> p = planes_of(window_512);
    for (u32 i = 0; i < 3; i++) {
        // Row i: the orientation times the plane's normal.
        const Plane& a = p[i];
        EXPECT_EQ(s16(ram_read16(world::world_planes_a + 6 * i)), a.nz) << i;
        EXPECT_EQ(s16(ram_read16(world::world_planes_a + 6 * i + 4)), s16(-a.nx)) << i;
        const Plane& b = p[3 + i];
        EXPECT_EQ(s16(ram_read16(world::world_planes_b + 6 * i)), b.nz) << i;
        EXPECT_EQ(s16(ram_read16(world::world_planes_b + 6 * i + 2)), b.ny) << i;
        EXPECT_EQ(s16(ram_read16(world::world_planes_b + 6 * i + 4)), s16(-b.nx)) << i;
    }
    EXPECT_EQ(s16(ram_read16(world::height_plane + 2)), -4096);
    EXPECT_EQ(s16(ram_read16(world::height_plane + 6)), -23);
    // The GTE is left with the orientation as its rotation, H and the offset.
    EXPECT_EQ(ctx->gte_ctrl[gte_rt], 0u);
    EXPECT_EQ(ctx->gte_ctrl[gte_rt + 1], 4096u);
    EXPECT_EQ(ctx->gte_ctrl[gte_rt + 2], 4096u);
    EXPECT_EQ(ctx->gte_ctrl[gte_rt + 3], 0xf000u);
    EXPECT_EQ(ctx->gte_ctrl[gte_h], 256u);
    EXPECT_EQ(ctx->gte_ctrl[gte_ofx], 256u << 16);
    EXPECT_EQ(ctx->gte_ctrl[gte_ofy], 120u << 16);
}

// Row 0 of the screen matrix is 8/5 of the world-to-camera row, truncated
// toward zero.
TEST(FrameViewSetup, ScreenMatrixRowZeroTimesEightFifths) {
    struct Case {
        s16 e[3], expected[3];
    };
    const Case cases[] = {{{5, -5, 2}, {8, -8, 3}}, {{-2, 4096, -4096}, {-3, 6553, -6553}}, {{1, -1, 0}, {1, -1, 0}}};
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        // Column 0 of the orientation becomes row 0 of its transpose.
        const M3 o{{c.e[0], 11, 12, c.e[1], 13, 14, c.e[2], 15, 16}};
        m3_put(camera + 52, o);
        view(ctx);
        const M3 t = m3_at(camera + 84), s = m3_at(camera + 116);
        for (u32 i = 0; i < 3; i++) EXPECT_EQ(s.m[i], c.expected[i]) << c.e[i];
        for (u32 i = 3; i < 9; i++) EXPECT_EQ(s.m[i], t.m[i]);
        EXPECT_EQ(t.m[3], 11);
    }
}

TEST(FrameViewSetup, DrawAreaPrimitiveAtTheLastEntryThroughTheGpu) {
    CpuContext* ctx = world_machine();
    view(ctx);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims + 12);
    const std::vector<DecodedPacket> packets = ot_walk(ctx, ot);
    ASSERT_EQ(packets.size(), 1u);
    const DecodedPacket& d = packets[0];
    EXPECT_EQ(d.entry, 4095u);
    EXPECT_EQ(d.address, prims);
    EXPECT_EQ(d.words, (std::vector<u32>{0xe3000000u | u32(record_y) << 10, 0xe4000000u | 511 | u32(record_y + 239) << 10}));
    EXPECT_EQ(d.draw.area_x1, 0);
    EXPECT_EQ(d.draw.area_y1, record_y);
    EXPECT_EQ(d.draw.area_x2, 511);
    EXPECT_EQ(d.draw.area_y2, record_y + 239);
    // A primitive already at the entry follows the draw area; the high bytes
    // of the entry stay.
    const u32 entry = ot + 4 * 4095;
    ram_write32(entry, (ram_read32(entry) & 0x00ffffff) | 0x5a000000);
    view(ctx);
    EXPECT_EQ(ram_read32(entry), 0x5a000000u | ((prims + 12) & 0xffffff));
    EXPECT_EQ(ram_read32(prims + 12) & 0xffffff, prims & 0xffffff);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims + 24);
}

TEST(FrameViewSetup, NearAndFarOfTheWindowFollowTheDrawDistanceOneCallLate) {
    CpuContext* ctx = world_machine();
    ram_write32(world::near_depth, 0x10014);
    ram_write32(world::drawing_limit_in_force, 12000);
    view(ctx);
    EXPECT_EQ(ram_read16(window + 8), 0x14);
    EXPECT_EQ(ram_read16(window + 10), 12000);
    EXPECT_EQ(plane_at(0).d, 8000);  // built before the copy
    view(ctx);
    EXPECT_EQ(plane_at(0).d, 12000);
    EXPECT_EQ(plane_at(1).d, -0x14);
}

TEST(FrameViewSetup, SceneImageWordsAndWithoutTheImageTheOldOnes) {
    CpuContext* ctx = world_machine();
    ram_write32(world::scene_image_clut_word, 0x11);
    ram_write32(world::scene_image_tpage_word, 0x22);
    ram_write32(world::scene_image_uv, 0x33);
    ram_write32(0, 0xffffffff);
    ram_write32(4, 0xffffffff);
    view(ctx);
    EXPECT_EQ(ram_read32(world::scene_image_clut_word), 0x11u);
    EXPECT_EQ(ram_read32(world::scene_image_tpage_word), 0x22u);
    EXPECT_EQ(ram_read32(world::scene_image_uv), 0x33u);
    scene_image_put();
    view(ctx);
    EXPECT_EQ(ram_read32(world::scene_image_clut_word), 0x7f800000u);
    EXPECT_EQ(ram_read32(world::scene_image_tpage_word), 0x001d0000u);
    EXPECT_EQ(ram_read32(world::scene_image_uv), 0x3412u);
}

TEST(FrameViewSetup, TwoCallsInOneVerticalBlankLeaveTheClock) {
    CpuContext* ctx = world_machine();
    ram_write32(engine::play_counter, 7);
    view(ctx);
    EXPECT_EQ(ram_read32(world::previous_animation_clock), 0u);
    EXPECT_EQ(ram_read32(world::animation_clock), 7u);
    view(ctx);
    EXPECT_EQ(ram_read32(world::previous_animation_clock), 7u);
    EXPECT_EQ(ram_read32(world::animation_clock), 7u);
    ram_write32(engine::play_counter, 9);
    view(ctx);
    EXPECT_EQ(ram_read32(world::previous_animation_clock), 7u);
    EXPECT_EQ(ram_read32(world::animation_clock), 9u);
}

TEST(FrameViewSetup, CallsInOrderAndTheWaveTableOnlyOnce) {
    CpuContext* ctx = world_machine();
    scene_image_put();
    ram_write32(0x800ff778, 3);
    ram_write32(0x800ff77c, 0xffffffffu);
    ram_write8(0x800ff644, 7);
    auto own_calls = [] {
        CallTrace t;
        for (const TracedCall& c : call_trace())
            if (c.ra >= view_draw_area_add_addr && c.ra < 0x8007ebc4) t.push_back(c);
        return t;
    };
    const u32 o = camera + 52;
    const u32 pl = world::view_planes, a = world::world_planes_a, b = world::world_planes_b;
    CallTrace expected{
        traced_call(isqrt_table_addr, 0x8007e6f0, {120 * 120 + 256 * 256}),
        traced_call(isqrt_table_addr, 0x8007e760, {120 * 120 + 256 * 256}),
        traced_call(isqrt_table_addr, 0x8007e7d0, {25 * 256 * 256 + 64 * 256 * 256}),
        traced_call(isqrt_table_addr, 0x8007e840, {25 * 256 * 256 + 64 * 256 * 256}),
        traced_call(isqrt_table_addr, 0x8007e8b0, {2 * 256 * 256}),
        traced_call(isqrt_table_addr, 0x8007e920, {2 * 256 * 256}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e968, {o, pl, a}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e978, {o, pl + 24, b}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e988, {o, pl + 8, a + 6}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e998, {o, pl + 32, b + 6}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e9a8, {o, pl + 16, a + 12}),
        traced_call(geom_apply_matrix_short_addr, 0x8007e9b8, {o, pl + 40, b + 12}),
        traced_call(geom_set_projection_addr, 0x8007e9c4, {256}),
        traced_call(geom_set_screen_offset_addr, 0x8007e9d4, {256, 120}),
        traced_call(view_draw_area_add_addr, 0x8007e9e0, {window, ot}),
        traced_call(draw_area_prim_set_addr, 0x8007e5f0, {prims}),
        traced_call(geom_matrix_transpose_addr, 0x8007ea10, {o, camera + 84}),
        traced_call(resource_find_addr, 0x8007ea78, {image_id}),
        traced_call(model_set_color_animate_addr, 0x8007eab8, {3}),
        traced_call(model_set_color_animate_addr, 0x8007eac8, {0xffffffffu}),
        traced_call(model_set_color_animate_addr, 0x8007ead8, {7}),
        traced_call(wave_table_build_addr, 0x8007eaf0),
        traced_call(model_uv_animate_addr, 0x8007eb00, {7}),
    };
    call_trace_start();
    view(ctx);
    EXPECT_EQ(own_calls(), expected);
    EXPECT_EQ(ram_read32(world::wave_table_ready), 1u);
    expected.erase(expected.end() - 2);
    expected[15] = traced_call(draw_area_prim_set_addr, 0x8007e5f0, {prims + 12});
    call_trace_start();
    view(ctx);
    EXPECT_EQ(own_calls(), expected);
}

// The widescreen hook: a hook that says it did the work leaves the machine
// as it was; one that runs the routine itself through its address under a
// guard, as the service does, gets what the routine does alone.
TEST(FrameViewSetup, WidescreenHook) {
    CpuContext* ctx = world_machine();
    scene_image_put();
    ram_write32(engine::play_counter, 5);
    std::vector<u8> before(ram, ram + ram_size);
    service_hooks.hook_widescreen_view_planes = [](CpuContext*) -> s32 { return 1; };
    view(ctx);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ram));

    service_hooks = service_hooks_inert();
    view(ctx);
    const std::vector<u8> alone(ram, ram + ram_size);
    std::memcpy(ram, before.data(), ram_size);

    static bool guard = false;
    guard = false;
    service_hooks.hook_widescreen_view_planes = [](CpuContext* c) -> s32 {
        if (guard) return 0;
        const u32 ra = c->r[kit::ra], sp = c->r[kit::sp];
        guard = true;
        call_mips(c, frame_view_setup_addr);
        guard = false;
        c->r[kit::ra] = ra;
        c->r[kit::sp] = sp;
        return 1;
    };
    ctx->r[kit::sp] = 0x801fff00;
    view(ctx);
    service_hooks = service_hooks_inert();
    // The stack below sp holds the frames of the two calls in different places.
    const u32 stack_low = 0x1ffe00, stack_high = 0x1fff00;
    for (u32 i = 0; i < ram_size; i++)
        if (i < stack_low || i >= stack_high) ASSERT_EQ(ram[i], alone[i]) << std::hex << i;
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}
