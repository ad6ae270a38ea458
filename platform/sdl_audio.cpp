#include "platform/sdl_audio.h"

#include <SDL.h>

#include "platform/audio_queue.h"

struct SdlAudioStream {
    SDL_AudioDeviceID device = 0;
    AudioQueue queue;
    double ratio = 1.0;
};

namespace {

// Runs on SDL's audio thread with the device locked.
void fill_device(void* user, Uint8* bytes, int length) {
    auto* s = static_cast<SdlAudioStream*>(user);
    audio_queue_pull(s->queue, reinterpret_cast<s16*>(bytes), size_t(length) / 4, s->ratio);
}

struct DeviceLock {
    SDL_AudioDeviceID device;
    explicit DeviceLock(SDL_AudioDeviceID d) : device(d) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device); }
};

}  // namespace

SdlAudioStream* sdl_audio_open(int rate) {
    auto* s = new SdlAudioStream;
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill_device;
    want.userdata = s;
    // No format changes allowed: SDL converts to whatever the device needs.
    s->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s->device == 0) {
        delete s;
        return nullptr;
    }
    return s;
}

void sdl_audio_close(SdlAudioStream* stream) {
    if (!stream) return;
    SDL_CloseAudioDevice(stream->device);
    delete stream;
}

void sdl_audio_pause(SdlAudioStream* stream) { SDL_PauseAudioDevice(stream->device, 1); }
void sdl_audio_resume(SdlAudioStream* stream) { SDL_PauseAudioDevice(stream->device, 0); }

void sdl_audio_put(SdlAudioStream* stream, const s16* frames, size_t count) {
    DeviceLock lock(stream->device);
    audio_queue_push(stream->queue, frames, count);
}

size_t sdl_audio_queued_bytes(SdlAudioStream* stream) {
    DeviceLock lock(stream->device);
    return audio_queue_frames(stream->queue) * 4;
}

void sdl_audio_clear(SdlAudioStream* stream) {
    DeviceLock lock(stream->device);
    audio_queue_clear(stream->queue);
}

void sdl_audio_set_ratio(SdlAudioStream* stream, double ratio) {
    DeviceLock lock(stream->device);
    stream->ratio = ratio;
}

void sdl_audio_set_start_level(SdlAudioStream* stream, size_t frames) {
    DeviceLock lock(stream->device);
    stream->queue.start_frames = frames;
}
