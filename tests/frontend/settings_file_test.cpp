#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "frontend/input/bindings.h"
#include "frontend/settings_file.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const default_file =
    "# Written by the game's settings screen. Safe to delete to reset.\n"
    "gfx scale=5 aspect=1 crt=0 filter=0 fps=60\n"
    "drawdist 400\ngamefont 1\nfont 1\nmenuzoom 60\nautosave 1\nrewind 1\nsubtitles 1\nfpscounter 0\n"
    "texreplace 1\nfullscreen 1\naa 3\nsoundfilter 1\nmenuflames 1\nmsaa 1\nprompts 0\n"
    "renderer opengl\n"
    "bind kbm up=k26,k82\nbind kbm down=k22,k81\nbind kbm left=k4,k80\nbind kbm right=k7,k79\n"
    "bind kbm aim=m1\nbind kbm fireup=k12\nbind kbm firedown=k14\nbind kbm fireleft=k13\n"
    "bind kbm fireright=k15\nbind kbm jump=k44,m3\nbind kbm crouch=k225\nbind kbm weapon=w,k20\n"
    "bind kbm bomb=k9,m2\nbind kbm pause=k40\nbind kbm select=k42\nbind kbm rewind=k21\n"
    "bind pad up=b11,a1-\nbind pad down=b12,a1+\nbind pad left=b13,a0-\nbind pad right=b14,a0+\n"
    "bind pad aim=s1\nbind pad fireup=b3\nbind pad firedown=b0\nbind pad fireleft=b2\n"
    "bind pad fireright=b1\nbind pad jump=b10\nbind pad crouch=b9\nbind pad weapon=a4+\n"
    "bind pad bomb=a5+\nbind pad pause=b6\nbind pad select=b4\nbind pad rewind=\n";

int action(const char* name) {
    for (int a = 0; a < input_action_count; a++)
        if (std::string(name) == action_name(a)) return a;
    return -1;
}

std::string bound(int set, const char* name) {
    const Binding* slots = binding_sets[set][action(name)];
    return binding_to_text(slots[0]) + "," + binding_to_text(slots[1]);
}

using SettingsFileTest = SettingsTest;

TEST_F(SettingsFileTest, DefaultFileSurvivesReadAndWriteUnchanged) {
    settings_write();
    EXPECT_EQ(read_whole_file(test_settings_file()), default_file);
    EXPECT_FALSE(fs::exists(test_settings_file() + ".new"));

    // Every other setting moved away from its default, so the read must restore them.
    settings.gfx_scale = 2;
    settings.aa = 0;
    settings.renderer = 1;
    binding_sets[0][action("jump")][0] = Binding{};
    ASSERT_TRUE(settings_read());
    settings_write();
    EXPECT_EQ(read_whole_file(test_settings_file()), default_file);
}

TEST_F(SettingsFileTest, ChangedSettingsAndBindingsRoundTrip) {
    settings.controls = 0;
    settings.gfx_crt = 1;
    settings.msaa = 4;
    settings.renderer = 1;
    binding_sets[1][action("rewind")][0] = {binding_pad_axis, 3, -1};
    binding_sets[0][action("aim")][1] = {binding_stick, 0, 0};
    settings_write();
    std::string first = read_whole_file(test_settings_file());
    EXPECT_NE(first.find("controls keyboard\n"), std::string::npos);
    EXPECT_NE(first.find("bind pad rewind=a3-\n"), std::string::npos);
    EXPECT_NE(first.find("bind kbm aim=m1,s0\n"), std::string::npos);

    SetUp();
    write_whole_file(test_settings_file(), first);
    ASSERT_TRUE(settings_read());
    EXPECT_EQ(settings.controls, 0);
    EXPECT_EQ(settings.msaa, 4);
    EXPECT_EQ(settings.renderer, 1);
    settings_write();
    EXPECT_EQ(read_whole_file(test_settings_file()), first);
}

struct ReadCase {
    const char* what;
    std::string text;
    std::function<void()> check;
};

// Each setting is declared once, in the settings table; the file is written
// and read by walking it, so every setting there, alone away from its
// default, comes back from the file as it was and leaves the others alone.
TEST_F(SettingsFileTest, EverySettingOfTheTableComesBackFromTheFile) {
    for (u32 i = 0; i < setting_field_count; i++) {
        const SettingField& f = setting_fields[i];
        SCOPED_TRACE(f.key);
        settings = settings_defaults();
        EXPECT_EQ(settings.*f.value, f.initial);
        // A value other than the default that the file can hold as it is.
        s32 other = f.initial;
        for (s32 candidate : {f.minimum, f.maximum, 0, 1, 2, 30, 120}) {
            s32 v = f.form == SettingForm::flag ? candidate != 0
                    : f.form == SettingForm::word ? (candidate == 0 || candidate == 1 ? candidate : f.other_word)
                    : f.from_file ? f.from_file(candidate)
                                  : std::clamp(candidate, f.minimum, f.maximum);
            if (v != f.initial) {
                other = v;
                break;
            }
        }
        ASSERT_NE(other, f.initial);
        settings.*f.value = other;
        const Settings written = settings;
        settings_write();
        settings = settings_defaults();
        ASSERT_TRUE(settings_read());
        EXPECT_TRUE(settings == written) << read_whole_file(test_settings_file());
        EXPECT_EQ(settings.*f.value, other);
        const std::string text = read_whole_file(test_settings_file());
        EXPECT_NE(text.find(std::string(f.gfx_line ? " " : "\n") + f.key + (f.gfx_line ? "=" : " ")),
                  std::string::npos) << text;
    }
}

