// The draw-distance setting and the wide view through the game's own
// draw-distance routine, view set-up and matrix apply: distances and fog
// words, what a speculative run rolls back, and the side planes of a wider
// picture against a double-precision evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/gpu_lib/geom_matrix.h"
#include "game/world/draw_distance.h"
#include "game/world/frame_view.h"
#include "runtime/log.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "services/draw_distance.h"
#include "services/wide_view.h"
#include "tests/game/world/world_machine.h"

using namespace world_test;

namespace {

s32 word(u32 at) { return s32(ram_read32(at)); }

struct DrawWords {
    s32 game, fog, derived, argument, far;
    bool operator==(const DrawWords&) const = default;
};
void PrintTo(const DrawWords& w, std::ostream* os) {
    *os << "game " << w.game << " fog " << w.fog << " derived " << w.derived << " argument " << w.argument << " far "
        << w.far;
}
DrawWords draw_words() {
    return {word(world::drawing_limit), word(world::fog_start), word(world::object_depth_limit),
            word(world::near_depth), word(world::drawing_limit_in_force)};
}

// The game sets its distance through its routine, as a level start does.
CpuContext* level_distance(s32 fog, s32 length) {
    CpuContext* ctx = world_machine();
    run(ctx, draw_distance_setup_addr, 160, 120, 200);
    run(ctx, draw_distance_addr, 24, u32(fog), u32(length));
    return ctx;
}

struct Setting {
    s32 drawdist = settings.drawdist;
    u32 mask = log_mask;
    float aspect = settings_applied.aspect_factor;
    ~Setting() {
        settings.drawdist = drawdist;
        log_mask = mask;
        settings_applied.aspect_factor = aspect;
        service_hooks = service_hooks_inert();
    }
};

}  // namespace

TEST(DrawDistanceSetting, DistancesAndFogOfTheSetting) {
    struct Case {
        const char* what;
        s32 drawdist, fog, length;  // the game's distance is fog + length
        s32 far, fog_after;         // 0: nothing changes
    } cases[] = {
        {"100 keeps the game's distance", 100, 3000, 2000, 0, 0},
        {"200 of 9000 is capped at 16380", 200, 6000, 3000, 16380, 10920},
        {"200 of 4000 doubles it", 200, 1000, 3000, 8000, 2000},
        {"400 draws as far as the game allows", 400, 2000, 1000, 16380, 10920},
        {"a game distance above 16380 stays", 200, 10000, 10000, 0, 0},
        {"400 with a distance above 16380", 400, 10000, 10000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting keep;
        settings.drawdist = c.drawdist;
        log_mask |= 1u << log_host;
        // The words of the farther distance as the game's routine makes them.
        DrawWords expected{};
        if (c.far != 0) {
            CpuContext* ctx = level_distance(c.fog, c.length);
            run(ctx, draw_distance_addr, 24, u32(c.fog_after), u32(c.far - c.fog_after));
            expected = draw_words();
        }
        CpuContext* ctx = level_distance(c.fog, c.length);
        const DrawWords before = draw_words();
        testing::internal::CaptureStderr();
        draw_distance_apply(ctx);
        const std::string log = testing::internal::GetCapturedStderr();
        const DrawWords after = draw_words();
        if (c.far == 0) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(log, "");
            continue;
        }
        // The game's own distance is kept and the derived word capped.
        expected.game = c.fog + c.length;
        expected.derived = std::min(expected.derived, 16380);
        EXPECT_EQ(after, expected);
        EXPECT_EQ(after.far, c.far);
        EXPECT_EQ(after.fog, c.fog_after);
        const std::string line = "draw distance: game " + std::to_string(c.fog + c.length) + " (fog from " +
                                 std::to_string(c.fog) + "), drawing to " + std::to_string(c.far);
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // The next frame draws to the same distance: nothing is recomputed.
        testing::internal::CaptureStderr();
        draw_distance_apply(ctx);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(draw_words(), after);
    }
}

