// What the stand-in frame tail records, for tests to inspect and drive.
#pragma once
#include <vector>

#include "frontend/frontend.h"

struct FrontendStandin {
    std::vector<GpuDisplayInfo> frames;  // every picture handed to frontend_end_frame
    bool quit = false;
};
extern FrontendStandin frontend_standin;
