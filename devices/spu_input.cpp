// The CD input and the voice input: audio pushed by the CD-ROM drive,
// resampled to 44,100 Hz by a 16-tap windowed sinc and queued for the mixer.
#include <cstring>

#include "devices/spu.h"
#include "devices/spu_state.h"
#include "devices/spu_tables.h"

SpuInput spu_cd_input;
SpuInput spu_voice_input;

namespace {

void queue_push(SampleQueue& q, s16 value) {
    u32 tail = q.head + q.count;
    if (tail >= spu_second_samples) tail -= spu_second_samples;
    q.data[tail] = value;
    if (q.count < spu_second_samples) {
        q.count++;
    } else {
        q.head = q.head + 1 == spu_second_samples ? 0 : q.head + 1;
    }
}

s16 clamp_round(float x) {
    if (!(x > -32768.0f)) return -32768;
    if (x >= 32767.0f) return 32767;
    s32 t = s32(x);
    float rest = x - float(t);
    if (rest >= 0.5f) t++;
    else if (rest <= -0.5f) t--;
    return s16(t);
}

}  // namespace

u32 sample_queue_take(SampleQueue& q, s16* out, u32 frames) {
    u32 taken = 0;
    u32 head = q.head;
    for (; taken < frames && q.count >= 2; taken++, q.count -= 2) {
        out[2 * taken] = q.data[head];
        head = head + 1 == spu_second_samples ? 0 : head + 1;
        out[2 * taken + 1] = q.data[head];
        head = head + 1 == spu_second_samples ? 0 : head + 1;
    }
    q.head = head;
    return taken;
}

void sample_queue_clear(SampleQueue& q) {
    q.head = 0;
    q.count = 0;
}

void resample_push(SpuInput& input, const s16* frames, s32 count, u32 rate) {
    spu_generate();
    if (count <= 0 || rate == 0) return;
    ResamplerState& rs = input.resampler;
    const double step = rate / 44100.0;
    for (s32 n = 0; n < count; n++) {
        std::memmove(rs.history[0], rs.history[1], sizeof rs.history - sizeof rs.history[0]);
        rs.history[15][0] = frames[2 * n];
        rs.history[15][1] = frames[2 * n + 1];
        while (rs.position < 1.0) {
            s32 p = s32(rs.position * 256.0);
            const float* row = sinc16_table[p > 255 ? 255 : p];
            float left = 0.0f, right = 0.0f;
            for (int k = 0; k < 16; k++) {
                left += float(rs.history[k][0]) * row[k];
                right += float(rs.history[k][1]) * row[k];
            }
            queue_push(input.queue, clamp_round(left));
            queue_push(input.queue, clamp_round(right));
            rs.position += step;
        }
        rs.position -= 1.0;
        rs.last[0] = rs.history[15][0];
        rs.last[1] = rs.history[15][1];
    }
}

void spu_cd_input_push(const s16* frames, s32 count, u32 rate) { resample_push(spu_cd_input, frames, count, rate); }
void spu_voice_input_push(const s16* frames, s32 count, u32 rate) {
    resample_push(spu_voice_input, frames, count, rate);
}
u32 spu_cd_input_frames() { return spu_cd_input.queue.count / 2; }
u32 spu_voice_input_frames() { return spu_voice_input.queue.count / 2; }
