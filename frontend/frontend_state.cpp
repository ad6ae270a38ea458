#include "frontend/frontend_state.h"

SDL_Window* window = nullptr;
SdlAudioStream* audio_stream = nullptr;
u8 graphics_started = 0;
u8 opengl_window_crashed = 0;
float refresh_hz = 60.0f;
u8 vsync_pacing = 0;
u8 vsync_on = 0;
s64 pacing_target_ns = 0;
u8 turbo = 0;
