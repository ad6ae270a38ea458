// The UI overlay: a 32-bit surface of the window's 4:3 size (480 to 2,160
// lines) with SDL's software renderer drawing into it in 640 x 480 units.
#pragma once
#include <functional>
#include <vector>

#include "runtime/types.h"

struct SDL_Surface;
struct SDL_Renderer;

// The surface is kept in bands of rows, so that a frame whose UI covers a
// little of it clears and uploads only the bands that hold something.
constexpr int overlay_band_rows = 64;

struct OverlaySurface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    std::vector<u8> drawn;  // per band: something was drawn there by the last flush
};
extern OverlaySurface overlay_surface;

struct OverlaySize {
    int width, height;
};
// The surface's size for a window of width x height pixels.
OverlaySize overlay_surface_size(int window_width, int window_height);

// The overlay's renderer, cleared to transparent, for the window the
// presentation draws into; the surface is made anew (and `recreated` set)
// when the window's size asks for another size. Null when there is no window
// or the surface cannot be made.
SDL_Renderer* overlay_surface_begin(bool& recreated);
// Carries out what the renderer was asked to draw, and notes the bands that
// hold something.
void overlay_surface_flush();
// The surface's pixels (ARGB8888 words, bytes B, G, R, A) and its pitch in bytes.
const u8* overlay_surface_pixels(int& pitch);
// Brings a texture or image that holds the surface's earlier bands up to
// date: `held` tells per band whether it holds something from before; the
// bands drawn now or held before are handed to `upload` as runs of rows
// [y0, y1), neighbouring bands in one run, and `held` becomes what was drawn.
void overlay_surface_changed_rows(std::vector<u8>& held, const std::function<void(int y0, int y1)>& upload);
// Releases the renderer (with the UI's textures made for it) and the surface.
void overlay_surface_free();
// Called with the renderer just before it is destroyed, so that textures made
// for it go with it (app/ puts the UI's release here).
extern void (*overlay_renderer_closing)(SDL_Renderer* renderer);
