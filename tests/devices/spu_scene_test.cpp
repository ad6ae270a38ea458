// A busy scene played in each interpolation mode and compared with digests of
// what the SPU made when the scene was written: the handed-over output, the
// register reads along the way, the samples at which the address-match
// interrupt came, and the final sound RAM and voice records. The scene covers
// every path of sample generation, so a change that alters a single sample,
// RAM byte or interrupt time shows up here.
#include <random>

#include "tests/devices/spu_fixture.h"

namespace {

struct Fnv {
    u64 h = 0xCBF29CE484222325ull;
    void byte(u8 b) { h = (h ^ b) * 0x100000001B3ull; }
    void bytes(const void* p, size_t n) {
        for (size_t i = 0; i < n; i++) byte(static_cast<const u8*>(p)[i]);
    }
    void word(u32 w) { bytes(&w, 4); }
};

struct SceneDigest {
    u64 output;
    u64 reads;
    u64 irqs;
    u64 ram;
    u64 voices;
    bool operator==(const SceneDigest&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SceneDigest& d) {
    char text[200];
    std::snprintf(text, sizeof text, "{0x%016llXull, 0x%016llXull, 0x%016llXull, 0x%016llXull, 0x%016llXull}",
                  (unsigned long long)d.output, (unsigned long long)d.reads, (unsigned long long)d.irqs,
                  (unsigned long long)d.ram, (unsigned long long)d.voices);
    return os << text;
}

class SpuScene : public SpuTest {
protected:
    std::mt19937 rng{2024};
    u64 made = 0;  // output samples (stereo frames) made so far
    Fnv reads;
    std::vector<u64> irq_at;

    std::vector<u8> random_blocks(int count, u8 first_flags, u8 last_flags) {
        std::vector<u8> out;
        for (int b = 0; b < count; b++) {
            std::vector<u8> blk(16);
            blk[0] = u8(rng());  // every shift and filter, the ignored bit 7 too
            blk[1] = u8((rng() & 0xF8) | (b == 0 ? first_flags : b == count - 1 ? last_flags : 0));
            for (int i = 2; i < 16; i++) blk[i] = u8(rng());
            out.insert(out.end(), blk.begin(), blk.end());
        }
        return out;
    }

    void reg(u32 offset, u16 value) { write(spu_base + offset, value); }

