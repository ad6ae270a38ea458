// Decoded pictures and sound converted to the player's formats outside the
// lock, then moved into the shared queues under it, waiting for room.
#include <algorithm>

#include "replacements/fmv_decoder_state.h"
#include "replacements/fmv_playback.h"

namespace {

// Bytes past the end of a picture that the converter may touch.
constexpr size_t scaler_overrun = 256;

// Waits under the lock while `full` holds and the stop flag is clear, then
// runs `append`; false (nothing appended) once the stop flag is set.
template <typename Full, typename Append>
bool append_when_room(Full full, Append append) {
    std::unique_lock<std::mutex> lock(fmv_playback.fmv_mutex);
    fmv_playback.fmv_wake.wait(lock, [&] { return fmv_playback.fmv_stop_flag.load() || !full(); });
    if (fmv_playback.fmv_stop_flag.load()) return false;
    append();
    return true;
}

bool append_sound(std::vector<s16>& samples) {
    if (samples.empty()) return !fmv_playback.fmv_stop_flag.load();
    auto& queue = fmv_playback.fmv_sound;
    return append_when_room([&] { return queue.size() >= fmv_sound_limit; },
                            [&] { queue.insert(queue.end(), samples.begin(), samples.end()); });
}

// The converter for this input, made anew when the input's size, format or
// colour description changes. The frame's matrix and range are honoured when
// it states them.
bool scaler_for(FmvDecoder& d, const AVFrame* f) {
    if (d.scaler && f->width == d.scaler_width && f->height == d.scaler_height && f->format == d.scaler_format &&
        f->colorspace == d.scaler_colorspace && f->color_range == d.scaler_range)
        return true;
    sws_freeContext(d.scaler);
    d.scaler = sws_getContext(f->width, f->height, AVPixelFormat(f->format), d.width, d.height, AV_PIX_FMT_BGR0,
                              SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!d.scaler) return false;
    d.scaler_width = f->width;
    d.scaler_height = f->height;
    d.scaler_format = f->format;
    d.scaler_colorspace = f->colorspace;
    d.scaler_range = f->color_range;
    int *from, *to, from_range, to_range, brightness, contrast, saturation;
    if (sws_getColorspaceDetails(d.scaler, &from, &from_range, &to, &to_range, &brightness, &contrast,
                                 &saturation) < 0)
        return true;  // not a YUV input
    const int* matrix = from;
    if (f->colorspace != AVCOL_SPC_UNSPECIFIED && f->colorspace != AVCOL_SPC_RGB)
        matrix = sws_getCoefficients(f->colorspace);
    if (f->color_range != AVCOL_RANGE_UNSPECIFIED) from_range = f->color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(d.scaler, matrix, from_range, to, to_range, brightness, contrast, saturation);
    return true;
}

double picture_time(FmvDecoder& d, const AVFrame* f) {
    const AVStream* stream = d.format->streams[d.video_stream];
    if (f->best_effort_timestamp == AV_NOPTS_VALUE) return d.last_time + d.frame_period;
    return double(f->best_effort_timestamp) * av_q2d(stream->time_base) - d.origin;
}

// Converts and appends the sound in `input` (null: what the converter holds).
bool convert_sound(FmvDecoder& d, const u8** input, int count, size_t silence_pairs) {
    const int room = swr_get_out_samples(d.resampler, count);
    if (room < 0) return true;
    std::vector<s16> samples(2 * (silence_pairs + size_t(room)));
    u8* out = reinterpret_cast<u8*>(samples.data() + 2 * silence_pairs);
    const int made = swr_convert(d.resampler, &out, room, input, count);
    samples.resize(2 * (silence_pairs + size_t(std::max(made, 0))));
    return append_sound(samples);
}

}  // namespace

bool fmv_resampler_for(FmvDecoder& d, int format, int rate, const AVChannelLayout& layout) {
    if (d.resampler && format == d.resampler_format && rate == d.resampler_rate &&
        av_channel_layout_compare(&layout, &d.resampler_layout) == 0)
        return true;
    swr_free(&d.resampler);
    av_channel_layout_uninit(&d.resampler_layout);
    AVChannelLayout in{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, layout.nb_channels);
    else if (av_channel_layout_copy(&in, &layout) < 0) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int r = swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_S16, fmv_sound_rate, &in,
                                AVSampleFormat(format), rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (r >= 0) r = swr_init(d.resampler);
    if (r < 0) {
        swr_free(&d.resampler);
        return false;
    }
    d.resampler_format = format;
    d.resampler_rate = rate;
    av_channel_layout_copy(&d.resampler_layout, &layout);
    return true;
}

bool fmv_queue_picture(FmvDecoder& d) {
    const AVFrame* f = d.frame;
    if (!scaler_for(d, f)) return true;  // a picture that cannot be converted is dropped
    FmvFrame out;
    out.time = picture_time(d, f);
    d.last_time = out.time;
    // The converter's vector code may write a few bytes past the last row,
    // so the buffer has room to spare behind the picture.
    const size_t size = size_t(d.width) * size_t(d.height) * 4;
    out.pixels.resize(size + scaler_overrun);
    u8* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {d.width * 4, 0, 0, 0};
    if (sws_scale(d.scaler, f->data, f->linesize, 0, f->height, planes, strides) != d.height) return true;
    out.pixels.resize(size);
    auto& queue = fmv_playback.fmv_frames;
    return append_when_room([&] { return queue.size() >= fmv_frame_limit; },
                            [&] { queue.push_back(std::move(out)); });
}

bool fmv_queue_sound(FmvDecoder& d) {
    const AVFrame* f = d.frame;
    if (!fmv_resampler_for(d, f->format, f->sample_rate, f->ch_layout)) return true;  // dropped
    // Sound that starts after the movie's start is preceded by silence, so
    // that it stays in step with the pictures (at most one queue's worth).
    size_t silence = 0;
    if (!d.sound_started && f->best_effort_timestamp != AV_NOPTS_VALUE) {
        const double start = double(f->best_effort_timestamp) *
                                 av_q2d(d.format->streams[d.audio_stream]->time_base) - d.origin;
        if (start > 0) silence = size_t(std::min(start * fmv_sound_rate + 0.5, double(fmv_sound_limit / 2)));
    }
    d.sound_started = true;
    return convert_sound(d, const_cast<const u8**>(f->extended_data), f->nb_samples, silence);
}

bool fmv_queue_sound_tail(FmvDecoder& d) { return !d.resampler || convert_sound(d, nullptr, 0, 0); }
