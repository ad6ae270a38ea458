// The 'SPU ' save-state section: its layout, a round trip that carries on
// sample for sample, and sections that are cut short or corrupt.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "tests/devices/spu_fixture.h"

namespace {

constexpr size_t voices_at = 4 + 524288 + 1024;
constexpr size_t cd_count_at = voices_at + 2688 + 4 + 4 + 1 + 16 + 4 + 2 + 4 + 8 + 1;
constexpr size_t fixed_size = cd_count_at + 4 + 8 + 4 + 8 + 8;

class SpuSection : public SpuTest {
protected:
    // A running SPU: voices with envelopes, sweeps and noise, CD audio queued.
    void make_busy() {
        std::mt19937 rng(21);
        std::vector<u8> blocks;
        for (int b = 0; b < 16; b++) {
            std::vector<u8> blk(16);
            blk[0] = u8(0x20 | (rng() % 8));
            blk[1] = b == 0 ? 0x04 : b == 15 ? 0x03 : 0;
            for (int i = 2; i < 16; i++) blk[i] = u8(rng());
            blocks.insert(blocks.end(), blk.begin(), blk.end());
        }
        upload(0x2000, blocks);
        for (int v = 0; v < 24; v++) {
            voice_setup(v, 0x2000 + 16 * (v % 16), u16(0x600 + 0x91 * v), 0x3FFF, u16(0x1A00 | (v % 16)),
                        u16(0x4A00 | v));
            if (v % 3 == 0) write(voice_reg(v, 0x0), u16(0xC000 | (v << 2)));  // exponential sweeps
        }
        write(spu_base + reg_main_volume_l, 0x3FFF);
        write(spu_base + reg_main_volume_r, 0x8800);
        write(spu_base + reg_cd_volume_l, 0x6000);
        write(spu_base + reg_cd_volume_r, 0x6000);
        write(spu_base + reg_noise_on, 0x0041);
        write(spu_base + reg_pitch_mod, 0x0F00);
        write(spu_base + reg_control, ctrl_on | ctrl_cd_audio | 0x1500);
        key_on(0xFFFFFF);
        std::vector<s16> frames(2 * 3000);
        for (s16& s : frames) s = s16(rng());
        spu_cd_input_push(frames.data(), 3000, 37800);
        run_samples(777);
        key_off(0x00F0F0);
        run_samples(100);
    }

    std::vector<u8> save() {
        StateStream s = state_writer();
        spu_serialize_chunk(s);
        EXPECT_TRUE(s.ok);
        return s.buffer;
    }
    bool load(const std::vector<u8>& bytes) {
        StateStream s = state_reader(bytes);
        spu_serialize_chunk(s);
        return s.ok;
    }
};

TEST_F(SpuSection, LayoutOfTheFields) {
    spu.transfer_address = 0x12340;
    spu.noise = 0xBEEF;
    spu.last_cycles = 0x1122334455667788ull;
    spu.voices.pitch_counter[1] = 0xABCD;
    std::vector<u8> b = save();
    ASSERT_EQ(b.size(), fixed_size);  // an empty CD input: a count of 0 and nothing after it
    EXPECT_EQ(b[0], 0x20);
    EXPECT_EQ(b[1], 0x55);
    EXPECT_EQ(b[2], 0x50);
    EXPECT_EQ(b[3], 0x53);
    u32 v;
    std::memcpy(&v, &b[voices_at + 112 + 8], 4);
    EXPECT_EQ(v, 0xABCDu);
    std::memcpy(&v, &b[voices_at + 2688 + 4], 4);
    EXPECT_EQ(v, 0x12340u);
    EXPECT_EQ(b[cd_count_at - 15], 0xEF);  // noise generator, before the reverb address, pair and phase
    std::memcpy(&v, &b[cd_count_at], 4);
    EXPECT_EQ(v, 0u);
    u64 cycles;
    std::memcpy(&cycles, &b[cd_count_at + 4 + 8 + 4], 8);
    EXPECT_EQ(cycles, 0x1122334455667788ull);

    std::vector<s16> frames = {1, 2, 3, 4, 5, 6};
    spu_cd_input_push(frames.data(), 3, 44100);
    b = save();
    ASSERT_EQ(b.size(), fixed_size + 6 * 2);
    std::memcpy(&v, &b[cd_count_at], 4);
    EXPECT_EQ(v, 6u);
}

TEST_F(SpuSection, ARoundTripCarriesOnSampleForSample) {
    make_busy();
    const u64 saved_at = ctx->cycles;
    std::vector<u8> saved = save();
    const auto before = std::make_unique<SpuState>(spu);
    take_output();
    run_samples(3000);
    std::vector<s16> expected = take_output();
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](s16 x) { return std::abs(x) > 1000; }), 3000);

    // Anything at all in between: a reset, other sound, voice-input audio.
    spu_reset();
    spu.noise = 77;
    spu.main_level_l = 5;
    std::vector<s16> other(2 * 500, 1000);
    spu_voice_input_push(other.data(), 500, 44100);
    run_samples(50);

    ctx->cycles = saved_at;
    ASSERT_TRUE(load(saved));
    EXPECT_TRUE(spu_output.empty());
    EXPECT_EQ(spu_voice_input_frames(), 0u);
    EXPECT_EQ(0, std::memcmp(spu.ram, before->ram, sizeof spu.ram));
    EXPECT_EQ(0, std::memcmp(spu.regs, before->regs, sizeof spu.regs));
    EXPECT_EQ(0, std::memcmp(&spu.voices, &before->voices, sizeof spu.voices));
    EXPECT_EQ(spu.noise, before->noise);
    EXPECT_EQ(spu.main_level_l, before->main_level_l);
    EXPECT_EQ(spu.last_cycles, saved_at);
    spu_catch_up();
    EXPECT_TRUE(spu_output.empty());  // no burst at the loaded cycle

    run_samples(3000);
    std::vector<s16> again = take_output();
    ASSERT_EQ(again.size(), expected.size());
    for (size_t i = 0; i < again.size(); i++) ASSERT_EQ(again[i], expected[i]) << i;
}