    void setup() {
        upload(0x0000, random_blocks(256, 0, 0));             // reached by the wrap at the top of RAM
        upload(0x1000, random_blocks(240, 0x04, 0x03));       // a long loop
        upload(0x2000, random_blocks(6, 0x00, 0x01));         // one shot that ends
        upload(0x3000, random_blocks(4, 0x00, 0x03));         // short loop, repeat set by the game
        upload(0x3020, adpcm_constant(0x0C, 0x04, 7));        // ... whose third block marks the loop start
        upload(0x7E000, random_blocks(256, 0x00, 0x00));      // the reverb work area, 0x7E000 up
        for (u32 a = 0x4000; a < 0x4080; a += 16)               // a small loop of loud data that clamps
            upload(a, adpcm_constant(0x40, a == 0x4000 ? 0x04 : a == 0x4070 ? 0x03 : 0, 7));

        struct VoiceSetup {
            u32 start;
            u16 pitch, vol_l, vol_r, adsr_lo, adsr_hi;
        };
        const VoiceSetup setups[24] = {
            {0x1000, 0x1000, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},  // plain
            {0x1040, 0x0800, 0x2000, 0x6000, 0x00FF, 0x1F00},  // modulated by voice 0
            {0x1200, 0xC000, 0x3000, 0x3000, 0x0A8F, 0x5FC4},  // modulated, negative pitch register
            {0x1100, 0x0000, 0x3FFF, 0x1000, 0x00FF, 0x1F00},  // pitch 0, changed later
            {0x1300, 0x4000, 0x4000, 0x3FFF, 0x3C7A, 0x9F85},  // fastest pitch, volume -32768
            {0x1080, 0xFFFF, 0x3FFF, 0x7FFF, 0x00F0, 0xDF25},  // above the limit
            {0x1010, 0x1234, 0x2800, 0x2800, 0x00FF, 0x1F00},  // noise
            {0x2000, 0x1800, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},  // one shot
            {0x3000, 0x0E00, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},  // short loop
            {0x7FFC0, 0x1000, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00}, // wraps to 0x00000
            {0x7F000, 0x0C00, 0x3FFF, 0x3FFF, 0x00FF, 0x1F1F},  // inside the reverb work area, keyed later
            {0x1400, 0x0900, 0xC07F, 0x3FFF, 0xB8F3, 0x8F00},  // exponential sweep up, slow exponential attack
            {0x1500, 0x0A10, 0x8040, 0x9044, 0x5F34, 0x1FD3},  // linear sweeps, the right one inverted
            {0x1600, 0x0B20, 0xE07C, 0xA001, 0x00FF, 0x4A00},  // exponential and linear sweeps down
            {0x4000, 0x1000, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},  // loud loop
            {0x1700, 0x0D40, 0x3FFF, 0x3FFF, 0x7F7F, 0xCE2A},  // noise, sustain exponential down
            {0x1800, 0x0E50, 0x5000, 0x3FFF, 0x2421, 0x0B6D},  // negative fixed volume
            {0x1900, 0x0F60, 0x3FFF, 0x3FFF, 0x8800, 0x8040},  // modulated
            {0x1A00, 0x1070, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},
            {0x1B00, 0x2080, 0x3FFF, 0x3FFF, 0x1234, 0x5678},
            {0x1C00, 0x3090, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},  // modulated
            {0x1D00, 0x00A0, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},
            {0x1E00, 0x07B0, 0x3FFF, 0x3FFF, 0x3333, 0xA0A0},  // noise
            {0x1F00, 0x05C0, 0x3FFF, 0x3FFF, 0x00FF, 0x1F00},
        };
        for (int v = 0; v < 24; v++) {
            const VoiceSetup& s = setups[v];
            voice_setup(v, s.start, s.pitch, 0, s.adsr_lo, s.adsr_hi);
            write(voice_reg(v, 0x0), s.vol_l);
            write(voice_reg(v, 0x2), s.vol_r);
        }
        write(voice_reg(8, 0xE), 0x3010 / 8);

        const u16 preset[32] = {0x00E3, 0x00A9, 0x6F60, 0x4FA8, 0xBCE0, 0x4510, 0xBEF0, 0xB4C0,
                                0x5280, 0x4EC0, 0x0904, 0x076B, 0x0824, 0x065F, 0x07A2, 0x0616,
                                0x076C, 0x05ED, 0x05EC, 0x042E, 0x050F, 0x0305, 0x0462, 0x02B7,
                                0x042F, 0x0265, 0x0264, 0x01B2, 0x0100, 0x0080, 0x8000, 0x8000};
        for (u32 i = 0; i < 32; i++) reg(0x1C0 + 2 * i, preset[i]);
        reg(reg_reverb_start, 0x7E000 / 8);
        reg(reg_reverb_out_l, 0x3000);
        reg(reg_reverb_out_r, 0xD000);
        reg(reg_reverb_on, 0xFBFF);
        reg(reg_reverb_on + 2, 0x00EF);
        reg(reg_pitch_mod, 0x0007);
        reg(reg_pitch_mod + 2, 0x0012);
        reg(reg_noise_on, 0x8040);
        reg(reg_noise_on + 2, 0x0040);
        reg(reg_main_volume_l, 0xC050);
        reg(reg_main_volume_r, 0x3FFF);
        reg(reg_cd_volume_l, 0x5000);
        reg(reg_cd_volume_r, 0xB000);
        reg(reg_irq_address, (0x1000 + 16 * 20) / 8);
        reg(reg_control, ctrl_on | ctrl_reverb_master | ctrl_cd_audio | ctrl_cd_reverb | ctrl_irq_enable | 0x1500);
        key_on(0xFFFBFF);
    }

    void push_inputs(int line) {
        std::vector<s16> frames(2 * 700);
        for (s16& s : frames) s = s16(rng());
        if (line % 3 == 0) spu_cd_input_push(frames.data(), 700, 37800);
        else if (line % 3 == 1) spu_cd_input_push(frames.data(), 588, 44100);
        else spu_voice_input_push(frames.data(), 350, 18900);
    }

    void observe(int line) {
        int v = line % 24;
        const u32 levels = spu_base + reg_voice_levels + 4 * u32(v);
        for (u32 r : {voice_reg(v, 0xC), levels, levels + 2, spu_base + reg_end_flags, spu_base + reg_end_flags_hi,
                      spu_base + reg_status, spu_base + reg_current_main_l, spu_base + reg_current_main_r})
            reads.word(read(r));
    }

