// One-line labels in the window's bottom corners (slot 0 the frame-rate
// counter at the left, slot 1 the version label at the right), drawn in
// software and handed to the presentation as pictures.
#pragma once
#include <string>

#include "runtime/types.h"

struct SDL_Surface;
struct SDL_Renderer;

struct CornerLabel {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;  // of the surface
    std::string text;           // last drawn into it
    int window_height = 0;      // the surface was made for
    u64 redraws = 0;            // times the text was drawn into the surface
};
extern CornerLabel corner_labels[2];

// Draws the label, sized for up to `max_chars` characters at the window's
// height; the text is drawn again only when it changed.
void overlay_corner_label(int slot, const std::string& text, int max_chars, bool right);
