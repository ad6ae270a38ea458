// Voice attributes on the real SPU: the voice mask and the attribute mask,
// the order of the register writes, volumes through the mode tables, notes
// through the voice's sample note, addresses, the envelope whole and field by
// field; every case label entered on its own; a table word that is no label;
// and a bank's looped sine played at its note and an octave up.
#include <gtest/gtest.h>

#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib2/spu_pitch.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/game/spu_lib2/attr_machine.h"

using namespace spu_test;

namespace {

struct VoiceRecord {
    u32 voices = 1u << 3;
    u32 mask = 0;
    s16 volume_l = 0x1000, volume_r = 0x2000;
    u16 mode_l = 0, mode_r = 0;
    u16 pitch = 0x0800, note = 0x4800, sample_note = 0x3C00;
    u32 start = 0x2000, repeat = 0x2010;
    s32 attack_mode = 5, sustain_mode = 7, release_mode = 7;
    u16 attack_rate = 0x40, decay_rate = 0x9, sustain_rate = 0x20, release_rate = 0x11, sustain_level = 0x6;
    u16 adsr_low = 0x1234, adsr_high = 0x5678;
};

void voice_lay_out(const VoiceRecord& v) {
    u32 r = attr_record;
    for (u32 i = 0; i < 64; i += 4) ram_write32(r + i, 0xA5A5A5A5);  // bytes no routine reads
    ram_write32(r + voice_attr::voice_mask, v.voices);
    ram_write32(r + voice_attr::mask, v.mask);
    ram_write16(r + voice_attr::volume_l, u16(v.volume_l));
    ram_write16(r + voice_attr::volume_r, u16(v.volume_r));
    ram_write16(r + voice_attr::volume_mode_l, v.mode_l);
    ram_write16(r + voice_attr::volume_mode_r, v.mode_r);
    ram_write16(r + voice_attr::pitch, v.pitch);
    ram_write16(r + voice_attr::note, v.note);
    ram_write16(r + voice_attr::sample_note, v.sample_note);
    ram_write32(r + voice_attr::start_addr, v.start);
    ram_write32(r + voice_attr::repeat_addr, v.repeat);
    ram_write32(r + voice_attr::attack_mode, u32(v.attack_mode));
    ram_write32(r + voice_attr::sustain_mode, u32(v.sustain_mode));
    ram_write32(r + voice_attr::release_mode, u32(v.release_mode));
    ram_write16(r + voice_attr::attack_rate, v.attack_rate);
    ram_write16(r + voice_attr::decay_rate, v.decay_rate);
    ram_write16(r + voice_attr::sustain_rate, v.sustain_rate);
    ram_write16(r + voice_attr::release_rate, v.release_rate);
    ram_write16(r + voice_attr::sustain_level, v.sustain_level);
    ram_write16(r + voice_attr::adsr_low, v.adsr_low);
    ram_write16(r + voice_attr::adsr_high, v.adsr_high);
}

CpuContext* voice_set(const VoiceRecord& v, CpuContext* ctx = nullptr) {
    if (!ctx) ctx = attr_machine();
    voice_lay_out(v);
    spu_writes_record();
    run(ctx, spu_voice_attr_set_addr, attr_record);
    return ctx;
}

// The writes of one voice as the routine makes them (read-modify-writes as
// their writes), offsets from the voice's registers.
std::vector<SpuWrite> of_voice(u32 v) {
    std::vector<SpuWrite> w;
    for (const SpuWrite& x : spu_writes)
        if (x.offset >= reg::voice(v) && x.offset < reg::voice(v) + 16) w.push_back({x.offset - reg::voice(v), x.value});
    return w;
}

}  // namespace

