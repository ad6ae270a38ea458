// Prompts over the button symbols the game drew in the last frame, and the
// timed notice, in the 640 x 480 UI overlay.
#pragma once
#include <vector>

#include "devices/gpu_pass_marks.h"

// Draws the prompts over `boxes` and the notice while it shows; the overlay
// is begun only when there is something to draw.
void prompt_overlay_draw(const std::vector<ButtonIconBox>& boxes);
