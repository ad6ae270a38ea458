// What the stand-in UI texture cache was asked to release, for tests.
#pragma once
#include <vector>

struct SDL_Renderer;

struct UiTexturesStandin {
    std::vector<SDL_Renderer*> released;  // every ui_release_textures, oldest first
};
extern UiTexturesStandin ui_textures_standin;