TEST(SpuVoiceAttrSet, MaskZeroAppliesEverythingInItsOrderAndTheFieldsReplaceTheWholeEnvelope) {
    VoiceRecord v;
    v.mode_l = 3;  // linear decrease
    v.mode_r = 0;  // fixed
    v.volume_l = 300;
    v.volume_r = -1;
    CpuContext* ctx = voice_set(v);
    const u16 attack = (0x80 | 0x40) << 8, decay = 0x9 << 4, sustain = (0x300 | 0x20) << 6, release = 0x20 | 0x11;
    EXPECT_EQ(of_voice(3), (std::vector<SpuWrite>{
                               {reg::voice_pitch, 0x0800},
                               {reg::voice_pitch, 0x2000},  // note 72 on sample note 60
                               {reg::voice_volume_l, 0xA07F},
                               {reg::voice_volume_r, 0x7FFF},
                               {reg::voice_start, 0x0400},
                               {reg::voice_repeat, 0x0402},
                               {reg::voice_adsr_low, 0x1234},
                               {reg::voice_adsr_high, 0x5678},
                               {reg::voice_adsr_low, u16(attack | 0x34)},
                               {reg::voice_adsr_low, u16(attack | decay | 0x4)},
                               {reg::voice_adsr_high, u16(sustain | 0x38)},
                               {reg::voice_adsr_high, u16(sustain | release)},
                               {reg::voice_adsr_low, u16(attack | decay | 0x6)},
                           }));
    EXPECT_EQ(spu_writes.size(), of_voice(3).size());
    EXPECT_EQ(ram_read16(spu_voice_sample_note + 2 * 3), 0x3C00u);
    EXPECT_EQ(ctx->r[kit::v0], 0u);
}

TEST(SpuVoiceAttrSet, TheVoiceMaskNamesVoicesInAscendingOrder) {
    struct Case {
        u32 voices;
        std::vector<u32> written;  // voices, in order
    };
    const Case cases[] = {{0, {}}, {0xFF000000, {}}, {0x00800001, {0, 23}}, {0x00FFFFFF, {}}};
    for (const Case& c : cases) {
        VoiceRecord v;
        v.voices = c.voices;
        v.mask = 0x10;  // pitch alone
        voice_set(v);
        std::vector<u32> written;
        for (const SpuWrite& w : spu_writes) written.push_back(w.offset / 16);
        if (c.voices == 0x00FFFFFF)
            for (u32 n = 0; n < 24; n++) EXPECT_EQ(written.at(n), n);
        else
            EXPECT_EQ(written, c.written) << std::hex << c.voices;
    }
}

TEST(SpuVoiceAttrSet, VolumesFixedOrThroughTheModeTables) {
    struct Case {
        u32 mask;
        u16 mode;
        s16 volume;
        std::vector<SpuWrite> writes;
    };
    const Case cases[] = {
        {0x0001, 3, 300, {{reg::voice_volume_l, 300}}},  // no mode bit: fixed
        {0x0004, 3, 300, {}},
        {0x0100, 3, 300, {}},
        {0x0005, 0, -1, {{reg::voice_volume_l, 0x7FFF}}},
        {0x0005, 8, 300, {{reg::voice_volume_l, 300}}},
        {0x0005, 0xFFFF, 300, {{reg::voice_volume_l, 300}}},
        {0x0005, 3, 300, {{reg::voice_volume_l, 0xA07F}}},
        {0x0005, 3, -5, {{reg::voice_volume_l, 0xA000}}},
        {0x0005, 1, 5, {{reg::voice_volume_l, 0x8005}}},
        {0x0005, 7, 127, {{reg::voice_volume_l, 0xE07F}}},
        {0x000A, 2, 128, {{reg::voice_volume_r, 0x907F}}},
        {0x000A, 6, 0, {{reg::voice_volume_r, 0xD000}}},
    };
    for (const Case& c : cases) {
        VoiceRecord v;
        v.mask = c.mask;
        v.mode_l = v.mode_r = c.mode;
        v.volume_l = v.volume_r = c.volume;
        voice_set(v);
        EXPECT_EQ(of_voice(3), c.writes) << std::hex << c.mask << " " << c.mode;
    }
}

