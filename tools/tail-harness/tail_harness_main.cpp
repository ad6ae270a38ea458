// tail-harness [--frames N] [--24bit] [--tone HZ]: opens the front end as the
// program does (window, settings.ini, audio) and runs the frame tail over
// colour bars with a sine tone, until the window is closed (or N frames).
// Tab fast-forwards; F12 asks for a screenshot; START+SELECT held opens the
// settings screen. Exit status: 0, or 1 when the front end cannot start.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/tail_harness.h"

int main(int argc, char** argv) {
    TailHarnessOptions options;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) options.frames = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--24bit") == 0) options.colour24 = true;
        else if (std::strcmp(argv[i], "--tone") == 0 && i + 1 < argc) options.tone_hz = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--24bit] [--tone HZ]\n", argv[0]);
            return 1;
        }
    }
    if (!frontend_start("Corvanix", 0)) {
        std::fprintf(stderr, "could not initialise the window/audio\n");
        return 1;
    }
    u64 frames = tail_harness_run(options);
    std::printf("%llu frames, %llu images presented\n", (unsigned long long)frames,
                (unsigned long long)presented_image_count());
    frontend_shutdown();
    return 0;
}
