#include "platform/sdl_surface.h"

#include <SDL.h>

SDL_Surface* sdl_surface_create_argb(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

void sdl_surface_free(SDL_Surface* surface) { SDL_FreeSurface(surface); }

const void* sdl_surface_pixels(const SDL_Surface* surface, int& pitch) {
    pitch = surface->pitch;
    return surface->pixels;
}

void sdl_surface_clear_rows(SDL_Surface* surface, int y, int rows) {
    SDL_Rect r{0, y, surface->w, rows};
    SDL_FillRect(surface, &r, 0);
}

SDL_Renderer* sdl_surface_renderer(SDL_Surface* surface) { return SDL_CreateSoftwareRenderer(surface); }

void sdl_renderer_destroy(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }

void sdl_renderer_reset(SDL_Renderer* renderer, float scale) {
    SDL_RenderSetScale(renderer, scale, scale);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void sdl_renderer_present(SDL_Renderer* renderer) { SDL_RenderPresent(renderer); }
