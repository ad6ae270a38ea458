#include "platform/sdl_render.h"

#include <SDL.h>

void sdl_render_scale(SDL_Renderer* renderer, float& sx, float& sy) {
    sx = sy = 1.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (!(sx > 0.0f) || !(sy > 0.0f)) sx = sy = 1.0f;
}

void sdl_render_set_scale(SDL_Renderer* renderer, float sx, float sy) { SDL_RenderSetScale(renderer, sx, sy); }

SdlColor sdl_render_draw_color(SDL_Renderer* renderer) {
    SdlColor c{};
    SDL_GetRenderDrawColor(renderer, &c.r, &c.g, &c.b, &c.a);
    return c;
}

void sdl_render_set_blend(SDL_Renderer* renderer, bool blend) {
    SDL_SetRenderDrawBlendMode(renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

void sdl_render_clear(SDL_Renderer* renderer) { SDL_RenderClear(renderer); }

void sdl_render_set_draw_color(SDL_Renderer* renderer, SdlColor c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

namespace {

SDL_Texture* texture_from(SDL_Renderer* renderer, Uint32 format, const void* pixels, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, pixels, width * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

}  // namespace

SDL_Texture* sdl_texture_from_argb(SDL_Renderer* renderer, const u32* argb, int width, int height) {
    return texture_from(renderer, SDL_PIXELFORMAT_ARGB8888, argb, width, height);
}

SDL_Texture* sdl_texture_from_rgba(SDL_Renderer* renderer, const u8* rgba, int width, int height) {
    return texture_from(renderer, SDL_PIXELFORMAT_ABGR8888, rgba, width, height);
}

void sdl_texture_destroy(SDL_Texture* texture) { SDL_DestroyTexture(texture); }
void sdl_texture_set_color_mod(SDL_Texture* texture, u8 r, u8 g, u8 b) { SDL_SetTextureColorMod(texture, r, g, b); }
void sdl_texture_set_alpha_mod(SDL_Texture* texture, u8 a) { SDL_SetTextureAlphaMod(texture, a); }

void sdl_render_texture(SDL_Renderer* renderer, SDL_Texture* texture, const SdlRectI* source, const SdlRectF& dest) {
    SDL_Rect src{};
    if (source) src = {source->x, source->y, source->w, source->h};
    const SDL_FRect dst{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderCopyF(renderer, texture, source ? &src : nullptr, &dst);
}

void sdl_render_rect(SDL_Renderer* renderer, const SdlRectF& rect) {
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderDrawRectF(renderer, &r);
}

void sdl_render_fill_rect(SDL_Renderer* renderer, const SdlRectF& rect) {
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer, &r);
}

bool sdl_load_file(const char* path, std::vector<u8>& out) {
    size_t size = 0;
    void* data = SDL_LoadFile(path, &size);
    if (!data) return false;
    const u8* bytes = static_cast<const u8*>(data);
    out.assign(bytes, bytes + size);
    SDL_free(data);
    return true;
}
