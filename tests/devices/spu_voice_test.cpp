// Voice generation: ADPCM decoding against FFmpeg, pitch against measured
// frequency, loops and flags, pitch modulation and the interpolation modes.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "devices/spu_tables.h"
#include "tests/devices/spu_fixture.h"

namespace {

using SpuVoices = SpuTest;

std::vector<s16> read_raw_s16(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<s16> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); i++) out[i] = s16(u8(bytes[2 * i]) | (u8(bytes[2 * i + 1]) << 8));
    return out;
}

void put_be32(std::vector<u8>& v, size_t at, u32 x) {
    for (int i = 0; i < 4; i++) v[at + i] = u8(x >> (24 - 8 * i));
}

// Decodes ADPCM blocks with FFmpeg's adpcm_psx through a "VAGp" file.
std::vector<s16> ffmpeg_decode(const std::vector<u8>& blocks, const std::string& name) {
    std::vector<u8> file(48, 0);
    file[0] = 'V', file[1] = 'A', file[2] = 'G', file[3] = 'p';
    put_be32(file, 4, 0x20);
    put_be32(file, 12, u32(blocks.size()));
    put_be32(file, 16, 44100);
    file.insert(file.end(), blocks.begin(), blocks.end());
    std::string dir = test_temp_dir(name);
    std::ofstream(dir + "/in.vag", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::string log;
    int rc =
        run_command("ffmpeg -v error -y -i " + dir + "/in.vag -f s16le -acodec pcm_s16le " + dir + "/out.raw", &log);
    EXPECT_EQ(rc, 0) << log;
    return read_raw_s16(dir + "/out.raw");
}

std::vector<s16> decode_all(const std::vector<u8>& blocks) {
    std::vector<s16> out(blocks.size() / 16 * 28);
    s16 newest = 0, older = 0;
    for (size_t b = 0; b < blocks.size() / 16; b++) adpcm_decode(&blocks[16 * b], newest, older, &out[28 * b], 28);
    return out;
}

TEST(SpuAdpcm, FilterZeroMatchesFfmpegExactly) {
    std::mt19937 rng(7);
    std::vector<u8> blocks;
    for (int shift = 0; shift <= 12; shift++) {
        for (int n = 0; n < 8; n++) {
            std::vector<u8> b(16);
            b[0] = u8(shift);
            b[1] = 0;
            for (int i = 2; i < 16; i++) b[i] = u8(rng());
            blocks.insert(blocks.end(), b.begin(), b.end());
        }
    }
    std::vector<s16> ours = decode_all(blocks);
    std::vector<s16> theirs = ffmpeg_decode(blocks, "spu_adpcm_f0");
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); i++) ASSERT_EQ(ours[i], theirs[i]) << "sample " << i;
}

TEST(SpuAdpcm, EveryFilterAgreesWithFfmpegOnAnEncodedSine) {
    std::string dir = test_temp_dir("spu_adpcm_sine");
    std::string log;
    ASSERT_EQ(run_command("sox -n -r 44100 -c 1 -b 16 -e signed-integer -t raw " + dir +
                              "/sine.raw synth 0.5 sine 3000 vol 0.9",
                          &log),
              0)
        << log;
    std::vector<s16> sine = read_raw_s16(dir + "/sine.raw");
    ASSERT_GT(sine.size(), 20000u);
    for (int filter = 0; filter <= 4; filter++) {  // 0: the sound tests' banks
        std::vector<u8> blocks = adpcm_encode(sine, filter);
        std::vector<s16> ours = decode_all(blocks);
        std::vector<s16> theirs = ffmpeg_decode(blocks, "spu_adpcm_f" + std::to_string(filter));
        ASSERT_EQ(theirs.size(), ours.size());
        double diff = 0, power = 0;
        for (size_t i = 0; i < ours.size(); i++) {
            diff += double(ours[i] - theirs[i]) * (ours[i] - theirs[i]);
            power += double(ours[i]) * ours[i];
        }
        EXPECT_LT(std::sqrt(diff / power), 1e-3) << "filter " << filter;
        // The encoding itself follows the sine, so the comparison is of real sound.
        EXPECT_GT(power / ours.size(), 0.3 * 29490.0 * 29490.0) << "filter " << filter;
    }
}

