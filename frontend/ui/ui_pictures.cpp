#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "frontend/ui/ui_pictures.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "frontend/ui/ui_picture_table.h"
#include "platform/sdl_render.h"

namespace {

constexpr long max_pixels = 4096;

struct PictureState {
    std::map<std::string, UiPicture> decoded;
    std::map<std::tuple<long, std::string, SDL_Renderer*>, SDL_Texture*> textures;
};
PictureState& state() {
    static PictureState s;
    return s;
}

SDL_Texture* resized_texture(SDL_Renderer* renderer, const UiPicture& picture, long n) {
    std::vector<u8> pixels(size_t(n) * size_t(n) * 4, 0);
    if (!stbir_resize_uint8_srgb(picture.rgba.data(), picture.width, picture.height, 0, pixels.data(), int(n), int(n),
                                 0, 4, 3, 0))
        return nullptr;
    return sdl_texture_from_rgba(renderer, pixels.data(), int(n), int(n));
}

}  // namespace

const UiPicture* ui_picture_pixels(const char* name) {
    auto [it, fresh] = state().decoded.try_emplace(name);
    UiPicture& picture = it->second;
    if (fresh) {
        for (int i = 0; i < ui_picture_count; i++) {
            const UiPictureRow& row = ui_picture_table[i];
            if (std::strcmp(row.name, name) != 0) continue;
            int w = 0, h = 0, channels = 0;
            u8* rgba = stbi_load_from_memory(row.png, row.size, &w, &h, &channels, 4);
            if (rgba && w > 0 && h > 0) {
                picture.width = w;
                picture.height = h;
                picture.rgba.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
            }
            stbi_image_free(rgba);
        }
    }
    return picture.rgba.empty() ? nullptr : &picture;
}

bool ui_picture_exists(const char* name) { return ui_picture_pixels(name) != nullptr; }

bool ui_draw_picture(SDL_Renderer* renderer, const char* name, float x, float y, float size) {
    const UiPicture* picture = ui_picture_pixels(name);
    if (!picture) return false;
    float sx, sy;
    sdl_render_scale(renderer, sx, sy);
    const float edge = size * sy;
    if (!std::isfinite(edge) || edge >= float(max_pixels) + 0.5f) return false;
    const long n = std::max(1l, std::lround(edge));
    SDL_Texture*& texture = state().textures[{n, name, renderer}];
    if (!texture) texture = resized_texture(renderer, *picture, n);
    if (!texture) return false;
    sdl_texture_set_alpha_mod(texture, sdl_render_draw_color(renderer).a);
    sdl_render_set_scale(renderer, 1, 1);
    sdl_render_texture(renderer, texture, nullptr, {std::round(x * sx), std::round(y * sy), float(n), float(n)});
    sdl_render_set_scale(renderer, sx, sy);
    return true;
}

void ui_pictures_release(SDL_Renderer* renderer) {
    std::erase_if(state().textures, [&](const auto& entry) {
        if (std::get<2>(entry.first) != renderer) return false;
        if (entry.second) sdl_texture_destroy(entry.second);
        return true;
    });
}

int ui_picture_texture_count(SDL_Renderer* renderer) {
    int n = 0;
    for (const auto& [key, texture] : state().textures) n += std::get<2>(key) == renderer && texture;
    return n;
}
