// The command line: arguments are the input's pieces between zero bytes.
#include <climits>
#include <cstring>

#include "app/command_line.h"
#include "frontend/frontend.h"
#include "frontend/launch_options.h"
#include "frontend/scripted_input.h"
#include "runtime/cpu_context.h"
#include "runtime/log.h"
#include "services/sim60.h"
#include "tests/fuzz/support/harness.h"

namespace {

// Puts back everything the options change.
void restore_defaults() {
    log_mask = 0;
    sim60_forced = 0;
    sim60_update_level();
    renderer_override = -1;
    chapter_request = -1;
    screenshot_frames.clear();
    screenshot_prefix.clear();
    press_entries.clear();
    frontend_set_turbo(false);
}

std::vector<u8> joined(std::initializer_list<const char*> args) {
    std::vector<u8> bytes;
    for (const char* a : args) {
        if (!bytes.empty()) bytes.push_back(0);
        bytes.insert(bytes.end(), a, a + std::strlen(a));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> pieces{"corvanix"};
    std::string piece;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += char(data[i]);
        }
    }
    if (size) pieces.push_back(piece);
    std::vector<char*> argv;
    for (std::string& p : pieces) argv.push_back(p.data());
    argv.push_back(nullptr);

    LaunchOptions options;
    const CommandLineResult result = parse_command_line(int(pieces.size()), argv.data(), options);
    if (result == CommandLineResult::proceed) {
        FUZZ_CHECK(options.scale >= 0, "scale %d", options.scale);
        FUZZ_CHECK(chapter_request == -1 || chapter_request >= 1000, "chapter request %d", chapter_request);
        FUZZ_CHECK(renderer_override >= -1 && renderer_override <= 1, "renderer %d", renderer_override);
        FUZZ_CHECK(cycle_factor == (sim60_forced ? 1u : 8u), "cycle factor %u", cycle_factor);
    }
    restore_defaults();
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"help", joined({"--help"})},
        {"everything", joined({"--cue", "assets/image/disc.cue", "--scale", "3", "--log", "core,gpu,cd", "--sim60",
                               "--chapter", "4", "--renderer", "vulkan", "--turbo", "--press", "CROSS@100+2,START@7",
                               "--screenshot", "60,120", "shot"})},
        {"bad_values", joined({"--scale", "-9", "--chapter", "0", "--renderer", "metal"})},
        {"huge_values", joined({"--scale", "99999999999999999999", "--chapter", "2147482649"})},
        {"missing_argument", joined({"--screenshot", "1,2"})},
        {"unknown", joined({"--log", "all", "-x"})},
    };
}