TEST(SpuAdpcm, OutOfRangeShiftAndFilterCodes) {
    std::mt19937 rng(3);
    std::vector<u8> data(14);
    for (u8& b : data) b = u8(rng());
    struct Case {
        u8 header;
        u8 same_as;
    };
    const Case cases[] = {{0x0D, 0x09}, {0x0E, 0x09}, {0x0F, 0x09}, {0x53, 0x43}, {0x63, 0x43}, {0x73, 0x43},
                          {0xF2, 0x72}};
    for (const Case& c : cases) {
        u8 a[16] = {c.header, 0}, b[16] = {c.same_as, 0};
        std::copy(data.begin(), data.end(), a + 2);
        std::copy(data.begin(), data.end(), b + 2);
        s16 out_a[28], out_b[28];
        s16 na = 1000, oa = -700, nb = 1000, ob = -700;
        adpcm_decode(a, na, oa, out_a, 28);
        adpcm_decode(b, nb, ob, out_b, 28);
        EXPECT_TRUE(std::equal(out_a, out_a + 28, out_b)) << std::hex << int(c.header);
    }
}

// One period of a sine in one looping block.
std::vector<u8> sine_block() {
    std::vector<int> nibbles;
    for (int j = 0; j < 28; j++)
        nibbles.push_back(int(std::lround(7 * std::sin(2 * std::numbers::pi * (j + 0.5) / 28))));
    return adpcm_block(0x00, 0x07, nibbles);
}

TEST_F(SpuVoices, PitchGivesTheExpectedFrequencyInEveryMode) {
    upload(0x2000, sine_block());
    write(spu_base + reg_main_volume_l, 0x3FFF);
    write(spu_base + reg_main_volume_r, 0x3FFF);
    write(spu_base + reg_control, ctrl_on);
    for (s32 mode : {0, 1, 2}) {
        settings.soundfilter = mode;
        for (u16 pitch : {0x0800, 0x1000, 0x2000}) {
            voice_setup(0, 0x2000, pitch);
            key_on(1);
            run_samples(44100);  // one emulated second
            std::vector<s16> out = take_output();
            int crossings = 0;
            for (size_t i = 2; i < out.size(); i += 2) crossings += (out[i] >= 0) != (out[i - 2] >= 0);
            double expected = 44100.0 * pitch / 4096 / 28;
            EXPECT_NEAR(crossings / 2.0, expected, expected * 0.01) << "mode " << mode << " pitch " << pitch;
        }
    }
}

TEST_F(SpuVoices, PitchIsLimitedAndZeroHolds) {
    upload(0x1000, sine_block());
    voice_setup(0, 0x1000, 0x8000);
    voice_setup(1, 0x1000, 0x4000);
    voice_setup(2, 0x1000, 0x0000);
    key_on(7);
    run_samples(101);
    EXPECT_EQ(spu.voices.pitch_counter[0], spu.voices.pitch_counter[1]);
    EXPECT_EQ(spu.voices.pitch_counter[0], (101u * 0x4000) % 0x1C000);
    EXPECT_EQ(spu.voices.block_address[0], spu.voices.block_address[1]);
    EXPECT_EQ(spu.voices.pitch_counter[2], 0u);
    EXPECT_EQ(spu.voices.block_address[2], 0x1000u);
}

TEST_F(SpuVoices, PitchModulationByThePreviousVoice) {
    upload(0x1000, adpcm_constant(0, 0x07, 7));   // 28,672 throughout
    upload(0x1010, adpcm_constant(0, 0x07, -8));  // -32,768 throughout
    upload(0x1020, sine_block());
    write(spu_base + reg_pitch_mod, 0x00FF);      // voice 0's bit does nothing
    struct Case {
        u32 modulator_start;  // 0: the modulating voice stays off
        u32 step;             // the modulated voice's step per sample, pitch 0x1000
    };
    const Case cases[] = {
        {0, 0x1000},           // an off voice leaves the step alone
        {0x1000, 7679},        // 0x1000 x (28,671 + 0x8000) >> 15
        {0x1010, 0},           // 0x1000 x (-32,767 + 0x8000) >> 15
    };
    for (const Case& c : cases) {
        key_off(0xFF);
        spu.voices.env_state[0] = env_off;
        spu.voices.last_output[0] = 0;
        voice_setup(0, c.modulator_start, 0x1000);
        voice_setup(1, 0x1020, 0x1000);
        key_on(c.modulator_start ? 3 : 2);
        run_samples(10);  // the modulator's envelope and first samples settle
        u32 before = spu.voices.pitch_counter[1];
        run_samples(1);
        u32 after = spu.voices.pitch_counter[1];
        EXPECT_EQ((after + 0x1C000 - before) % 0x1C000, c.step) << std::hex << c.modulator_start;
        EXPECT_EQ(spu.voices.pitch_counter[0] % 0x1000, 0u);  // voice 0 unmodulated
    }
}

