// The replacement movie's decoder thread.
#pragma once
#include <atomic>
#include <string>

#include "runtime/types.h"

// The thread's body: opens the movie file at `path` (UTF-8), stores its
// picture size and whether it has sound, sets `ready` (release ordering), then
// fills fmv_playback's queues until the file ends, a read fails or the stop
// flag is set. A file that cannot be played gives width and height 0, after
// one log line. Nothing is written through the pointers after `ready`.
void fmv_decoder_main(std::string path, s32* width, s32* height, bool* sound, std::atomic<bool>* ready);
