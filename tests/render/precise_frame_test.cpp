// The per-frame capture: the player's screen position and the camera's
// transform between game frames, checked by carrying points seen by one
// camera into the other.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "render/precise_frame.h"
#include "render/precise_view.h"
#include "render/vertex_cache_standin.h"
#include "runtime/gte_capture.h"
#include "runtime/gte_registers.h"
#include "runtime/memory.h"
#include "runtime/render_hooks.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 player = 0x80120000;

// A camera turned by `degrees` about y at `pos`.
void set_camera(double degrees, const s32 pos[3]) {
    const double a = degrees * M_PI / 180.0;
    const s16 c = s16(std::lround(4096 * std::cos(a))), s = s16(std::lround(4096 * std::sin(a)));
    const s16 rot[9] = {c, 0, s16(-s), 0, 4096, 0, s, 0, c};
    for (u32 i = 0; i < 9; i++) ram_write16(camera_rotation_words + 2 * i, u16(rot[i]));
    for (u32 i = 0; i < 3; i++) ram_write32(camera_position_words + 4 * i, u32(pos[i]));
}

CpuContext* frame_machine() {
    CpuContext* ctx = test_machine_reset();
    precise_frame = PreciseFrame{};
    vertex_cache_standin = VertexCacheStandin{};
    vertex_cache_enabled = 1;
    settings_applied.aspect_factor = 1.0f;
    gte_ctc2(ctx, 24, 160u << 16);
    gte_ctc2(ctx, 25, 120u << 16);
    gte_ctc2(ctx, 26, 256);
    const s32 origin[3] = {0, 0, 0};
    set_camera(0, origin);
    return ctx;
}

void set_player(s32 x, s32 y, s32 z) {
    ram_write32(player_list_word, player);
    ram_write32(player + 4, u32(x * 4096));
    ram_write32(player + 8, u32(y * 4096));
    ram_write32(player + 12, u32(z * 4096));
}

// View coordinates of a world point as a camera of this frame sees it.
void view_of(const CameraCapture& c, const double p[3], double out[3]) {
    for (int r = 0; r < 3; r++) {
        out[r] = 0;
        for (int k = 0; k < 3; k++) out[r] += c.rot[3 * r + k] * (p[k] - c.pos[k]) / 4096.0;
    }
}

class PreciseFrameCapture : public testing::Test {
protected:
    void TearDown() override {
        vertex_cache_enabled = 0;
        gte_capture.mode = capture_off;
    }
};

}  // namespace

TEST_F(PreciseFrameCapture, ThePlayerIsProjectedOncePerFrameAboveTheFeet) {
    CpuContext* ctx = frame_machine();
    float x, y;
    // No player.
    ram_write32(player_list_word, 0);
    precise_frame_capture(ctx);
    EXPECT_FALSE(player_screen_position(x, y));
    // In front: (40, 48 + 16, 512) seen from the origin, 48 above the feet.
    precise_frame_reset();
    set_player(40, 64, 512);
    precise_frame_capture(ctx);
    ASSERT_TRUE(player_screen_position(x, y));
    EXPECT_FLOAT_EQ(x, 160 + 256 * 40 / 512.0f);
    EXPECT_FLOAT_EQ(y, 120 + 256 * 16 / 512.0f);
    // Done for this frame: a moved player is not projected again until the reset.
    set_player(0, 48, -100);
    precise_frame_capture(ctx);
    EXPECT_TRUE(player_screen_position(x, y));
    // Behind the camera.
    precise_frame_reset();
    precise_frame_capture(ctx);
    EXPECT_FALSE(player_screen_position(x, y));
}

