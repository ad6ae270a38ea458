// settings.ini: whatever the file holds, the settings read from it must come
// back unchanged from the file the program writes, and that file must be
// written again byte for byte.
#include <cstdlib>
#include <cstring>

#include "frontend/input/bindings.h"
#include "frontend/settings_file.h"
#include "runtime/settings.h"
#include "tests/fuzz/support/harness.h"

namespace {

// Every setting settings.ini holds.
struct SettingValues {
    Settings values;
    Binding bindings[binding_set_count][input_action_count][bindings_per_action];
    bool operator==(const SettingValues&) const = default;
};

SettingValues current() {
    SettingValues v{settings, {}};
    std::memcpy(v.bindings, binding_sets, sizeof binding_sets);
    return v;
}

void put(const SettingValues& v) {
    settings = v.values;
    std::memcpy(binding_sets, v.bindings, sizeof binding_sets);
}

const SettingValues& defaults() {
    static const SettingValues d = current();
    return d;
}

const std::string& path() {
    static const std::string p = [] {
        defaults();
        std::string file = fuzz_temp_dir() + "/settings.ini";
        setenv("VELD_SETTINGS", file.c_str(), 1);
        FUZZ_CHECK(settings_path() == file, "settings path %s", settings_path().c_str());
        return file;
    }();
    return p;
}

std::vector<u8> text_seed(const char* text) { return std::vector<u8>(text, text + std::strlen(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& file = path();
    fuzz_write_file(file, data, size);
    put(defaults());
    FUZZ_CHECK(settings_read(), "settings.ini could not be read");
    const SettingValues first = current();
    settings_write();
    const std::vector<u8> written = fuzz_read_file(file);

    put(defaults());
    FUZZ_CHECK(settings_read(), "the written settings.ini could not be read");
    FUZZ_CHECK(current() == first, "the settings changed on their way through the written file");
    settings_write();
    FUZZ_CHECK(fuzz_read_file(file) == written, "writing the same settings twice gave two files");
    put(defaults());
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    path();
    put(defaults());
    settings_write();
    std::vector<FuzzSeed> seeds = {{"defaults", fuzz_read_file(path())}};
    seeds.push_back({"changed", text_seed("gfx scale=0 aspect=3 crt=1 filter=1 fps=120\r\n"
                                          "drawdist 250\nmenuzoom 5\naa -1\nmsaa 6\nprompts 9\n"
                                          "renderer vulkan\ncontrols keyboard\n"
                                          "bind kbm jump=k44,m3,k5\nbind pad up=a1-,b11\nbind pad aim=\n"
                                          "bind kbm bomb\n  fullscreen   0  \n")});
    seeds.push_back({"odd_lines", text_seed("gfx scale=99999999999 aspect=-1 crt=0 filter=0\n"
                                            "soundfilter 2147483648\nbind kbm nothing=k1\n"
                                            "bind pad fireup=a9+,k0,m6,s7,w,x\n# comment\n\n\r")});
    put(defaults());
    return seeds;
}