// A fingerprint of everything a load could change.
std::vector<u8> fingerprint() {
    std::vector<u8> f(spu.ram, spu.ram + spu_ram_size);
    const u8* r = reinterpret_cast<const u8*>(spu.regs);
    f.insert(f.end(), r, r + sizeof spu.regs);
    const u8* v = reinterpret_cast<const u8*>(&spu.voices);
    f.insert(f.end(), v, v + sizeof spu.voices);
    for (u64 x : {u64(spu.end_flags), u64(spu.transfer_address), u64(spu.irq_flag), u64(spu.noise),
                  u64(spu.noise_timer), u64(spu.reverb_address), spu.last_cycles, spu.cycle_remainder,
                  u64(spu_cd_input.queue.count), u64(spu_voice_input.queue.count), u64(spu_output.size())})
        for (int i = 0; i < 8; i++) f.push_back(u8(x >> (8 * i)));
    return f;
}

TEST_F(SpuSection, ABadSectionLeavesTheSpuAsItWas) {
    make_busy();
    std::vector<s16> frames(2 * 10, 9);
    spu_voice_input_push(frames.data(), 10, 44100);
    std::vector<u8> good = save();
    const size_t cd_bytes = good.size() - fixed_size;
    const size_t after_cd = cd_count_at + 4 + cd_bytes;

    auto put32 = [](std::vector<u8>& b, size_t at, u32 v) { std::memcpy(&b[at], &v, 4); };
    auto put_double = [](std::vector<u8>& b, size_t at, double v) { std::memcpy(&b[at], &v, 8); };
    // The CD part replaced by a count and that many samples' bytes.
    auto with_cd = [&](u32 count, size_t sample_bytes) {
        std::vector<u8> b(good.begin(), good.begin() + cd_count_at);
        b.resize(b.size() + 4 + sample_bytes, 0);
        put32(b, cd_count_at, count);
        b.insert(b.end(), good.begin() + after_cd, good.end());
        return b;
    };
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"cut after the register image", std::vector<u8>(good.begin(), good.begin() + voices_at)});
    cases.push_back({"cut in the CD samples", std::vector<u8>(good.begin(), good.begin() + cd_count_at + 10)});
    std::vector<u8> b = good;
    b[0] = 'X';
    cases.push_back({"wrong tag", b});
    cases.push_back({"count beyond the bytes left", with_cd(1000000, 0)});
    cases.push_back({"count beyond one second", with_cd(88202, 88202 * 2)});
    cases.push_back({"odd count", with_cd(7, 14)});
    b = good;
    put32(b, voices_at + 5 * 112 + 8, 0x1C000);
    cases.push_back({"pitch counter past the block", b});
    b = good;
    put32(b, voices_at + 80, 5);
    cases.push_back({"envelope state", b});
    b = good;
    put32(b, voices_at + 84, 0x8000);
    cases.push_back({"envelope level", b});
    b = good;
    put32(b, voices_at + 96, 0x80000000u);
    cases.push_back({"sweep counter", b});
    b = good;
    put32(b, voices_at + 2688 + 9 + 16, 0x80000000u);
    cases.push_back({"noise timer", b});
    for (double position : {std::numeric_limits<double>::quiet_NaN(), -1e300, 1.5}) {
        b = good;
        put_double(b, after_cd, position);
        cases.push_back({"CD position", b});
    }
    b = good;
    b[good.size() - 8] = 0x00;
    b[good.size() - 7] = 0x03;  // remainder 768
    cases.push_back({"cycle remainder", b});
    // Values the SPU never holds are refused rather than brought into range.
    const struct {
        const char* what;
        size_t at;
        u32 value;
        size_t width;
    } out_of_range[] = {
        {"a block address past sound RAM", voices_at + 0, 0x80000, 4},
        {"a repeat address past sound RAM", voices_at + 112 + 4, 0xFFFFFFFF, 4},
        {"a voice's reserved byte", voices_at + 79, 1, 1},
        {"a transfer address past sound RAM", voices_at + 2688 + 4, 0x80000, 4},
        {"an odd transfer address", voices_at + 2688 + 4, 0x12345, 4},
        {"an odd reverb address", voices_at + 2688 + 9 + 16 + 4 + 2, 0x7FFFF, 4},
        {"an IRQ flag of 9", voices_at + 2688 + 8, 9, 1},
        {"a reverb phase of 2", voices_at + 2688 + 9 + 16 + 4 + 2 + 4 + 8, 2, 1},
    };
    for (const auto& c : out_of_range) {
        b = good;
        for (size_t i = 0; i < c.width; i++) b[c.at + i] = u8(c.value >> (8 * i));
        cases.push_back({c.what, b});
    }

    const std::vector<u8> before = fingerprint();
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.bytes)) << c.what;
        ASSERT_TRUE(fingerprint() == before) << c.what;
    }
    // An earlier bad section in the same stream keeps this one from loading too.
    StateStream s = state_reader(good);
    s.ok = 0;
    spu_serialize_chunk(s);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(fingerprint() == before);
    EXPECT_TRUE(load(good));
}

