#include "frontend/ui/ui_textures.h"

#include "frontend/ui/ui_pictures.h"
#include "frontend/ui/ui_text.h"

void ui_release_textures(SDL_Renderer* renderer) {
    ui_font_release(renderer);
    ui_pictures_release(renderer);
}
