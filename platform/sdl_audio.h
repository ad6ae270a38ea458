// The audio device through the SDL2 layer: a stream of signed 16-bit stereo
// frames that the device's own thread plays, at a rate that can be nudged.
#pragma once
#include <cstddef>

#include "runtime/types.h"

struct SdlAudioStream;

// Opens the default playback device at `rate` Hz, paused; null when there is no
// device (sdl_error() says why).
SdlAudioStream* sdl_audio_open(int rate);
void sdl_audio_close(SdlAudioStream* stream);
void sdl_audio_pause(SdlAudioStream* stream);
void sdl_audio_resume(SdlAudioStream* stream);
void sdl_audio_put(SdlAudioStream* stream, const s16* frames, size_t count);
// Bytes queued and not yet played (4 bytes a frame).
size_t sdl_audio_queued_bytes(SdlAudioStream* stream);
void sdl_audio_clear(SdlAudioStream* stream);
// Input frames played per output frame: above 1 drains the queue faster.
void sdl_audio_set_ratio(SdlAudioStream* stream, double ratio);
// The device plays silence, at the start and whenever the queue ran dry or was
// cleared, until this many frames are queued.
void sdl_audio_set_start_level(SdlAudioStream* stream, size_t frames);
