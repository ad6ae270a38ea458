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

// The program's defaults, bindings included.
void settings_restore_defaults() {
    settings = settings_defaults();
    settings_applied = SettingsApplied{};
    bindings_set_defaults(0);
    bindings_set_defaults(1);
}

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
    settings_restore_defaults();
    std::error_code ec;
    fs::remove_all(settings_file_path, ec);
    fs::remove_all(settings_file_path + ".new", ec);
    hwr = HwRenderer{};
    hwr_set_msaa_request(1);
    renderer_kind_set(renderer_opengl);
}

void SettingsTest::TearDown() { settings_restore_defaults(); }