TEST_F(SpuVoices, LoopFlagsChooseTheNextBlock) {
    // 0x1000: loop start; 0x1010: loop end + repeat; 0x1020: loop end alone.
    upload(0x1000, adpcm_constant(0, 0x04, 1));
    upload(0x1010, adpcm_constant(0, 0x03, 2));
    upload(0x1020, adpcm_constant(0, 0x01, 3));
    write(voice_reg(0, 0xE), 0x0400);  // a repeat address the loop-start block overrides
    voice_setup(0, 0x1000, 0x4000);
    key_on(1);
    EXPECT_EQ(spu.voices.repeat_address[0], 0x1000u);
    for (int pass = 0; pass < 3; pass++) {
        spu.end_flags = 0;
        run_samples(7);  // one block at 0x4000
        EXPECT_EQ(spu.voices.block_address[0], 0x1010u);
        EXPECT_EQ(spu.end_flags, 0u);
        run_samples(7);
        EXPECT_EQ(spu.voices.block_address[0], 0x1000u) << pass;
        EXPECT_EQ(spu.end_flags, 1u) << pass;
        EXPECT_NE(spu.voices.env_state[0], env_off);
    }
    // After the fetch a written repeat address holds until the next loop-start block.
    write(voice_reg(0, 0xE), 0x0204);  // 0x1020
    run_samples(7);
    run_samples(7);
    EXPECT_EQ(spu.voices.block_address[0], 0x1020u);
    run_samples(7);
    EXPECT_EQ(spu.voices.env_state[0], env_off);
    EXPECT_EQ(spu.voices.env_level[0], 0);
    EXPECT_EQ(spu.end_flags, 1u);
    run_samples(20);
    EXPECT_EQ(spu.voices.last_output[0], 0);
    key_on(1);
    EXPECT_EQ(spu.end_flags, 0u);
}

std::vector<s32> refdata_gauss() {
    std::ifstream f(std::string(CORVANIX_REFDATA_DIR) + "/spu/gauss_table.txt");
    std::vector<s32> table;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        s32 v;
        while (in >> v) table.push_back(v);
    }
    return table;
}

TEST(SpuTables, GaussianTableIsTheHardwareTable) {
    std::vector<s32> ref = refdata_gauss();
    ASSERT_EQ(ref.size(), 512u);
    for (int i = 0; i < 512; i++) ASSERT_EQ(gauss_table[i], ref[i]) << i;
    for (int i = 1; i < 512; i++) EXPECT_LE(gauss_table[i - 1], gauss_table[i]) << i;
    for (int i = 0; i < 16; i++) EXPECT_EQ(gauss_table[i], -1);
    for (int i = 16; i <= 22; i++) EXPECT_EQ(gauss_table[i], 0);
    for (int i = 23; i <= 26; i++) EXPECT_EQ(gauss_table[i], 1);
    EXPECT_EQ(gauss_table[128], 424);
    EXPECT_EQ(gauss_table[255], 4807);
    EXPECT_EQ(gauss_table[256], 4871);
    EXPECT_EQ(gauss_table[384], 15948);
    EXPECT_EQ(gauss_table[511], 22963);
    for (int n = 0; n < 256; n++) {
        s32 sum = gauss_table[255 - n] + gauss_table[511 - n] + gauss_table[256 + n] + gauss_table[n];
        EXPECT_GE(sum, 32639) << n;
        EXPECT_LE(sum, 32641) << n;
    }
}

template <int Taps>
void check_sinc_rows(const float (&table)[256][Taps]) {
    constexpr int centre = Taps / 2 - 1;
    for (int p = 0; p < 256; p++) {
        double sum = 0;
        for (int k = 0; k < Taps; k++) sum += table[p][k];
        EXPECT_NEAR(sum, 1.0, 1e-6) << p;
    }
    for (int k = 0; k < Taps; k++) EXPECT_NEAR(table[0][k], k == centre ? 1.0 : 0.0, 1e-7) << k;
    for (int p = 1; p < 256; p++)
        for (int k = 0; k < Taps; k++) EXPECT_NEAR(table[p][k], table[256 - p][Taps - 1 - k], 1e-6) << p << " " << k;
    // Half-way, the two middle taps carry the most and the nearest outer taps are negative.
    EXPECT_GT(table[128][centre], 0.55f);
    EXPECT_LT(table[128][centre - 1], 0.0f);
}

