// What the stand-in presentation records, for tests to inspect and drive.
#pragma once
#include <vector>

#include "runtime/types.h"

struct SDL_Window;

struct PresentStandin {
    bool refuse_opengl = false;       // make an OpenGL present_init fail
    bool vulkan_starts = false;       // let a Vulkan present_init succeed (nothing is drawn)
    std::vector<s32> init_kinds;      // the renderer kind of every present_init
    SDL_Window* window = nullptr;
    void* gl_context = nullptr;
    bool vsync_requested = false;
    int shutdowns = 0;
};
extern PresentStandin present_standin;