    // The script, line by line: register changes, inputs, a state round trip.
    void events(int line) {
        switch (line) {
            case 400: key_on(1u << 10); break;                    // the voice in the reverb work area
            case 900: key_off(0x000F0F); break;
            case 1300: reg(16 * 3 + 4, 0x0800); break;
            case 1500: write(voice_reg(8, 0xE), 0x3000 / 8); break;
            case 2000: key_off(1u << 10); break;
            case 2600: write(voice_reg(4, 0x0), 0x9F1E); break;
            case 3000: key_on(0x000F0F); break;
            case 3500: {
                StateStream s = state_writer();
                spu_serialize_chunk(s);
                StateStream r = state_reader(s.buffer);
                spu_serialize_chunk(r);
                ASSERT_TRUE(r.ok);
                break;
            }
            case 4000: reg(reg_control, ctrl_on | ctrl_reverb_master | ctrl_cd_audio | ctrl_irq_enable | 0x3D00); break;
            case 4300: reg(reg_control, ctrl_reverb_master | ctrl_cd_audio | ctrl_irq_enable | 0x3D00); break;
            case 4400: reg(reg_control, ctrl_on | ctrl_reverb_master | ctrl_cd_audio | ctrl_irq_enable | 0x0200); break;
            case 5000: {
                // DMA into blocks being played, then through the data port.
                reg(reg_transfer_address, (0x1000 + 16 * 30) / 8);
                for (int i = 0; i < 64; i++) spu_dma_write(u32(rng()));
                upload(0x2000, random_blocks(6, 0x00, 0x01));
                key_on(1u << 7);
                break;
            }
            case 5600: reg(reg_control, ctrl_on | ctrl_cd_audio | ctrl_irq_enable | 0x1500); break;
            case 6200: reg(reg_control, ctrl_on | ctrl_reverb_master | ctrl_cd_audio | ctrl_irq_enable | 0x1500); break;
            case 6500: fmv_standin = FmvStandin{true, true, 12000, -9000, 0}; break;
            case 6900: fmv_standin = FmvStandin{true, false, 0, 0, 0}; break;
            case 7100: fmv_standin = FmvStandin{}; break;
            case 7500: key_on(0xFFFFFF); break;
            case 8000: reg(reg_pitch_mod, 0xFFFF); break;
            case 8500: key_off(0xFFFFFF); break;
            case 9500: key_on(0x0F00F0); break;
            default: break;
        }
        if (line % 200 == 100) push_inputs(line / 200);
        if (line % 37 == 5) observe(line);
    }

    void advance(u64 cycles) {
        ctx->cycles += cycles;
        spu_catch_up();
        made = (spu_output.size() + fed_audio.samples.size()) / 2;
        if (i_stat & irq_spu) {
            irq_at.push_back(made);
            i_stat = 0;
        }
    }

    // Acknowledged now and then; in between the flag holds further interrupts off.
    void acknowledge() {
        if (!(read(spu_base + reg_status) & 0x40)) return;
        u16 control = spu_reg(reg_control);
        reg(reg_control, control & ~ctrl_irq_enable);
        reg(reg_control, control);
    }

    SceneDigest play(s32 mode) {
        settings.soundfilter = mode;
        setup();
        for (int line = 1; line <= 10000; line++) {
            events(line);
            if (line % 50 == 7) {
                // Sample by sample, with uneven steps, so that the interrupt's sample shows.
                for (int k = 0; k < 30; k++) advance(k % 3 == 0 ? 700 : 791);
            } else if (line % 97 == 0) {
                advance(768 * 150 + 33);  // several chunks in one catch-up
            } else {
                advance(scanline_cycles);
            }
            if (line % scanlines_per_frame == 0) spu_tick(ctx);
            if (line % 40 == 0) acknowledge();
        }
        spu_tick(ctx);
        Fnv out, irqs, ram, voices;
        out.bytes(fed_audio.samples.data(), fed_audio.samples.size() * sizeof(s16));
        out.word(u32(fed_audio.calls));
        for (u64 at : irq_at) irqs.word(u32(at));
        ram.bytes(spu.ram, sizeof spu.ram);
        StateStream saved = state_writer();
        spu_serialize_chunk(saved);
        voices.bytes(&saved.buffer[4 + spu_ram_size + 1024], spu_voice_count * sizeof(SpuVoice));  // the voice records
        voices.word(spu.end_flags);
        voices.word(spu.reverb_address);
        voices.word(spu.noise);
        return {out.h, reads.h, irqs.h, ram.h, voices.h};
    }
};

TEST_F(SpuScene, EveryModeMakesWhatItMadeWhenTheSceneWasRecorded) {
    const SceneDigest expected[3] = {
        {0xB3AFA9EE785AA173ull, 0xD0F112BF55851146ull, 0xED077591560A0A33ull, 0x33684F1AB5075453ull,
         0x453CB7E4C9382392ull},
        {0xFD4F1ECCA473427Cull, 0x454B7D77DF552258ull, 0xE880ECEE3808C08Full, 0xDC0D210744227BE2ull,
         0x5DF6A53A2E2AC8F3ull},
        {0x1172237EC1ED685Eull, 0xF85EFE1431DB77B2ull, 0x4EC1CADA1A654E05ull, 0x9561818F9AB92E42ull,
         0x75065095CE766F3Dull},
    };
    // The voices run four at a time, and eight at a time where the CPU allows.
    const bool wide_possible = spu_wide_lanes;
    for (bool wide : {false, true}) {
        if (wide && !wide_possible) continue;
        for (s32 mode = 0; mode < 3; mode++) {
            SetUp();
            spu_wide_lanes = wide;
            rng.seed(2024);
            made = 0;
            reads = Fnv{};
            irq_at.clear();
            SceneDigest got = play(mode);
            EXPECT_EQ(got, expected[mode]) << "soundfilter " << mode << (wide ? ", eight lanes" : ", four lanes");
            EXPECT_GE(irq_at.size(), 10u);  // the interrupt keeps coming through the scene
        }
    }
    spu_wide_lanes = wide_possible;
}

}  // namespace
