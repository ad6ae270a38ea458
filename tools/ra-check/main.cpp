// Loads the game's executable as start-up does and shows what start-up makes
// of the chosen return addresses and frames of the natives:
//
//   ra-check --cue IMAGE     the boot executable of a disc image (.cue or .bin)
//   ra-check --exe FILE      a PS-X EXE file
//
// One line per routine that makes calls or has a frame: the calls found in its
// code on the disc, the chosen return addresses remapped to them and kept, the
// named ones the disc contradicts, and what became of its frame; then the
// totals. Exit status 0 when nothing is contradicted, 1 when something is, 2
// for bad arguments. An executable that is not the one the natives were made
// from ends with a fatal report, as at start-up.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/boot_executable.h"
#include "devices/disc_image.h"
#include "runtime/code_sites.h"

namespace {

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "ra-check: %s\nusage: ra-check --cue IMAGE | --exe FILE\n", problem);
    std::exit(2);
}

const char* frame_text(FrameOutcome f) {
    switch (f) {
        case FrameOutcome::none: return "-";
        case FrameOutcome::taken: return "taken";
        case FrameOutcome::kept: return "kept";
        case FrameOutcome::matches: return "matches";
        case FrameOutcome::differs: return "DIFFERS";
        case FrameOutcome::unchecked: return "unchecked";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    setenv("VELD_NO_DIALOGS", "1", 0);  // a fatal report prints, never waits on a box
    if (argc != 3) usage("one of --cue IMAGE or --exe FILE");
    std::string option = argv[1];
    std::vector<u8> file;
    if (option == "--cue") {
        disc_image_open(argv[2]);
        file = boot_file_from_disc(game_functions);
    } else if (option == "--exe") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) usage((std::string("cannot read ") + argv[2]).c_str());
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        usage(("unknown option " + option).c_str());
    }
    boot_executable_install(file, game_functions);
    std::vector<SiteReport> reports = code_sites_remap(*game_functions.sites);

    std::printf("%-8s  %-36s %5s %8s %5s %10s  %s\n", "entry", "routine", "found", "remapped", "kept", "mismatched",
                "frame");
    SiteReport total;
    u32 taken = 0, frames_kept = 0, differing = 0;
    for (const SiteReport& r : reports) {
        std::printf("%08X  %-36s %5u %8u %5u %10u  %s\n", r.entry, r.name, r.found, r.remapped, r.kept, r.mismatched,
                    frame_text(r.frame));
        total.found += r.found;
        total.remapped += r.remapped;
        total.kept += r.kept;
        total.mismatched += r.mismatched;
        taken += r.frame == FrameOutcome::taken;
        frames_kept += r.frame == FrameOutcome::kept;
        differing += r.frame == FrameOutcome::differs;
    }
    std::printf(
        "%zu routines: %u calls found, %u chosen return addresses remapped, %u kept, %u named ones contradicted; "
        "%u chosen frames taken, %u kept, %u named frames contradicted\n",
        reports.size(), total.found, total.remapped, total.kept, total.mismatched, taken, frames_kept, differing);
    return total.mismatched == 0 && differing == 0 ? 0 : 1;
}