TEST_F(SettingsFileTest, ReadsLinesAsTheRulesSay) {
    const std::string long_comment = "#" + std::string(1030, ' ') + "fullscreen 0\n";
    const ReadCase cases[] = {
        {"gfx values clamped", "gfx scale=12 aspect=-1 crt=5 filter=0 fps=144\n",
         [] {
             EXPECT_EQ(settings.gfx_scale, 9);
             EXPECT_EQ(settings.gfx_aspect, 0);
             EXPECT_EQ(settings.gfx_crt, 1);
             EXPECT_EQ(settings.gfx_filter, 0);
             EXPECT_EQ(settings.gfx_fps, 60);
         }},
        {"gfx without fps keeps the earlier fps",
         "gfx scale=2 aspect=0 crt=0 filter=0 fps=90\ngfx scale=3 aspect=2 crt=0 filter=1\n",
         [] {
             EXPECT_EQ(settings.gfx_scale, 3);
             EXPECT_EQ(settings.gfx_aspect, 2);
             EXPECT_EQ(settings.gfx_filter, 1);
             EXPECT_EQ(settings.gfx_fps, 90);
         }},
        {"gfx with three values is ignored", "gfx scale=3 aspect=2 crt=1\n",
         [] {
             EXPECT_EQ(settings.gfx_scale, 5);
             EXPECT_EQ(settings.gfx_crt, 0);
         }},
        {"msaa 3", "msaa 3\n", [] { EXPECT_EQ(settings.msaa, 2); }},
        {"msaa 6", "msaa 6\n", [] { EXPECT_EQ(settings.msaa, 4); }},
        {"msaa 100", "msaa 100\n", [] { EXPECT_EQ(settings.msaa, 8); }},
        {"msaa 0", "msaa 0\n", [] { EXPECT_EQ(settings.msaa, 1); }},
        {"drawdist 250", "drawdist 250\n", [] { EXPECT_EQ(settings.drawdist, 200); }},
        {"drawdist 149", "drawdist 149\n", [] { EXPECT_EQ(settings.drawdist, 100); }},
        {"drawdist 50", "drawdist 50\n", [] { EXPECT_EQ(settings.drawdist, 100); }},
        {"limits and flags",
         "aa 7\nmenuzoom 10\nsoundfilter -4\nprompts 9\nfullscreen 0\nfont 17\n",
         [] {
             EXPECT_EQ(settings.aa, 3);
             EXPECT_EQ(settings.menuzoom, 30);
             EXPECT_EQ(settings.soundfilter, 0);
             EXPECT_EQ(settings.prompts, 3);
             EXPECT_EQ(settings.fullscreen, 0);
             EXPECT_EQ(settings.font, 1);
         }},
        {"renderer words", "renderer vulkan\nrenderer Vulkan\n", [] { EXPECT_EQ(settings.renderer, 0); }},
        {"renderer vulkan", "renderer vulkan\n", [] { EXPECT_EQ(settings.renderer, 1); }},
        {"controls Controller", "controls Controller\n", [] { EXPECT_EQ(settings.controls, 1); }},
        {"controls keyboard", "controls keyboard\n", [] { EXPECT_EQ(settings.controls, 0); }},
        {"three tokens keep two", "bind kbm jump=k10,k11,k12\n", [] { EXPECT_EQ(bound(0, "jump"), "k10,k11"); }},
        {"nothing after =", "bind kbm jump=\n", [] { EXPECT_EQ(bound(0, "jump"), ","); }},
        {"bad tokens skipped", "bind pad up=zz,,a9+,a2-,b3\n", [] { EXPECT_EQ(bound(1, "up"), "a2-,b3"); }},
        {"other set words mean the controller set", "bind joy select=k5\n",
         [] {
             EXPECT_EQ(bound(1, "select"), "k5,");
             EXPECT_EQ(bound(0, "select"), "k42,");
         }},
        {"unknown action", "bind kbm nosuch=k5\n", [] { EXPECT_EQ(bound(0, "jump"), "k44,m3"); }},
        {"bind line without =", "bind kbm jump k5\nbind kbm jump\n", [] { EXPECT_EQ(bound(0, "jump"), "k44,m3"); }},
        {"huge numbers saturate",
         "drawdist 99999999999999999999\nmsaa -99999999999999999999\n"
         "gfx scale=99999999999999999999 aspect=-99999999999999999999 crt=0 filter=0 fps=4294967326\n",
         [] {
             EXPECT_EQ(settings.drawdist, 400);
             EXPECT_EQ(settings.msaa, 1);
             EXPECT_EQ(settings.gfx_scale, 9);
             EXPECT_EQ(settings.gfx_aspect, 0);
             EXPECT_EQ(settings.gfx_fps, 60);  // would be 30 if the number wrapped at 32 bits
         }},
        {"no final newline", "fullscreen 0\nmenuzoom 45", [] {
             EXPECT_EQ(settings.fullscreen, 0);
             EXPECT_EQ(settings.menuzoom, 45);
         }},
        {"CR LF line ends", "fullscreen 0\r\nbind kbm jump=k10,k11\r\nrenderer vulkan\r\n",
         [] {
             EXPECT_EQ(settings.fullscreen, 0);
             EXPECT_EQ(bound(0, "jump"), "k10,k11");
             EXPECT_EQ(settings.renderer, 1);
         }},
        {"the tail of an overlong line is not a line", long_comment, [] { EXPECT_EQ(settings.fullscreen, 1); }},
        {"5,000-character lines are skipped whole",
         std::string(5000, 'z') + "\nmenuzoom 45\n" + "menuzoom " + std::string(5000, '7') + "\n",
         [] { EXPECT_EQ(settings.menuzoom, 45); }},
        {"junk bytes", std::string("\x00\xff\xfe gfx\x01\x02=\n\x80\x81\x82\x83 7\n\0\0\0\n", 22) + "menuzoom 45\n",
         [] {
             EXPECT_EQ(settings.menuzoom, 45);
             EXPECT_EQ(settings.gfx_scale, 5);
         }},
        {"an empty file changes nothing", "", [] { EXPECT_EQ(settings.gfx_scale, 5); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        write_whole_file(test_settings_file(), c.text);
        EXPECT_TRUE(settings_read());
        c.check();
    }
}

TEST_F(SettingsFileTest, MissingFileReadsAsNotThereAndResetsBindings) {
    binding_sets[0][action("jump")][0] = Binding{};
    settings.menuzoom = 45;
    EXPECT_FALSE(settings_read());
    EXPECT_EQ(settings.menuzoom, 45);
    EXPECT_EQ(bound(0, "jump"), "k44,m3");
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileWholeAndSaysSo) {
    settings_write();
    const std::string before = read_whole_file(test_settings_file());
    fs::create_directory(test_settings_file() + ".new");
    settings.gfx_scale = 2;
    testing::internal::CaptureStderr();
    settings_write();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_whole_file(test_settings_file()), before);
    EXPECT_NE(log.find("settings not saved"), std::string::npos) << log;
}

TEST_F(SettingsFileTest, TokensParseAndPrintAsTheSettingsFileNeeds) {
    struct TokenCase {
        const char* token;
        bool valid;
        Binding binding;
        const char* printed;
    };
    const TokenCase cases[] = {
        {"a3-", true, {binding_pad_axis, 3, -1}, "a3-"},
        {"a3", true, {binding_pad_axis, 3, 1}, "a3+"},
        {"a3+", true, {binding_pad_axis, 3, 1}, "a3+"},
        {"a6+", false, {}, nullptr},
        {"k0", false, {}, nullptr},
        {"k512", false, {}, nullptr},
        {"k511", true, {binding_key, 511, 0}, "k511"},
        {"k-26", false, {}, nullptr},
        {"k99999999999999999999", false, {}, nullptr},
        {"m6", false, {}, nullptr},
        {"m5", true, {binding_mouse_button, 5, 0}, "m5"},
        {"s7", true, {binding_stick, 1, 0}, "s1"},
        {"s", true, {binding_stick, 0, 0}, "s0"},
        {"b26", false, {}, nullptr},
        {"b25x", true, {binding_pad_button, 25, 0}, "b25"},
        {"w9", true, {binding_mouse_wheel, 0, 0}, "w"},
        {"", false, {}, nullptr},
        {"x1", false, {}, nullptr},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.token);
        Binding b{binding_key, 99, 0};
        EXPECT_EQ(binding_from_text(c.token, b), c.valid);
        if (!c.valid) {
            EXPECT_EQ(b, (Binding{binding_key, 99, 0}));  // untouched
            continue;
        }
        EXPECT_EQ(b, c.binding);
        EXPECT_EQ(binding_to_text(b), c.printed);
    }
    EXPECT_EQ(binding_to_text(Binding{}), "");
}

}  // namespace
