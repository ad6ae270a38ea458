// UI text and pictures on the overlay's kind of renderer (SDL's software
// renderer over a 1,440 x 1,080 ARGB surface, 640 x 480 units at scale 2.25),
// with the atlas and the picture texture made before the timing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "frontend/ui/ui_pictures.h"
#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"

namespace {

struct Overlay {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1440, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Overlay() {
        SDL_RenderSetScale(renderer, 2.25f, 2.25f);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 230);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~Overlay() {
        ui_release_textures(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void BM_UiDrawText40(benchmark::State& state) {
    Overlay o;
    const char* line = "Press F12 to keep a picture of the frame";  // 40 characters
    ui_draw_text(o.renderer, 20, 400, line, 18);
    for (auto _ : state) ui_draw_text(o.renderer, 20, 400, line, 18);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiDrawText40);

void BM_UiDrawPicture(benchmark::State& state) {
    Overlay o;
    ui_draw_picture(o.renderer, "playstation_button_color_cross", 300, 300, 32);
    for (auto _ : state) benchmark::DoNotOptimize(ui_draw_picture(o.renderer, "playstation_button_color_cross", 300, 300, 32));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiDrawPicture);

}  // namespace
