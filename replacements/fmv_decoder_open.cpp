// Opening a replacement movie: the container (reads cut short by the stop
// flag), the best picture stream and the best sound stream, their decoders,
// the output size and the frame-rate line of the log.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "replacements/fmv_decoder_state.h"
#include "replacements/fmv_playback.h"
#include "replacements/fmv_rate_sniff.h"
#include "runtime/log.h"

namespace {

// The largest picture handed to the player; larger movies are scaled down.
constexpr s32 max_lines = 1080;
constexpr s32 max_columns = 3840;

int stop_requested(void*) { return fmv_playback.fmv_stop_flag.load(std::memory_order_relaxed) ? 1 : 0; }

// Decoding threads for the picture: 4 on machines with 10 or more hardware
// threads, else half of them, at least one.
int picture_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n >= 10 ? 4 : std::max(1, int(n / 2));
}

int open_decoder(AVFormatContext* format, int index, const AVCodec* codec, int threads, AVCodecContext** out) {
    AVStream* stream = format->streams[index];
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return AVERROR(ENOMEM);
    int r = avcodec_parameters_to_context(c, stream->codecpar);
    if (r >= 0) {
        c->pkt_timebase = stream->time_base;
        c->thread_count = threads;
        r = avcodec_open2(c, codec, nullptr);
    }
    if (r < 0) {
        avcodec_free_context(&c);
        return r;
    }
    *out = c;
    return 0;
}

// The picture stream's output size: its own, or 1,080 lines and the width
// scaled to match with its lowest bit cleared when the picture is taller; then
// at most 3,840 columns and the height scaled likewise, so that a file
// claiming an absurdly wide picture cannot fill memory with six frames.
void choose_size(FmvDecoder& d) {
    const AVCodecParameters* p = d.format->streams[d.video_stream]->codecpar;
    d.width = p->width > 0 && p->height > 0 ? p->width : 0;
    d.height = d.width ? p->height : 0;
    if (d.height > max_lines) {
        d.width = s32(s64(d.width) * max_lines / d.height) & ~1;
        d.height = max_lines;
    }
    if (d.width > max_columns) {
        d.height = s32(s64(d.height) * max_columns / d.width) & ~1;
        d.width = max_columns;
    }
    if (d.width == 0 || d.height == 0) d.width = d.height = 0;
}

// The sound stream, if any, with a decoder and a converter to the player's
// format; a movie without them plays silently.
void open_sound(FmvDecoder& d) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.video_stream, &codec, 0);
    if (index < 0 || open_decoder(d.format, index, codec, 1, &d.audio) < 0) return;
    if (!fmv_resampler_for(d, d.audio->sample_fmt, d.audio->sample_rate, d.audio->ch_layout)) {
        avcodec_free_context(&d.audio);
        return;
    }
    d.audio_stream = index;
}

// The rate from the first bytes of a Matroska file; 0 for other files and
// for anything that is not a regular file (a pipe must not be read ahead).
double sniffed_rate(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::vector<u8> head(fmv_sniff_bytes);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    return fmv_sniff_frame_rate(head.data(), size_t(in.gcount()));
}

}  // namespace

int fmv_decoder_open(FmvDecoder& d, const std::string& path) {
    d.format = avformat_alloc_context();
    if (!d.format) return AVERROR(ENOMEM);
    d.format->interrupt_callback = {stop_requested, nullptr};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int r = avformat_open_input(&d.format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) return r;  // the context is freed on failure
    if ((r = avformat_find_stream_info(d.format, nullptr)) < 0) return r;

    const AVCodec* codec = nullptr;
    r = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (r < 0) return r;
    d.video_stream = r;
    if ((r = open_decoder(d.format, d.video_stream, codec, picture_threads(), &d.video)) < 0) return r;
    choose_size(d);
    if (d.width == 0) return AVERROR_INVALIDDATA;

    if (d.format->start_time != AV_NOPTS_VALUE) d.origin = double(d.format->start_time) / AV_TIME_BASE;
    const AVRational rate = av_guess_frame_rate(d.format, d.format->streams[d.video_stream], nullptr);
    const double reported = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    d.frame_period = reported > 0 ? 1 / reported : 0;
    log_line(log_host, "replacement movie: %.2f fps (decoder reports %.2f)", std::max(sniffed_rate(path), reported),
             reported);
    open_sound(d);

    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    return d.packet && d.frame ? 0 : AVERROR(ENOMEM);
}
