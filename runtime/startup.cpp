#include "runtime/startup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "devices/disc_image.h"
#include "devices/machine.h"
#include "frontend/frontend.h"
#include "frontend/sdl_layer.h"
#include "runtime/command_line.h"
#include "runtime/crash_report.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/interpreter.h"
#include "runtime/log.h"
#include "runtime/log_rotation.h"
#include "runtime/memory.h"
#include "runtime/memory_card.h"
#include "runtime/nonlocal.h"
#include "runtime/watchdog.h"
#include "services/state_resume.h"

namespace fs = std::filesystem;

u32 executable_digest = 0;

const char* const missing_disc_message =
    "The game disc was not found.\n\n"
    "Put your own copy of Dreadfall (USA) in the \"assets/image\" folder next to corvanix: its .cue and .bin "
    "files (any names), or just the .bin files.\n\n"
    "Everything else in assets (replacements, fonts) is optional.";

namespace {

constexpr const char* boot_file = "cdrom:\\KZRT_417.26;1";
constexpr u32 initial_stack = 0x801FFF00;
constexpr u32 exe_header_size = 0x800;

u32 read_le32(const std::vector<u8>& b, size_t off) {
    return u32(b[off]) | u32(b[off + 1]) << 8 | u32(b[off + 2]) << 16 | u32(b[off + 3]) << 24;
}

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

// Reads the boot file, but only as far as the checks and the copy need: the
// header and the table's text size, never a size taken unchecked from the disc.
// A sector that cannot be read means the image is cut short or damaged; the
// game must not start on the zeros it would leave.
std::vector<u8> read_boot_file(u32 lba, u32 size, u32 text_size) {
    u32 wanted = u32(std::min<u64>(size, u64(exe_header_size) + text_size));
    u32 sectors = (wanted + 2047) / 2048;
    std::vector<u8> data(size_t(sectors) * 2048, 0);
    for (u32 k = 0; k < sectors; k++) {
        if (read_disc_sector(lba + k, data.data() + size_t(k) * 2048)) continue;
        const DiscTrack* track = disc_track_at(lba + k);
        fatal_error("The disc image is truncated or damaged: sector %u of KZRT_417.26 cannot be read from %s", lba + k,
                    track ? track->path.c_str() : "any track file");
    }
    data.resize(wanted);
    return data;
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

BootCheck check_boot_executable(const std::vector<u8>& file, const FunctionTable& table, u32& digest) {
    digest = 0;
    if (file.size() < exe_header_size || std::memcmp(file.data(), "PS-X EXE", 8) != 0) return BootCheck::not_exe;
    u32 pc = read_le32(file, 0x10);
    u32 text_addr = read_le32(file, 0x18);
    u32 text_size = read_le32(file, 0x1C);
    if (text_addr != table.header.load_address || text_size != table.header.text_size) return BootCheck::mismatch;
    if (file.size() < u64(exe_header_size) + text_size) return BootCheck::mismatch;
    digest = fnv1a32(file.data() + exe_header_size, text_size);
    if (table.header.text_digest != 0) return digest == table.header.text_digest ? BootCheck::ok : BootCheck::mismatch;
    return pc == table.entry_point ? BootCheck::ok : BootCheck::mismatch;
}

int program_main(int argc, char** argv, const FunctionTable& table) {
    native_crash_filter_install();
    enter_executable_folder();
    if (stderr_needs_log_file()) log_rotate_and_bind();

    LaunchOptions options;
    switch (parse_command_line(argc, argv, options)) {
        case CommandLineResult::proceed: break;
        case CommandLineResult::exit_success: return 0;
        case CommandLineResult::exit_failure: return 1;
        case CommandLineResult::missing_argument: std::exit(1);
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

    u32 lba = 0;
    u32 size = 0;
    if (!find_disc_file(boot_file, lba, size))
        fatal_error("KZRT_417.26 not found on the disc: is this Dreadfall (USA)?");
    std::vector<u8> exe = read_boot_file(lba, size, table.header.text_size);
    switch (check_boot_executable(exe, table, executable_digest)) {
        case BootCheck::ok: break;
        case BootCheck::not_exe: fatal_error("KZRT_417.26 is not a PS-X EXE");
        case BootCheck::mismatch: fatal_error("this disc's executable does not match the one the code was recompiled from");
    }
    if (table.header.text_digest == 0)
        log_line(log_core, "executable digest %08X (the function table's digest is not pinned)", executable_digest);

    u32 text_addr = read_le32(exe, 0x18);
    std::memcpy(ram + (text_addr & ram_mask), exe.data() + exe_header_size,
                std::min<u32>(table.header.text_size, ram_size - (text_addr & ram_mask)));
    ctx->r[28] = read_le32(exe, 0x14);
    ctx->r[29] = initial_stack;
    ctx->r[30] = initial_stack;
    ctx->r[31] = 0;
    u32 entry_point = read_le32(exe, 0x10);
    exe = {};

    schedule_event(ctx, slot_scanline, scanline_cycles);
    run_game(ctx, entry_point);

    log_line(log_core, "game returned from its entry point");
    card_write_image(0);
    card_write_image(1);
    frontend_shutdown();
    return 0;
}