TEST(DrawDistanceSetting, TheDerivedWordIsCappedAndASettingChangeRecomputes) {
    Setting keep;
    settings.drawdist = 400;
    CpuContext* ctx = level_distance(2000, 1000);
    draw_distance_apply(ctx);
    // The view corner's length over its z (283 / 200) takes the routine's
    // derived word past the cap.
    EXPECT_EQ(word(world::object_depth_limit), 16380);
    settings.drawdist = 200;
    draw_distance_apply(ctx);
    EXPECT_EQ(word(world::drawing_limit_in_force), 6000);
    EXPECT_EQ(word(world::fog_start), 4000);
    EXPECT_EQ(word(world::drawing_limit), 3000);
    EXPECT_EQ(word(world::object_depth_limit), 6000 * 282 / 200);
    settings.drawdist = 100;
    draw_distance_apply(ctx);
    EXPECT_EQ(word(world::drawing_limit_in_force), 3000);
    EXPECT_EQ(word(world::fog_start), 2000);
}

TEST(DrawDistanceSetting, WordsOutOfOrderAreLeftAlone) {
    struct Case {
        const char* what;
        s32 game, fog, far;
    } cases[] = {
        {"fog beyond the far distance", 3000, 5000, 4000},
        {"no game distance", 0, 1000, 3000},
        {"a negative game distance", -5, 1000, 3000},
        {"no far distance", 3000, 0, 0},
        {"a negative fog start", 3000, -1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting keep;
        settings.drawdist = 400;
        CpuContext* ctx = level_distance(2000, 1000);
        ram_write32(world::drawing_limit, u32(c.game));
        ram_write32(world::fog_start, u32(c.fog));
        ram_write32(world::drawing_limit_in_force, u32(c.far));
        const DrawWords before = draw_words();
        draw_distance_apply(ctx);
        EXPECT_EQ(draw_words(), before);
    }
}

TEST(DrawDistanceSetting, ASpeculativeRunRollsEveryWordBack) {
    Setting keep;
    settings.drawdist = 400;
    CpuContext* ctx = level_distance(2000, 1000);
    const std::vector<u8> before(ram, ram + ram_size);
    speculative_run_begin(ctx, 10'000'000);
    draw_distance_apply(ctx);
    EXPECT_EQ(word(world::drawing_limit_in_force), 16380);
    EXPECT_EQ(word(world::object_depth_limit), 16380);
    speculative_run_end(ctx);
    for (u32 i = 0; i < ram_size; i++) ASSERT_EQ(ram[i], before[i]) << std::hex << i;
}

namespace {

const M3 turned{{3547, 0, -2048, 0, 4096, 0, 2048, 0, 3547}};

Plane side_plane(double half, double d, double half_weight, double d_weight, double x_scale, double z_scale,
                 bool left) {
    const double q = std::floor(std::sqrt(half_weight * half * half + d_weight * d * d));
    const double x = std::trunc(x_scale * d / q), z = std::trunc(z_scale * half / q);
    return {s16(left ? x : -x), 0, s16(z), 0};
}

void view_call(CpuContext* ctx) {
    ctx->r[4] = camera;
    ctx->r[5] = window;
    ctx->r[6] = ot;
    ctx->r[29] = 0x801fff00;
    ctx->r[31] = test_return;
}

// The machine after the view set-up ran with the hook declining.
std::vector<u8> routine_alone(const Window& w) {
    CpuContext* ctx = world_machine();
    window_put(w);
    m3_put(camera + 52, turned);
    run(ctx, frame_view_setup_addr, camera, window, ot);
    return std::vector<u8>(ram, ram + ram_size);
}

}  // namespace

TEST(WideView, SidePlanesOfAWiderPicture) {
    struct Case {
        const char* what;
        float aspect;
        Window w;
    } cases[] = {
        {"16:9, 512 wide", 0.75f, window_512},
        {"21:9, 512 wide", float(4.0 / 3.0 / (21.0 / 9.0)), window_512},
        {"16:9, 320 wide off centre", 0.75f, {320, 240, 0, 0, 16, 9000, 161, 120, 200}},
        {"21:9, 320 wide off centre", float(4.0 / 3.0 / (21.0 / 9.0)), {320, 240, 0, 0, 16, 9000, 159, 120, 313}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting keep;
        const std::vector<u8> alone = routine_alone(c.w);
        CpuContext* ctx = world_machine();
        window_put(c.w);
        m3_put(camera + 52, turned);
        settings_applied.aspect_factor = c.aspect;
        view_call(ctx);
        EXPECT_EQ(hook_widescreen_view_planes(ctx), 1);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
        EXPECT_EQ(ctx->r[31], test_return);

        const double s = c.aspect;
        const double m = std::round((c.w.centre_x - c.w.left) / s), o = std::round((c.w.right - c.w.centre_x) / s);
        const double d = c.w.distance;
        EXPECT_EQ(plane_at(4), side_plane(m, d, 25, 64, 32768, 20480, true));
        EXPECT_EQ(plane_at(5), side_plane(o, d, 25, 64, 32768, 20480, false));
        EXPECT_EQ(plane_at(6), side_plane(m, d, 1, 1, 4096, 4096, true));
        EXPECT_EQ(plane_at(7), side_plane(o, d, 1, 1, 4096, 4096, false));
        // The planes 0-3 are the routine's, the wider ones differ from its;
        // the world rows are the real matrix apply's of the new planes.
        const std::vector<u8> after(ram, ram + ram_size);
        auto at = [](const std::vector<u8>& m, u32 addr) { return &m[addr & 0x1fffff]; };
        EXPECT_EQ(std::memcmp(at(after, world::view_planes), at(alone, world::view_planes), 32), 0);
        EXPECT_NE(std::memcmp(at(after, world::view_planes + 32), at(alone, world::view_planes + 32), 32), 0);
        const u32 rows = 0x800a2000;
        for (u32 i = 0; i < 6; i++)
            run(ctx, geom_apply_matrix_short_addr, camera + 52, world::view_planes + 8 * i, rows + 6 * i);
        EXPECT_EQ(std::memcmp(at(after, world::world_planes_a), &ram[rows & 0x1fffff], 18), 0);
        EXPECT_EQ(std::memcmp(at(after, world::world_planes_b), &ram[(rows & 0x1fffff) + 18], 18), 0);
    }
}

TEST(WideView, AtFourThirdsTheRoutineRunsUntouched) {
    for (const float aspect : {1.0f, 1.2f}) {
        SCOPED_TRACE(aspect);
        Setting keep;
        const std::vector<u8> alone = routine_alone(window_512);
        CpuContext* ctx = world_machine();
        window_put(window_512);
        m3_put(camera + 52, turned);
        settings_applied.aspect_factor = aspect;
        view_call(ctx);
        EXPECT_EQ(hook_widescreen_view_planes(ctx), 0);
        service_hooks.hook_widescreen_view_planes = hook_widescreen_view_planes;
        run(ctx, frame_view_setup_addr, camera, window, ot);
        for (u32 i = 0; i < 0x1ffe00; i++) ASSERT_EQ(ram[i], alone[i]) << std::hex << i;
    }
}

TEST(WideView, InsideTheGameRoutineAndWithoutDistance) {
    Setting keep;
    settings_applied.aspect_factor = 0.75f;
    service_hooks.hook_widescreen_view_planes = hook_widescreen_view_planes;
    // Entered through the game's routine: the hook runs it once more inside.
    CpuContext* ctx = world_machine();
    m3_put(camera + 52, turned);
    run(ctx, frame_view_setup_addr, camera, window, ot);
    EXPECT_EQ(plane_at(4), side_plane(std::round(256 / 0.75), 256, 25, 64, 32768, 20480, true));
    // D = 0: the routine's planes stay and the hook still did the work.
    Window flat = window_512;
    flat.distance = 0;
    const std::vector<u8> alone = routine_alone(flat);
    ctx = world_machine();
    window_put(flat);
    m3_put(camera + 52, turned);
    view_call(ctx);
    EXPECT_EQ(hook_widescreen_view_planes(ctx), 1);
    for (u32 i = 0; i < 0x1ffe00; i++) ASSERT_EQ(ram[i], alone[i]) << std::hex << i;
}
