// Movie files for the decoder's tests, made with the ffmpeg command line, and
// the decoder run to the end of a movie.
#pragma once
#include <string>
#include <vector>

#include "replacements/fmv_playback.h"

// The output of `ffmpeg <args> FILE` where FILE gets the extension `ext`.
// Made once and kept in the build folder under a name derived from the
// arguments, so every test process after the first reuses it.
std::string ffmpeg_output(const std::string& args, const std::string& ext);

// The whole contents of a file.
std::vector<u8> file_bytes(const std::string& path);

// FFmpeg's own decode of a movie: its pictures as BGRX rows (at the given
// size) and its sound as 16-bit stereo at 44,100 Hz.
std::vector<std::vector<u8>> reference_pictures(const std::string& movie, int width, int height);
std::vector<s16> reference_sound(const std::string& movie);

struct DecodedMovie {
    s32 width = -1;
    s32 height = -1;
    bool sound = false;
    std::vector<FmvFrame> frames;
    std::vector<s16> samples;
    std::string log;  // what was written to standard error meanwhile
};

// Starts the decoder thread on `path`, takes everything it queues as soon as
// it is queued, and returns when the thread has ended.
DecodedMovie decode_movie(const std::string& path);

// The queues and the stop flag as before a movie starts.
void fmv_playback_clear();
