// The program's one thin layer over SDL2: everything else calls these, never SDL.
#pragma once

// Shows a modal error box and waits until it is closed. Works before SDL is started.
void sdl_show_error_box(const char* title, const char* text);
