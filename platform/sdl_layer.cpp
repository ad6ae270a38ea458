#include "platform/sdl_layer.h"

#include <SDL.h>

void sdl_show_error_box(const char* title, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

bool sdl_start() { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0; }

bool sdl_start_audio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

void sdl_stop() { SDL_Quit(); }

std::string sdl_error() { return SDL_GetError(); }

int sdl_add_gamepad_mappings(const char* path) { return SDL_GameControllerAddMappingsFromFile(path); }

int sdl_cpu_count() { return SDL_GetCPUCount(); }

int sdl_system_ram_mb() { return SDL_GetSystemRAM(); }
