// The front end's own state: the window, the audio stream, the presentation's
// pacing choice and the turbo switch, one instance each for the process.
#pragma once
#include "runtime/types.h"

struct SDL_Window;
struct SdlAudioStream;

extern SDL_Window* window;             // null until a window with a renderer is up
extern SdlAudioStream* audio_stream;   // null when no audio device opened
extern u8 graphics_started;            // 1 when a window with working presentation exists
extern u8 opengl_window_crashed;       // the driver crashed while an OpenGL window was made
extern float refresh_hz;               // refresh rate of the window's display
extern u8 vsync_pacing;                // the display's vertical sync paces the frames
extern u8 vsync_on;                    // the vertical sync presentation really has
extern s64 pacing_target_ns;           // clock time at which the current emulated frame is due
extern u8 turbo;                       // fast-forward asked for on the command line
