#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/log_rotation.h"
#include "app/watchdog_thread.h"
#include "app/wiring.h"
#include "devices/boot_executable.h"
#include "devices/disc_image.h"
#include "devices/machine.h"
#include "frontend/frontend.h"
#include "platform/sdl_layer.h"
#include "runtime/code_sites.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/interpreter.h"
#include "runtime/log.h"
#include "runtime/memory.h"
#include "runtime/memory_card.h"
#include "runtime/nonlocal.h"
#include "services/state_resume.h"

namespace fs = std::filesystem;

const char* const missing_disc_message =
    "The game disc was not found.\n\n"
    "Put your own copy of Dreadfall (USA) in the \"assets/image\" folder next to corvanix: its .cue and .bin "
    "files (any names), or just the .bin files.\n\n"
    "Everything else in assets (replacements, fonts) is optional.";

namespace {

constexpr u32 initial_stack = 0x801FFF00;

void enter_executable_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) fs::current_path(exe.parent_path(), ec);
}

std::string lower_extension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

std::string choose_disc_image(const std::string& folder) {
    std::vector<fs::path> cues;
    std::vector<fs::path> bins;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string ext = lower_extension(it->path());
        if (ext == ".cue") cues.push_back(it->path());
        else if (ext == ".bin") bins.push_back(it->path());
    }
    std::sort(cues.begin(), cues.end());
    std::sort(bins.begin(), bins.end());
    if (!cues.empty()) return cues.front().string();
    if (!bins.empty()) return bins.front().string();
    return {};
}

void run_game(CpuContext* ctx, u32 entry_point) {
    bool resumed = false;
    while (true) {
        try {
            if (!resumed) {
                call_mips(ctx, entry_point);
                return;
            }
            u32 address = 0;
            if (!state_resume_point(address)) fatal_error("resumed without a loaded state");
            u32 kept_ra = ctx->r[31];
            call_mips(ctx, address);
            u32 next = kept_ra;
            while (true) {
                interpret_jump(ctx, function_key(next), 0xFFFFFFFFu);
                next = ctx->r[31];
            }
        } catch (const StateLoaded&) {
            resumed = true;
        }
    }
}

int program_main(int argc, char** argv, const FunctionTable& table) {
    native_crash_filter_install();
    app_wire();
    enter_executable_folder();
    if (stderr_needs_log_file()) log_rotate_and_bind();

    LaunchOptions options;
    switch (parse_command_line(argc, argv, options)) {
        case CommandLineResult::proceed: break;
        case CommandLineResult::exit_success: return 0;
        case CommandLineResult::exit_failure: return 1;
        case CommandLineResult::missing_argument: return 1;
    }

    std::error_code ec;
    for (const char* dir : {"assets/image", "assets/replacements/textures", "assets/replacements/fmvs"})
        fs::create_directories(dir, ec);

    std::string image = options.cue_path.empty() ? choose_disc_image("assets/image") : options.cue_path;
    if (image.empty()) {
        std::fprintf(stderr, "%s\n", missing_disc_message);
        if (!std::getenv("VELD_NO_DIALOGS")) sdl_show_error_box("Corvanix", missing_disc_message);
        return 1;
    }

    cpu_context_reset_and_publish();
    CpuContext* ctx = &cpu;
    disc_image_open(image);
    fs::create_directories("saves");  // a failure ends the process with the filesystem error
    card_load(0, "saves/card1.mcr");
    card_load(1, "saves/card2.mcr");
    if (!frontend_start("Corvanix", options.scale)) fatal_error("could not initialise the window/audio");
    watchdog_start();

    machine_reset(ctx);
    function_map_build(table.entries, table.header.count);

    BootExecutable exe = boot_executable_install(boot_file_from_disc(table), table);
    code_sites_remap(*table.sites);
    ctx->r[28] = exe.gp;
    ctx->r[29] = initial_stack;
    ctx->r[30] = initial_stack;
    ctx->r[31] = 0;

    schedule_event(ctx, slot_scanline, scanline_cycles);
    try {
        run_game(ctx, exe.entry_point);
    } catch (const QuitRequested&) {
        std::fflush(nullptr);
        return 0;
    }

    log_line(log_core, "game returned from its entry point");
    card_write_image(0);
    card_write_image(1);
    frontend_shutdown();
    return 0;
}
