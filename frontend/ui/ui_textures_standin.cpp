// Stand-in until UI drawing lands: no textures are cached, so there is nothing
// to release; the calls are recorded.
#include "frontend/ui/ui_textures.h"
#include "frontend/ui/ui_textures_standin.h"

UiTexturesStandin ui_textures_standin;

void ui_release_textures(SDL_Renderer* renderer) { ui_textures_standin.released.push_back(renderer); }
