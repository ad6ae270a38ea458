#include <gtest/gtest.h>

#include <string>

#include "frontend/frontend_state.h"
#include "frontend/settings_apply.h"
#include "render/hw_renderer.h"
#include "runtime/settings.h"
#include "services/sim60.h"
#include "tests/frontend/settings_fixture.h"

namespace {

class SettingsApplyTest : public SettingsTest {
protected:
    void TearDown() override {
        graphics_started = 0;
        sim60_forced = 0;
        sim60_update_level();
        SettingsTest::TearDown();
    }
};

TEST(EffectiveRenderScale, SupersamplingFollowsTheWindowHeight) {
    struct Case {
        s32 scale, aa;
        int height;
        s32 expected;
    };
    const Case cases[] = {
        {5, 2, 1080, 8}, {5, 3, 720, 6}, {9, 3, 1080, 9}, {5, 1, 1080, 5}, {0, 3, 1080, 0},
        {5, 2, 0, 5},    {2, 2, 240, 2}, {5, 3, 4320, 8}, {9, 2, 4320, 9}, {3, 2, 241, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effective_render_scale(c.scale, c.aa, c.height), c.expected)
            << c.scale << " aa " << c.aa << " at " << c.height;
}

TEST_F(SettingsApplyTest, DerivedValuesAndTheFilter) {
    const float factors[] = {1.0f, 0.75f, 0.8333333f, 1.0f, 0.5714286f, 0.375f};
    for (s32 aspect = 0; aspect < 6; aspect++) {
        settings.gfx_aspect = aspect;
        settings_apply();
        EXPECT_NEAR(settings_applied.aspect_factor, factors[aspect], 1e-5) << aspect;
    }
    settings.gfx_filter = 1;
    settings.gfx_fps = 90;
    settings_apply();
    EXPECT_EQ(hwr_filter(), 1);
    EXPECT_EQ(settings_applied.frontend_60fps, 1);
    EXPECT_EQ(settings_applied.sim60_blocked, 0);
    // Without a window the renderer is left alone and the software renderer counts.
    EXPECT_EQ(settings_applied.scale, 0);
    EXPECT_EQ(hwr_msaa_request(), 1);
}

// The renderer switch records the samples asked for; no hardware back end can
// start yet, so a scale above 0 falls back to the software renderer.
TEST_F(SettingsApplyTest, TheRendererIsSwitchedOnlyWhenScaleOrSamplesChange) {
    graphics_started = 1;
    settings.gfx_scale = 0;
    settings_apply();
    EXPECT_EQ(settings_applied.scale, 0);
    settings.msaa = 4;
    settings_apply();
    EXPECT_EQ(hwr_msaa_request(), 4);
    EXPECT_EQ(settings_applied.msaa, 4);
    hwr_set_msaa_request(2);
    settings_apply();  // nothing changed: the renderer is not asked again
    EXPECT_EQ(hwr_msaa_request(), 2);

    settings.gfx_scale = 5;
    testing::internal::CaptureStderr();
    settings_apply();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hwr_msaa_request(), 4);
    EXPECT_EQ(settings_applied.scale, 0);
    EXPECT_NE(log.find("using the software renderer"), std::string::npos) << log;
}

TEST_F(SettingsApplyTest, FrameRate30DecidesThe60HzSimulationAgainOnlyWhenItChanges) {
    sim60_forced = 1;  // the stand-in then turns the simulation on whenever it decides
    sim60_active = 0;
    settings_apply();
    EXPECT_EQ(sim60_active, 0u);  // fps 60 as before: no new decision
    settings.gfx_fps = 30;
    settings_apply();
    EXPECT_EQ(settings_applied.sim60_blocked, 1);
    EXPECT_EQ(settings_applied.frontend_60fps, 0);
    EXPECT_EQ(sim60_active, 1u);
}

}  // namespace
