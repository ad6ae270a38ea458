#include "app/command_line.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/launch_options.h"
#include "frontend/scripted_input.h"
#include "runtime/decimal.h"
#include "runtime/log.h"
#include "services/sim60.h"

void print_usage() {
    std::puts(
        "usage: corvanix [options]\n"
        "  --cue PATH         disc image .cue or .bin (default: the image in assets/image)\n"
        "  --scale N          window height 240*N (default: 1080 lines, or fullscreen / what fits)\n"
        "  --log cats         comma list: core,bios,mem,gpu,cd,spu,dma,irq,pad,mdec,host,all\n"
        "  --sim60            60 Hz simulation in any level, also at frame rate 30 (default: every level at 60)\n"
        "  --chapter N        start at chapter N (saves/chapters; Settings -> Chapter lists them)\n"
        "  --renderer R       opengl or vulkan (default: the saved setting)\n"
        "  --turbo            run as fast as possible (also: hold Tab)\n"
        "  --press LIST       scripted input: BUTTON@FRAME[+FRAMES],... (tests)\n"
        "  --screenshot LIST PREFIX  save frames FRAME,FRAME,... as PREFIX_FRAME.bmp (tests)\n"
        "keys: WASD/arrows move, J/K/L/I = Square/Cross/Circle/Triangle, Q/E = L1/R1, Z/C = L2/R2,\n"
        "      Enter = Start, Backspace = Select, Tab = fast-forward, Esc = quit");
}

namespace {

void append_screenshot_frames(const char* list) {
    const char* p = list;
    while (true) {
        const char* comma = std::strchr(p, ',');
        std::string piece(p, comma ? size_t(comma - p) : std::strlen(p));
        screenshot_frames.push_back(parse_decimal_u64(piece.c_str()));
        if (!comma) break;
        p = comma + 1;
    }
}

}  // namespace

CommandLineResult parse_command_line(int argc, char** argv, LaunchOptions& options) {
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        auto takes = [&](int count) { return i + count < argc; };
        auto is = [&](const char* name) { return std::strcmp(arg, name) == 0; };
        if (is("--help") || is("-h")) {
            print_usage();
            return CommandLineResult::exit_success;
        }
        bool needs_one = is("--cue") || is("--scale") || is("--log") || is("--chapter") || is("--renderer") ||
                         is("--press");
        if ((needs_one && !takes(1)) || (is("--screenshot") && !takes(2))) {
            if (is("--screenshot") && takes(1)) append_screenshot_frames(argv[i + 1]);
            print_usage();
            return CommandLineResult::missing_argument;
        }
        if (is("--cue")) {
            options.cue_path = argv[++i];
        } else if (is("--scale")) {
            s64 n = parse_decimal_s64(argv[++i]);
            options.scale = n < 2 ? 1 : (n > INT_MAX ? INT_MAX : int(n));
        } else if (is("--log")) {
            log_parse(argv[++i]);
        } else if (is("--sim60")) {
            sim60_forced = 1;
            sim60_update_level();
        } else if (is("--chapter")) {
            s64 n = parse_decimal_s64(argv[++i]);
            // chapter_request holds N + 999 in 32 bits: larger values are as wrong as those below 1.
            if (n < 1 || n > s64(INT32_MAX) - 999) {
                print_usage();
                return CommandLineResult::exit_failure;
            }
            chapter_request = s32(n + 999);
        } else if (is("--renderer")) {
            const char* r = argv[++i];
            renderer_override = std::strcmp(r, "vulkan") == 0 ? 1 : std::strcmp(r, "opengl") == 0 ? 0 : -1;
        } else if (is("--turbo")) {
            frontend_set_turbo(true);
        } else if (is("--press")) {
            if (!parse_press_option(argv[++i])) {
                print_usage();
                return CommandLineResult::exit_failure;
            }
        } else if (is("--screenshot")) {
            append_screenshot_frames(argv[++i]);
            screenshot_prefix = argv[++i];
        } else {
            print_usage();
            return CommandLineResult::exit_failure;
        }
    }
    return CommandLineResult::proceed;
}
