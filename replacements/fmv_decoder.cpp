// The replacement movie's decoder thread on FFmpeg: opens the file, reports
// its size, then reads packets to the end of the file, decoding the picture
// and the sound into the shared queues.
#include "replacements/fmv_decoder.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "replacements/fmv_decoder_state.h"
#include "replacements/fmv_playback.h"
#include "runtime/log.h"

namespace {

// FFmpeg's own messages (warnings and errors) become optional host lines.
void library_message(void* source, int level, const char* fmt, va_list args) {
    if (level > AV_LOG_WARNING || !log_enabled(log_host)) return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(source, level, fmt, args, line, sizeof line, &prefix);
    size_t n = std::strlen(line);
    while (n && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    if (n) log_line(log_host, "movie decoder: %s", line);
}

void route_library_messages() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(library_message); });
}

bool stopping() { return fmv_playback.fmv_stop_flag.load(); }

// Every frame the decoder has ready after a packet (or, with none, at the end
// of its stream) into the queues; false once the stop flag is set.
bool decode(FmvDecoder& d, AVCodecContext* codec, const AVPacket* packet) {
    if (avcodec_send_packet(codec, packet) < 0 && packet) return !stopping();  // a damaged packet is skipped
    while (avcodec_receive_frame(codec, d.frame) >= 0) {
        const bool going = codec == d.video ? fmv_queue_picture(d) : fmv_queue_sound(d);
        av_frame_unref(d.frame);
        if (!going) return false;
    }
    return !stopping();
}

void decode_to_end(FmvDecoder& d) {
    while (!stopping()) {
        const int r = av_read_frame(d.format, d.packet);
        if (r == AVERROR(EAGAIN)) continue;
        if (r < 0) break;  // the end of the file, a read error or a stop
        bool going = true;
        if (d.packet->stream_index == d.video_stream) going = decode(d, d.video, d.packet);
        else if (d.audio && d.packet->stream_index == d.audio_stream) going = decode(d, d.audio, d.packet);
        av_packet_unref(d.packet);
        if (!going) return;
    }
    if (stopping()) return;
    if (!decode(d, d.video, nullptr)) return;
    if (d.audio && decode(d, d.audio, nullptr)) fmv_queue_sound_tail(d);
}

}  // namespace

FmvDecoder::~FmvDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    av_channel_layout_uninit(&resampler_layout);
    sws_freeContext(scaler);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_close_input(&format);
}

void fmv_decoder_main(std::string path, s32* width, s32* height, bool* sound, std::atomic<bool>* ready) {
    route_library_messages();
    FmvDecoder d;
    const int r = fmv_decoder_open(d, path);
    if (r < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(r, text, sizeof text);
        log_line(log_host, "replacement movie: cannot play %s (%s)", path.c_str(), text);
        *width = 0;
        *height = 0;
        *sound = false;
        ready->store(true, std::memory_order_release);
        return;
    }
    *width = d.width;
    *height = d.height;
    *sound = d.audio != nullptr;
    ready->store(true, std::memory_order_release);
    decode_to_end(d);
}
