// Drawing with any SDL renderer through the SDL2 layer: render scale, draw
// colour, textures made from pixels and drawn at float rectangles, outlines,
// and whole files read through SDL.
#pragma once
#include <vector>

#include "runtime/types.h"

struct SDL_Renderer;
struct SDL_Texture;

struct SdlColor {
    u8 r = 0, g = 0, b = 0, a = 0;
    bool operator==(const SdlColor&) const = default;
};

// The renderer's render scale; 1 x 1 when it cannot be read.
void sdl_render_scale(SDL_Renderer* renderer, float& sx, float& sy);
void sdl_render_set_scale(SDL_Renderer* renderer, float sx, float sy);
SdlColor sdl_render_draw_color(SDL_Renderer* renderer);
// Drawing blends by alpha when `blend`, else replaces the pixels.
void sdl_render_set_blend(SDL_Renderer* renderer, bool blend);
// Fills the whole target with the draw colour.
void sdl_render_clear(SDL_Renderer* renderer);
void sdl_render_set_draw_color(SDL_Renderer* renderer, SdlColor color);

// A static texture of 32-bit pixels that blends by its alpha and scales by the
// nearest pixel; null when it cannot be made. `argb` words are 0xAARRGGBB;
// `rgba` bytes are R, G, B, A in memory.
SDL_Texture* sdl_texture_from_argb(SDL_Renderer* renderer, const u32* argb, int width, int height);
SDL_Texture* sdl_texture_from_rgba(SDL_Renderer* renderer, const u8* rgba, int width, int height);
void sdl_texture_destroy(SDL_Texture* texture);
// Colour and alpha by which the texture's pixels are multiplied when drawn.
void sdl_texture_set_color_mod(SDL_Texture* texture, u8 r, u8 g, u8 b);
void sdl_texture_set_alpha_mod(SDL_Texture* texture, u8 a);

struct SdlRectF {
    float x = 0, y = 0, w = 0, h = 0;
};
struct SdlRectI {
    int x = 0, y = 0, w = 0, h = 0;
};
// Draws the source rectangle of the texture (the whole texture when `source`
// is null) into the destination, in the renderer's units.
void sdl_render_texture(SDL_Renderer* renderer, SDL_Texture* texture, const SdlRectI* source, const SdlRectF& dest);
// The outline of a rectangle in the draw colour.
void sdl_render_rect(SDL_Renderer* renderer, const SdlRectF& rect);
void sdl_render_fill_rect(SDL_Renderer* renderer, const SdlRectF& rect);

// The whole file; false when SDL cannot read it.
bool sdl_load_file(const char* path, std::vector<u8>& out);
