#include "frontend/sdl_layer.h"

#include <SDL.h>

void sdl_show_error_box(const char* title, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}
