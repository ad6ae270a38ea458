#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frontend/setting_kinds.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/renderer_kind.h"
#include "replacements/game_font.h"
#include "replacements/texreplace_standin.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"
#include "services/cheats.h"
#include "tests/frontend/settings_fixture.h"

namespace {

namespace fs = std::filesystem;

struct KindCase {
    u32 kind;
    const char* label;
    std::function<void()> before;
    const char* shown_before;
    s32 d;
    const char* shown_after;
};

class SettingKindsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        texrepl_standin = TexreplStandin{};
        replacement_hooks.font_name = game_font_name;
        for (u32 i = 0; i < 6; i++) cheat_set(i, 0);
    }
};

TEST_F(SettingKindsTest, LabelsValuesAndChanges) {
    const KindCase cases[] = {
        // Rates above 60 say that no renderer can draw the frames in between yet.
        {0, "Frame rate", [] {}, "60", +1, "75 (no interpolation)"},
        {0, "Frame rate", [] {}, "60", -1, "30 original"},
        {0, "Frame rate", [] { settings.gfx_fps = 45; }, "45", +1, "30 original"},
        {0, "Frame rate", [] { settings.gfx_fps = 45; }, "45", -1, "120 (no interpolation)"},
        {0, "Frame rate", [] { settings.gfx_fps = 120; }, "120 (no interpolation)", +1, "30 original"},
        {1, "Draw distance", [] {}, "High", +1, "Original"},
        {1, "Draw distance", [] { settings.drawdist = 200; }, "Medium", -1, "Original"},
        {2, "Smooth font", [] {}, "On", +1, "Off (original)"},
        {3, "Font upscaling", [] { settings.menuzoom = 80; }, "80%", +1, "30%"},
        {3, "Font upscaling", [] {}, "60%", -1, "50%"},
        {4, "Renderer", [] {}, "OpenGL", +1, "Vulkan (restart)"},
        {4, "Renderer", [] { settings.renderer = 1; }, "Vulkan (restart)", -1, "OpenGL"},
        {5, "Screen mode", [] {}, "Full", +1, "Window"},
        {6, "Display", [] { settings.gfx_scale = 0, settings.gfx_aspect = 0; }, "320x240 (Original)", +1, "960x720"},
        {6, "Display", [] { settings.gfx_aspect = 3; }, "1280x800 (Steam Deck)", +1, "1440x1080"},
        {6, "Display", [] { settings.gfx_scale = 1, settings.gfx_aspect = 0; }, "320x240 (Original)", -1,
         "3840x2160 (4K)"},
        {6, "Display", [] { settings.gfx_scale = 7, settings.gfx_aspect = 4; }, "3440x1440 (Ultra-wide)", +1,
         "5120x1440 (Super ultra-wide)"},
        {7, "Autosave", [] {}, "On", +1, "Off"},
        {8, "One-liners", [] {}, "On", -1, "Off"},
        {9, "Anti-aliasing", [] {}, "SSAA + FXAA", +1, "Off"},
        {9, "Anti-aliasing", [] { settings.aa = 0; }, "Off", -1, "SSAA + FXAA"},
        {10, "Infinite health", [] {}, "Off", +1, "On"},
        {11, "Infinite lives", [] {}, "Off", +1, "On"},
        {12, "Unlock all weapons", [] { cheat_set(2, 1); }, "On", -1, "Off"},
        {13, "Infinite ammo", [] {}, "Off", +1, "On"},
        {14, "Infinite smart bombs", [] {}, "Off", +1, "On"},
        {15, "One hit kill", [] {}, "Off", +1, "On"},
        {16, "FPS counter", [] {}, "Off", +1, "On"},
        {17, "CRT filter", [] {}, "Off", +1, "On"},
        {18, "Font type", [] { replacement_hooks.font_name = [] { return std::string(); }; },
         "Original (no font built in)", +1, "Original (no font built in)"},
        {18, "Font type", [] {}, "Remastered", +1, "Original"},
        {19, "Smooth textures", [] {}, "Off (original)", +1, "On"},
        {20, "HD replacements", [] {}, "On", +1, "Off (original)"},
        {21, "Sound filter", [] {}, "Smooth", +1, "Sharp"},
        {21, "Sound filter", [] { settings.soundfilter = 0; }, "Original", -1, "Sharp"},
        {21, "Sound filter", [] { settings.soundfilter = 2; }, "Sharp", +1, "Original"},
        {22, "Selection highlight", [] {}, "Remastered", +1, "Original"},
        {23, "Rewind", [] {}, "On", +1, "Off"},
        {24, "Button prompts", [] {}, "Auto", -1, "Steam Deck"},
        {24, "Button prompts", [] {}, "Auto", +1, "PlayStation"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " from " + c.shown_before);
        SetUp();
        c.before();
        EXPECT_STREQ(setting_label(c.kind), c.label);
        EXPECT_EQ(setting_value_name(c.kind), c.shown_before);
        testing::internal::CaptureStderr();
        hwr_set_filter(2);  // a value the settings never give: it shows whether they were applied
        setting_apply_change(c.kind, c.d);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(setting_value_name(c.kind), c.shown_after);
        bool cheat = c.kind >= 10 && c.kind <= 15;
        // Settings are logged, applied and saved; cheats are neither logged nor saved.
        EXPECT_EQ(fs::exists(test_settings_file()), !cheat);
        std::string line = std::string("setting changed: ") + c.label + " = " + c.shown_after;
        EXPECT_EQ(log.find(line) != std::string::npos, !cheat) << log;
        EXPECT_EQ(hwr_filter() != 2, !cheat);
    }
}

