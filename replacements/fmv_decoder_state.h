// A movie file opened by the decoder thread: the container, the picture and
// sound decoders, and the converters to the player's formats. Used only by
// the decoder's own files.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The sound the player takes: signed 16-bit stereo at this rate.
constexpr int fmv_sound_rate = 44100;

struct FmvDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;  // null when the movie is played silently
    int video_stream = -1;
    int audio_stream = -1;
    s32 width = 0;  // the frames handed to the player
    s32 height = 0;
    double origin = 0;  // the file's start time in seconds; frame times count from it

    // The picture converter and the input it was made for.
    SwsContext* scaler = nullptr;
    int scaler_width = 0, scaler_height = 0, scaler_format = -1;
    int scaler_colorspace = -1, scaler_range = -1;
    double last_time = 0;  // of the previous picture, for one without a time stamp
    double frame_period = 0;

    // The sound converter and the input it was made for.
    SwrContext* resampler = nullptr;
    int resampler_format = -1, resampler_rate = 0;
    AVChannelLayout resampler_layout{};
    bool sound_started = false;

    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    FmvDecoder() = default;
    FmvDecoder(const FmvDecoder&) = delete;
    FmvDecoder& operator=(const FmvDecoder&) = delete;
    ~FmvDecoder();
};

// Opens the file and its streams and chooses the output size; a negative
// FFmpeg error code when the movie cannot be played.
int fmv_decoder_open(FmvDecoder& d, const std::string& path);

// Whether the sound converter is ready for input of this kind, made anew
// when the kind changes.
bool fmv_resampler_for(FmvDecoder& d, int format, int rate, const AVChannelLayout& layout);

// The decoded frame in d.frame converted and appended to its queue, waiting
// for room; false once the stop flag is set.
bool fmv_queue_picture(FmvDecoder& d);
bool fmv_queue_sound(FmvDecoder& d);
// What the sound converter still holds, appended at the end of the movie.
bool fmv_queue_sound_tail(FmvDecoder& d);
