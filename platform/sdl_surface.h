// 32-bit surfaces and SDL's software renderer drawing into them, through the
// SDL2 layer (the UI overlay is drawn this way).
#pragma once

struct SDL_Surface;
struct SDL_Renderer;

// An ARGB8888 surface (bytes B, G, R, A in memory); null when it cannot be made.
SDL_Surface* sdl_surface_create_argb(int width, int height);
void sdl_surface_free(SDL_Surface* surface);
// The surface's first row and the distance between rows in bytes.
const void* sdl_surface_pixels(const SDL_Surface* surface, int& pitch);
// Sets `rows` rows from row y on to transparent black.
void sdl_surface_clear_rows(SDL_Surface* surface, int y, int rows);

// A software renderer that draws into the surface; null when it cannot be made.
SDL_Renderer* sdl_surface_renderer(SDL_Surface* surface);
void sdl_renderer_destroy(SDL_Renderer* renderer);
// Sets the render scale on both axes, the draw colour to transparent black
// and blending off.
void sdl_renderer_reset(SDL_Renderer* renderer, float scale);
// Carries out what was drawn.
void sdl_renderer_present(SDL_Renderer* renderer);
