#include "tests/frontend/settings_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/input/bindings.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/renderer_kind.h"
#include "runtime/settings.h"

namespace {

namespace fs = std::filesystem;

// Taken before any test runs, so it holds the program's defaults.
struct Snapshot {
    s32 gfx_scale = setting_gfx_scale, gfx_aspect = setting_gfx_aspect;
    u8 gfx_crt = setting_gfx_crt, gfx_filter = setting_gfx_filter;
    s32 gfx_fps = setting_gfx_fps, drawdist = setting_drawdist;
    u8 gamefont = setting_gamefont, font = setting_font;
    s32 menuzoom = setting_menuzoom;
    u8 autosave = setting_autosave, rewind = setting_rewind, subtitles = setting_subtitles;
    u8 fpscounter = setting_fpscounter, texreplace = setting_texreplace, fullscreen = setting_fullscreen;
    s32 aa = setting_aa, soundfilter = setting_soundfilter;
    u8 menuflames = setting_menuflames;
    s32 msaa = setting_msaa, prompts = setting_prompts;
    u8 renderer = setting_renderer;
    s32 controls = setting_controls;
    s32 scale_applied = applied_scale, msaa_applied = applied_msaa;
    float widescreen = widescreen_factor;
    s32 unlocked = unlocked_frame_rate;
    u8 rate_30 = frame_rate_30;

    void restore() const {
        setting_gfx_scale = gfx_scale, setting_gfx_aspect = gfx_aspect;
        setting_gfx_crt = gfx_crt, setting_gfx_filter = gfx_filter;
        setting_gfx_fps = gfx_fps, setting_drawdist = drawdist;
        setting_gamefont = gamefont, setting_font = font, setting_menuzoom = menuzoom;
        setting_autosave = autosave, setting_rewind = rewind, setting_subtitles = subtitles;
        setting_fpscounter = fpscounter, setting_texreplace = texreplace, setting_fullscreen = fullscreen;
        setting_aa = aa, setting_soundfilter = soundfilter, setting_menuflames = menuflames;
        setting_msaa = msaa, setting_prompts = prompts, setting_renderer = renderer, setting_controls = controls;
        applied_scale = scale_applied, applied_msaa = msaa_applied, widescreen_factor = widescreen;
        unlocked_frame_rate = unlocked, frame_rate_30 = rate_30;
        bindings_set_defaults(0);
        bindings_set_defaults(1);
    }
};
const Snapshot defaults;

// The folder of this process's settings file, removed when the process ends.
struct SettingsFolder {
    fs::path dir = fs::temp_directory_path() / ("corvanix_frontend_" + std::to_string(::getpid()));
    std::string file;
    SettingsFolder() {
        fs::create_directories(dir);
        file = (dir / "settings.ini").string();
        setenv("VELD_SETTINGS", file.c_str(), 1);
    }
    ~SettingsFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
const SettingsFolder settings_folder;
const std::string& settings_file_path = settings_folder.file;

}  // namespace

const std::string& test_settings_file() { return settings_file_path; }

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_whole_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void SettingsTest::SetUp() {
    defaults.restore();
    std::error_code ec;
    fs::remove_all(settings_file_path, ec);
    fs::remove_all(settings_file_path + ".new", ec);
    hwr = HwRenderer{};
    hwr_set_msaa_request(1);
    renderer_kind_set(renderer_opengl);
}

void SettingsTest::TearDown() { defaults.restore(); }
