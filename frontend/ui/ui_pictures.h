// The embedded pictures of prompts and keys by name, decoded once and drawn
// into any SDL renderer at the exact pixel size they take there.
#pragma once
#include <vector>

#include "runtime/types.h"

struct SDL_Renderer;

struct UiPicture {
    int width = 0;
    int height = 0;
    std::vector<u8> rgba;  // R, G, B, A a pixel, rows top to bottom; empty when the name has no picture
};

// The decoded picture of the name, or null when there is none (remembered).
const UiPicture* ui_picture_pixels(const char* name);
bool ui_picture_exists(const char* name);
// Draws the picture as a size x size square (logical units) with its top left
// at (x, y), its alpha multiplied by the draw colour's; false when the picture
// is missing or cannot be uploaded, or when the size is not finite or passes
// 4,096 pixels.
bool ui_draw_picture(SDL_Renderer* renderer, const char* name, float x, float y, float size);

// Destroys and forgets the picture textures made for the renderer.
void ui_pictures_release(SDL_Renderer* renderer);
// How many picture textures are kept for the renderer.
int ui_picture_texture_count(SDL_Renderer* renderer);