TEST(SpuTables, SincRowsAreNormalisedAndSymmetric) {
    spu_tables_init();
    check_sinc_rows(sinc8_table);
    check_sinc_rows(sinc16_table);
}

TEST_F(SpuVoices, GaussianWeightsAtWholeSamples) {
    // An impulse at sample 5 of a block, played at pitch 0x1000 (fraction 0):
    // the output walks through the table's four weights for phase 0.
    std::vector<int> nibbles(28, 0);
    nibbles[5] = 7;  // 28,672
    upload(0x1000, adpcm_block(0x00, 0x02, nibbles));
    std::vector<s32> g = refdata_gauss();
    settings.soundfilter = 0;
    voice_setup(0, 0x1000, 0x1000, 0x3FFF, adsr_instant_low);
    key_on(1);
    run_samples(5);  // samples i = 0..4: nothing yet at s[i] = sample 5
    const s32 weights[] = {g[0], g[256], g[511], g[255], 0};
    for (s32 w : weights) {
        run_samples(1);
        s32 sample = (w * 28672) >> 15;
        EXPECT_EQ(spu.voices.last_output[0], (sample * 0x7FFF) >> 15) << w;
    }
}

TEST_F(SpuVoices, SharpModeAfterAStateLoad) {
    // Irregular sound at a fractional pitch: the three modes give different samples.
    std::mt19937 rng(11);
    std::vector<u8> blocks;
    for (int b = 0; b < 8; b++) {
        std::vector<u8> blk(16);
        blk[0] = 0x02;
        blk[1] = b == 7 ? 0x03 : (b == 0 ? 0x04 : 0x00);
        for (int i = 2; i < 16; i++) blk[i] = u8(rng());
        blocks.insert(blocks.end(), blk.begin(), blk.end());
    }
    upload(0x1000, blocks);
    voice_setup(0, 0x1000, 0x0B00);
    voice_setup(1, 0x1000, 0x0B00);
    settings.soundfilter = 2;
    key_on(1);
    run_samples(200);
    const u64 saved_at = ctx->cycles;
    StateStream saved = state_writer();
    spu_serialize_chunk(saved);

    // Runs n samples from the saved state in a mode, keying voice 1 on first;
    // gives the outputs of voices 0 and 1 and the sample of voice 0's next block fetch.
    auto replay = [&](s32 mode, int n, std::vector<s32>& v0, std::vector<s32>& v1, int& fetch_at) {
        ctx->cycles = saved_at;
        StateStream in = state_reader(saved.buffer);
        spu_serialize_chunk(in);
        ASSERT_TRUE(in.ok);
        settings.soundfilter = mode;
        key_on(2);
        fetch_at = -1;
        u32 block = spu.voices.block_address[0];
        for (int i = 0; i < n; i++) {
            run_samples(1);
            v0.push_back(spu.voices.last_output[0]);
            v1.push_back(spu.voices.last_output[1]);
            if (fetch_at < 0 && spu.voices.block_address[0] != block) fetch_at = i;
        }
    };
    std::vector<s32> cubic0, cubic1, sharp0, sharp1;
    int fetch_cubic, fetch_sharp;
    replay(1, 60, cubic0, cubic1, fetch_cubic);
    replay(2, 60, sharp0, sharp1, fetch_sharp);
    ASSERT_EQ(fetch_cubic, fetch_sharp);
    ASSERT_GT(fetch_sharp, 2);
    ASSERT_LT(fetch_sharp, 50);
    // Voice 0 was playing at the load: cubic until its next block fetch, then sharp.
    for (int i = 0; i <= fetch_sharp; i++) EXPECT_EQ(sharp0[i], cubic0[i]) << i;
    int differ = 0;
    for (int i = fetch_sharp + 1; i < 60; i++) differ += sharp0[i] != cubic0[i];
    EXPECT_GT(differ, 10);
    // Voice 1 keyed on after the load: sharp at once (its samples become non-zero early).
    int differ1 = 0;
    for (int i = 0; i < 10; i++) differ1 += sharp1[i] != cubic1[i];
    EXPECT_GT(differ1, 3);
}

}  // namespace
