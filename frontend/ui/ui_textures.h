// The UI's cached picture and text textures, made per SDL renderer.
#pragma once

struct SDL_Renderer;

// Forgets every atlas and destroys every picture texture made for the
// renderer; called before that renderer is destroyed, so that a new renderer
// at the same address starts afresh.
void ui_release_textures(SDL_Renderer* renderer);
