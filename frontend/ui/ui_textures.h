// The UI's cached picture and text textures, made per SDL renderer.
#pragma once

struct SDL_Renderer;

// Destroys and forgets every cached texture made for the renderer; called
// before that renderer is destroyed.
void ui_release_textures(SDL_Renderer* renderer);