TEST(SpuVoiceAttrSet, NotesComeFromTheVoicesSampleNote) {
    CpuContext* ctx = attr_machine();
    VoiceRecord v;
    v.mask = 0x20;  // the sample note after start-up: 0xC000, centre note 192
    v.note = 0xC000 + 0x0C00;
    voice_set(v, ctx);
    EXPECT_EQ(of_voice(3), (std::vector<SpuWrite>{{reg::voice_pitch, 0x2000}}));
    v.mask = 0x60;  // the sample note of the same call
    v.sample_note = 0x3C00;
    v.note = 0x3D00;
    voice_set(v, ctx);
    EXPECT_EQ(of_voice(3), (std::vector<SpuWrite>{{reg::voice_pitch, 0x10EF}}));
    v.mask = 0x20;  // kept for later calls
    v.sample_note = 0;
    v.note = 0x3000;
    voice_set(v, ctx);
    EXPECT_EQ(of_voice(3), (std::vector<SpuWrite>{{reg::voice_pitch, 0x0800}}));
    EXPECT_EQ(ram_read16(spu_voice_sample_note + 2 * 3), 0x3C00u);
    EXPECT_EQ(ram_read16(spu_voice_sample_note + 2 * 4), 0xC000u);
}

TEST(SpuVoiceAttrSet, EnvelopeFieldsAreClampedAndKeepTheOtherBits) {
    struct Case {
        u32 mask;
        u16 rate;
        s32 mode;
        u16 low_after, high_after;
    };
    // Before: ADSR low 0x5555, high 0xAAAA.
    const Case cases[] = {
        {0x0800, 200, 5, 0x7F55, 0xAAAA},           // attack 127, mode not read without 0x100
        {0x0900, 200, 5, 0xFF55, 0xAAAA},           // exponential
        {0x0900, 3, 4, 0x0355, 0xAAAA},
        {0x1000, 16, 0, 0x55F5, 0xAAAA},            // decay 15
        {0x2000, 300, 5, 0x5555, u16((0x100 | 127) << 6 | 0x2A)},  // linear decrease without 0x200
        {0x2200, 300, 3, 0x5555, u16((0x100 | 127) << 6 | 0x2A)},
        {0x2200, 1, 0, 0x5555, u16((0x100 | 1) << 6 | 0x2A)},
        {0x2200, 1, 6, 0x5555, u16((0x100 | 1) << 6 | 0x2A)},
        {0x2200, 1, -1, 0x5555, u16((0x100 | 1) << 6 | 0x2A)},
        {0x2200, 1, 1, 0x5555, u16(1 << 6 | 0x2A)},  // linear increase
        {0x2200, 1, 5, 0x5555, u16((0x200 | 1) << 6 | 0x2A)},
        {0x4000, 40, 7, 0x5555, 0xAA9F},            // release 31, linear without 0x400
        {0x4400, 40, 7, 0x5555, 0xAABF},
        {0x8000, 20, 0, 0x555F, 0xAAAA},            // sustain level 15
    };
    for (const Case& c : cases) {
        CpuContext* ctx = attr_machine();
        spu_write(ctx, spu_io + reg::voice(3) + reg::voice_adsr_low, 0x5555);
        spu_write(ctx, spu_io + reg::voice(3) + reg::voice_adsr_high, 0xAAAA);
        VoiceRecord v;
        v.mask = c.mask;
        v.attack_rate = v.decay_rate = v.sustain_rate = v.release_rate = v.sustain_level = c.rate;
        v.attack_mode = v.sustain_mode = v.release_mode = c.mode;
        voice_set(v, ctx);
        EXPECT_EQ(spu_register(reg::voice(3) + reg::voice_adsr_low), c.low_after) << std::hex << c.mask << " " << c.mode;
        EXPECT_EQ(spu_register(reg::voice(3) + reg::voice_adsr_high), c.high_after) << std::hex << c.mask << " " << c.mode;
        EXPECT_EQ(spu_writes.size(), 1u);
    }
}

TEST(SpuVoiceAttrSet, AddressesAreRoundedUpToEightBytes) {
    VoiceRecord v;
    v.mask = 0x10080;
    v.start = 0x1001;
    v.repeat = 0x7FFF8;
    voice_set(v);
    EXPECT_EQ(of_voice(3), (std::vector<SpuWrite>{{reg::voice_start, 0x0201}, {reg::voice_repeat, 0xFFFF}}));
}