TEST_F(SettingKindsTest, ChangesReachTheirSettingsAndTheirNeighbours) {
    settings.gfx_scale = 0;
    settings.gfx_aspect = 0;
    setting_apply_change(setting_kind_display, +1);
    EXPECT_EQ(settings.gfx_scale, 3);
    EXPECT_EQ(settings.gfx_aspect, 0);

    setting_apply_change(setting_kind_hd_replacements, +1);
    ASSERT_EQ(texrepl_standin.writes.size(), 1u);
    EXPECT_EQ(texrepl_standin.writes[0], (TexreplRect{0, 0, 1024, 512}));
    static int font_resets;
    font_resets = 0;
    const auto kept = replacement_hooks.texrepl_reset_font_letters;
    replacement_hooks.texrepl_reset_font_letters = [] { font_resets++; };
    setting_apply_change(setting_kind_font_type, +1);
    replacement_hooks.texrepl_reset_font_letters = kept;
    EXPECT_EQ(font_resets, 1);

    // The saved file holds what the menus changed.
    std::string saved = read_whole_file(test_settings_file());
    EXPECT_NE(saved.find("gfx scale=3 aspect=0 "), std::string::npos) << saved;
    EXPECT_NE(saved.find("texreplace 0\n"), std::string::npos) << saved;
}

TEST_F(SettingKindsTest, KindsPastTheLastAreEmptyAndInert) {
    EXPECT_STREQ(setting_label(25), "");
    EXPECT_EQ(setting_value_name(25), "");
    setting_apply_change(25, 1);
    setting_apply_change(0xFFFFFFFFu, -1);
    EXPECT_FALSE(fs::exists(test_settings_file()));
}

TEST_F(SettingKindsTest, MsaaText) {
    struct MsaaCase {
        s32 msaa;
        s32 running;
        const char* text;
    };
    const MsaaCase cases[] = {
        {4, 0, "4x"}, {1, 0, "1x (off)"}, {8, 4, "8x, 4x fits"}, {2, 2, "2x"}, {1, 4, "1x (off)"},
    };
    for (const MsaaCase& c : cases) {
        settings.msaa = c.msaa;
        hwr.scale = c.running ? 1 : 0;  // a back end runs with that many samples
        hwr.msaa_samples = c.running;
        EXPECT_EQ(msaa_value_name(), c.text);
    }
    hwr.scale = 0;
}

}  // namespace