TEST_F(PreciseFrameCapture, TheTransformCarriesPointsIntoThePreviousView) {
    CpuContext* ctx = frame_machine();
    const s32 first[3] = {100, -20, 300};
    set_camera(10, first);
    precise_frame_capture(ctx);
    EXPECT_TRUE(precise_frame.current_valid);
    EXPECT_EQ(precise_frame.continuous, 0) << "the first capture has no transform";
    precise_frame_reset();
    EXPECT_EQ(vertex_cache_standin.generations, 1);
    const s32 second[3] = {160, -10, 420};
    set_camera(22, second);
    precise_frame_capture(ctx);
    EXPECT_EQ(precise_frame.cut, 0);
    EXPECT_EQ(precise_frame.continuous, 1);
    const PreciseFrame& f = precise_frame;
    for (const auto& p : {std::array<double, 3>{0, 0, 1000}, {500, 200, 900}, {-300, -50, 2000}}) {
        double now[3], before[3];
        view_of(f.current, p.data(), now);
        view_of(f.previous, p.data(), before);
        for (int r = 0; r < 3; r++) {
            const double carried = f.m[3 * r] * now[0] + f.m[3 * r + 1] * now[1] + f.m[3 * r + 2] * now[2] + f.t[r];
            EXPECT_NEAR(carried, before[r], 1e-6) << r;
        }
    }
    // A second capture in the same frame changes nothing.
    const s32 elsewhere[3] = {9000, 0, 0};
    set_camera(0, elsewhere);
    precise_frame_capture(ctx);
    EXPECT_EQ(precise_frame.current.pos[0], 160.0);
}

TEST_F(PreciseFrameCapture, JumpsAndSharpTurnsAreCuts) {
    struct Case {
        const char* what;
        double degrees;
        s32 pos[3];
        u8 cut;
    };
    const Case cases[] = {
        {"still", 0, {0, 0, 0}, 0},
        {"a jump of 3,001 units", 0, {1000, 1000, 1001}, 1},
        {"a move of 3,000 units", 0, {1000, 1000, 1000}, 0},
        {"a turn of 20 degrees", 20, {0, 0, 0}, 0},
        {"a turn of 27 degrees", 27, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = frame_machine();
        precise_frame_capture(ctx);
        precise_frame_reset();
        set_camera(c.degrees, c.pos);
        precise_frame_capture(ctx);
        EXPECT_EQ(precise_frame.cut, c.cut) << c.what;
        EXPECT_EQ(precise_frame.continuous, 1 - c.cut) << c.what;
    }
}

TEST_F(PreciseFrameCapture, NothingIsCapturedInASpeculativeRunOrWhileTheGteRecords) {
    CpuContext* ctx = frame_machine();
    set_player(0, 48, 100);
    speculative_run_begin(ctx, 100'000);
    precise_frame_capture(ctx);
    speculative_run_end(ctx);
    EXPECT_EQ(precise_frame.player_done, 0);
    EXPECT_EQ(precise_frame.current_valid, 0);
    gte_capture.mode = capture_record;
    precise_frame_capture(ctx);
    gte_capture.mode = capture_off;
    EXPECT_EQ(precise_frame.player_done, 0);
    EXPECT_EQ(precise_frame.current_valid, 0);
    // Without frame interpolation only the player is projected.
    vertex_cache_enabled = 0;
    precise_frame_capture(ctx);
    EXPECT_EQ(precise_frame.player_done, 1);
    EXPECT_EQ(precise_frame.current_valid, 0);
}

TEST_F(PreciseFrameCapture, TheFrameDrawersHookStartsEachFrameOutsideSpeculativeRuns) {
    CpuContext* ctx = frame_machine();
    precise_frame_capture(ctx);
    EXPECT_EQ(service_hooks.sim60_frame_hook(ctx), 0);
    EXPECT_EQ(vertex_cache_standin.generations, 1);
    EXPECT_EQ(precise_frame.previous_valid, 1);
    EXPECT_EQ(precise_frame.current_valid, 0);
    speculative_run_begin(ctx, 100'000);
    EXPECT_EQ(service_hooks.sim60_frame_hook(ctx), 0);
    speculative_run_end(ctx);
    EXPECT_EQ(vertex_cache_standin.generations, 1);
    vertex_cache_enabled = 0;
}