TEST(SpuVoiceAttrSetEntryCopies, EachLabelEndsAsTheRoutineThroughItsTableWord) {
    VoiceRecord v;
    v.voices = (1u << 3) | (1u << 4) | (1u << 23);
    v.mode_l = 2;
    v.mode_r = 6;
    v.volume_l = 0x50;
    v.volume_r = -3;
    for (u32 m = 0; m < 7; m++) {
        entry_copy_check(spu_voice_attr_set_addr, voice_volume_modes_left + 4 * 1, voice_left_labels[m], 0x800972e0,
                         [&] { voice_lay_out(v); });
        entry_copy_check(spu_voice_attr_set_addr, voice_volume_modes_right + 4 * 5, voice_right_labels[m],
                         0x800973c0, [&] { voice_lay_out(v); });
    }
}

TEST(SpuVoiceAttrSetDeathTest, ATableWordThatIsNoLabelIsFatal) {
    for (bool right : {false, true}) {
        EXPECT_EXIT(
            {
                attr_machine();
                VoiceRecord v;
                v.mode_l = v.mode_r = 4;
                voice_lay_out(v);
                ram_write32((right ? voice_volume_modes_right : voice_volume_modes_left) + 12,
                            right ? voice_left_labels[3] : 0x12345678);
                run(&cpu, spu_voice_attr_set_addr, attr_record);
            },
            testing::KilledBySignal(SIGABRT),
            right ? "jump table at 800973C0: target 80097300 not in table"
                  : "jump table at 800972E0: target 12345678 not in table");
    }
}

TEST(SpuNoteToPitch, QuarterSemitoneStepsFromTheCentreNote) {
    struct Case {
        u32 note, fine, pitch;
    };
    const Case cases[] = {
        {60, 0, 0x1000},  {72, 0, 0x2000},  {48, 0, 0x0800},   {61, 0, 0x10EF}, {59, 0, 0x0EF4},
        {60, 32, 0x103B}, {60, 16, 0x101D}, {24, 0, 0x0200},   {0, 0, 0x0080},  {84, 0, 0x3FFF},
        {107, 127, 0x3FFF}, {108, 0, 0},    {60, 128, 0x10EF}, {96, 0, 0x3FFF}, {120, 0, 0},
        {0x1003C, 0x10000, 0x1000},  // only the low 16 bits count
    };
    CpuContext* ctx = attr_machine();
    for (const Case& c : cases) {
        u32 sp = ctx->r[kit::sp];
        EXPECT_EQ(run(ctx, spu_note_to_pitch_addr, 60, 0, c.note, c.fine), c.pitch) << c.note << "/" << c.fine;
        EXPECT_EQ(ctx->r[kit::v1], c.pitch);
        EXPECT_EQ(ctx->r[kit::sp], sp);
    }
    // Fine tunes count on from the centre's fine tune.
    EXPECT_EQ(run(ctx, spu_note_to_pitch_addr, 60, 64, 60, 96), 0x103Bu);
    EXPECT_EQ(run(ctx, spu_note_to_pitch_addr, 61, 0, 60, 0), 0x0EF4u);  // as 59 on 60
}

// The sine of a bank set up with the note attribute and keyed on: at its
// centre note it plays at its own rate, 12 notes up at twice it.
TEST(SpuVoiceAttrTruth, ABankSampleKeyedOnPlaysAtItsNoteAndAnOctaveUp) {
    for (u32 up : {0u, 12u}) {
        CpuContext* ctx = bank_machine();
        mode_tables_lay_out();
        u32 sample = looped_sine_bank(ctx);
        spu_write(ctx, spu_io + reg::main_volume_l, 0x3FFF);
        spu_write(ctx, spu_io + reg::main_volume_r, 0x3FFF);
        VoiceRecord v;
        v.voices = 1u << 9;
        v.mask = 0x1 | 0x2 | 0x20 | 0x40 | 0x80 | 0x20000 | 0x40000;
        v.volume_l = v.volume_r = 0x3FFF;
        v.sample_note = 0x3C00;
        v.note = u16((60 + up) << 8);
        v.start = sample;
        v.adsr_low = 0x00FF;
        v.adsr_high = 0x1F00;
        voice_set(v, ctx);
        spu_output.clear();
        run(ctx, spu_key_on_off_addr, 1, 1u << 9);
        ctx->cycles += 44100 * 768;
        spu_catch_up();
        double expected = 44100.0 / sine_period * (up ? 2 : 1);
        EXPECT_NEAR(periods_per_second(spu_output), expected, expected * 0.01) << up;
    }
}
