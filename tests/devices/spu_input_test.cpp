// The CD and voice inputs: the 16-tap resampler against its exact 44,100 Hz
// pass-through and against sox at the XA rates, frame counts, and the
// one-second bound of the queues.
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>

#include "tests/devices/spu_fixture.h"

namespace {

using SpuInputs = SpuTest;

std::vector<s16> queue_contents(const SampleQueue& q) {
    std::vector<s16> out;
    for (u32 i = 0; i < q.count; i++) out.push_back(q.data[(q.head + i) % spu_second_samples]);
    return out;
}

std::vector<s16> random_frames(int n, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<s16> f(2 * size_t(n));
    for (s16& s : f) s = s16(rng());
    return f;
}

TEST_F(SpuInputs, At44100ThePushedFramesComeOutExactlyEightFramesLater) {
    std::vector<s16> in = random_frames(1000, 1);
    // Pushed in uneven pieces: the resampler carries its history across pushes.
    int done = 0;
    for (int piece : {1, 7, 300, 2, 690}) {
        spu_cd_input_push(in.data() + 2 * done, piece, 44100);
        done += piece;
    }
    EXPECT_EQ(spu_cd_input_frames(), 1000u);
    std::vector<s16> out = queue_contents(spu_cd_input.queue);
    for (int i = 0; i < 16; i++) ASSERT_EQ(out[i], 0) << i;
    for (int k = 8; k < 1000; k++) {
        ASSERT_EQ(out[2 * k], in[2 * (k - 8)]) << k;
        ASSERT_EQ(out[2 * k + 1], in[2 * (k - 8) + 1]) << k;
    }
    EXPECT_EQ(spu_cd_input.resampler.last[0], in[2 * 999]);
    EXPECT_EQ(spu_voice_input_frames(), 0u);
}

TEST_F(SpuInputs, FrameCountsFollowTheRateRatio) {
    struct Case {
        u32 rate;
        int frames;
    };
    const Case cases[] = {{18900, 4032}, {18900, 1}, {37800, 2016}, {37800, 4032}, {18900, 2016}};
    std::vector<s16> in = random_frames(4032, 2);
    u64 pushed18 = 0, pushed37 = 0;
    for (const Case& c : cases) {
        SpuInput& input = c.rate == 18900 ? spu_voice_input : spu_cd_input;
        u64& pushed = c.rate == 18900 ? pushed18 : pushed37;
        pushed += u64(c.frames);
        spu_voice_input_push(nullptr, 0, 18900);  // an empty push changes nothing
        spu_cd_input_push(in.data(), 10, 0);      // nor does a push without a rate
        resample_push(input, in.data(), c.frames, c.rate);
        double expected = double(pushed) * 44100 / c.rate;
        EXPECT_NEAR(double(input.queue.count / 2), expected, 1.0) << c.rate << " " << pushed;
    }
    // Each XA frame gives two or three output frames at 18,900 Hz.
    u32 before = spu_voice_input_frames();
    for (int i = 0; i < 50; i++) {
        spu_voice_input_push(in.data(), 1, 18900);
        u32 now = spu_voice_input_frames();
        EXPECT_TRUE(now - before == 2 || now - before == 3) << now - before;
        before = now;
    }
}

TEST_F(SpuInputs, AQueueKeepsTheNewestSecond) {
    std::vector<s16> old_frames(2 * 10000, 1111);
    spu_cd_input_push(old_frames.data(), 10000, 44100);
    std::vector<s16> ramp;
    for (int i = 0; i < 40000; i++) {
        ramp.push_back(s16(i % 30000));
        ramp.push_back(s16(-(i % 30000)));
    }
    spu_cd_input_push(ramp.data(), 40000, 44100);
    EXPECT_EQ(spu_cd_input_frames(), 44100u);
    std::vector<s16> q = queue_contents(spu_cd_input.queue);
    // 50,000 frames went in; the newest 44,100 are the last 4,100 of the old
    // sound (the 8-frame delay included) and the ramp's first 39,992.
    EXPECT_EQ(q[0], 1111);
    EXPECT_EQ(q[2 * 4099], 1111);
    EXPECT_EQ(q[2 * 4100], 1111);  // held in the delay line when the ramp came
    EXPECT_EQ(q[2 * 4108], 0);
    EXPECT_EQ(q[2 * 4109 + 1], -1);
    EXPECT_EQ(q[q.size() - 2], s16(39991 % 30000));
}

// The resampler against sox's very-high-quality rate conversion. Our output
// stands 8 input frames behind the input; sox's stands level with it, so sox
// gets the input behind 8 silent frames and the two line up sample by sample.
// The tones are those of speech and music: the resampler's 256 phases place an
// output within 1/256 of an input frame, which limits it to about 55 dB for
// tones near 2.5 kHz at 18,900 Hz.
double snr_against_sox(u32 rate, const std::string& name) {
    const int n = int(rate) / 2;  // half a second: the queue holds all of it
    std::vector<s16> in(2 * size_t(n));
    for (int i = 0; i < n; i++) {
        double t = double(i) / rate;
        in[2 * i] = s16(std::lround(16000 * std::sin(2 * std::numbers::pi * 440 * t)));
        in[2 * i + 1] = s16(std::lround(12000 * std::sin(2 * std::numbers::pi * 620 * t + 1.0)));
    }
    std::string dir = test_temp_dir(name);
    {
        std::vector<s16> padded(16, 0);
        padded.insert(padded.end(), in.begin(), in.end());
        std::ofstream(dir + "/in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(padded.data()), std::streamsize(padded.size() * 2));
    }
    std::string log;
    int rc = run_command("sox -D -t raw -r " + std::to_string(rate) + " -e signed-integer -b 16 -c 2 " + dir +
                             "/in.raw -t raw -e signed-integer -b 16 -c 2 " + dir + "/out.raw rate -v 44100",
                         &log);
    EXPECT_EQ(rc, 0) << log;
    std::ifstream f(dir + "/out.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<s16> ref(bytes.size() / 2);
    for (size_t i = 0; i < ref.size(); i++) ref[i] = s16(u8(bytes[2 * i]) | (u8(bytes[2 * i + 1]) << 8));

    spu_cd_input_push(in.data(), n, rate);
    std::vector<s16> ours = queue_contents(spu_cd_input.queue);
    size_t frames = std::min(ours.size(), ref.size()) / 2;
    EXPECT_GT(frames, 22000u);
    double signal = 0, noise = 0;
    for (size_t k = 2000; k + 2000 < frames; k++) {
        for (int c = 0; c < 2; c++) {
            double r = ref[2 * k + c], o = ours[2 * k + c];
            signal += r * r;
            noise += (r - o) * (r - o);
        }
    }
    return 10 * std::log10(signal / noise);
}

TEST_F(SpuInputs, XaRatesAgreeWithSox) {
    EXPECT_GT(snr_against_sox(37800, "spu_rate_37800"), 60.0);
    sample_queue_clear(spu_cd_input.queue);
    spu_cd_input.resampler = ResamplerState{};
    EXPECT_GT(snr_against_sox(18900, "spu_rate_18900"), 60.0);
}

}  // namespace