// The CPU's cycles come back before the SPU's section: a section whose last
// cycle count lies more than a second behind them is damaged, and taking it
// would have the next catch-up make every sample in between.
TEST_F(SpuSection, ASectionFarBehindTheCpusTimeIsRefused) {
    make_busy();
    const u64 saved_at = ctx->cycles;
    const std::vector<u8> saved = save();
    const u64 second = 44100ull * spu_cycles_per_sample;
    ctx->cycles = saved_at + second + 1;
    const std::vector<u8> before = fingerprint();
    EXPECT_FALSE(load(saved));
    EXPECT_TRUE(fingerprint() == before);
    ctx->cycles = saved_at + second;
    EXPECT_TRUE(load(saved));
    ctx->cycles = saved_at - 1000;  // a section ahead of the CPU makes nothing until it is reached
    EXPECT_TRUE(load(saved));
}

TEST_F(SpuSection, AVoiceGoesOnFromTheLastAddressOfSoundRam) {
    std::vector<u8> b = save();
    auto put32 = [&](size_t at, u32 v) { std::memcpy(&b[at], &v, 4); };
    put32(voices_at + 0, 0x7FFFF);
    put32(voices_at + 4, 0x10);
    put32(voices_at + 2688 + 4, 0x45678);
    put32(voices_at + 2688 + 9 + 16 + 4 + 2, 0x7FFFE);
    b[voices_at + 2688 + 8] = 1;  // IRQ flag
    put32(voices_at + 8, 0x1B000);  // voice 0 sustaining, its next block due
    put32(voices_at + 80, env_sustain);
    put32(voices_at + 84, 0x4000);
    b[4 + 524288 + 5] = 0x10;  // its pitch register: 0x1000
    ASSERT_TRUE(load(b));
    EXPECT_EQ(save(), b);  // taken as it was
    EXPECT_EQ(spu.voices.block_address[0], 0x7FFFFu);
    EXPECT_EQ(spu.voices.repeat_address[0], 0x10u);
    EXPECT_EQ(spu.transfer_address, 0x45678u);
    EXPECT_EQ(spu.reverb_address, 0x7FFFEu);
    EXPECT_EQ(spu.irq_flag, 1);
    // The voice goes on from its odd address, across the end of sound RAM.
    run_samples(2);
    EXPECT_EQ(spu.voices.block_address[0], 0x0000Fu);
    EXPECT_EQ(spu.voices.env_state[0], env_sustain);
}

}  // namespace
