// Voices for sound effects: the busy word, the choice of voices by freedom,
// priority, envelope level and age, the program's tone block, the voice slot,
// and the queues that the sequencer's tick (the voice manager's own step
// under the tick's busy guard here) carries to the real SPU.
#include <gtest/gtest.h>

#include "game/spu_lib1/spu_voice_alloc.h"
#include "game/spu_lib1/spu_voice_masks.h"
#include "game/spu_lib1/spu_voice_setup.h"
#include "tests/game/spu_lib1/seq_tick_double.h"
#include "tests/game/spu_lib1/spu_bank_image.h"
#include "tests/game/spu_lib1/spu_writes.h"

using namespace spu_test;

namespace {

constexpr u32 minus_one = 0xFFFFFFFF;
constexpr u32 request = 0x80150000;

u32 slot(u32 v) { return seq_voice_slots + voice_slot::bytes * v; }

struct Voice {
    u8 state = 1;
    u16 level = 100;
    s16 priority = 0;
    s16 age = 0;
};

// `count` managed voices, all as `all` except those listed.
CpuContext* voices_machine(u32 count, Voice all, std::vector<std::pair<u32, Voice>> except = {}) {
    CpuContext* ctx = started();
    ram_write8(seq_voice_count, u8(count));
    for (u32 v = 0; v < 24; v++) {
        Voice x = all;
        for (auto& [n, e] : except)
            if (n == v) x = e;
        ram_write8(slot(v) + voice_slot::state, x.state);
        ram_write16(slot(v) + voice_slot::env_level, x.level);
        ram_write16(slot(v) + voice_slot::priority, u16(x.priority));
        ram_write16(slot(v) + voice_slot::age, u16(x.age));
        ram_write16(slot(v) + voice_slot::callback_flag, 1);
        ram_write16(slot(v) + voice_slot::callback_flag_2, 1);
    }
    for (u32 i = 0; i < 16; i++) ram_write32(seq_silent_ring + 4 * i, 0xFFFFFF ^ i);
    return ctx;
}

std::vector<u8> words_now() {
    std::vector<u8> bytes;
    for (u32 a = seq_voice_slots; a < seq_voice_slots + 24 * voice_slot::bytes; a++) bytes.push_back(ram_read8(a));
    for (u32 a = seq_silent_ring; a < seq_silent_ring + 64; a++) bytes.push_back(ram_read8(a));
    return bytes;
}

u32 alloc(CpuContext* ctx, u32 n, u32 priority) { return run(ctx, spu_voices_alloc_addr, n, priority); }

}  // namespace

TEST(SpuVoicesAlloc, FreeVoicesComeFirstInVoiceOrder) {
    CpuContext* ctx = voices_machine(24, Voice{0, 0, 0, 7});
    EXPECT_EQ(alloc(ctx, 0x103, 0x100), 0x000007u);  // low bytes: 3 voices, priority 0
    for (u32 v = 0; v < 24; v++) {
        EXPECT_EQ(ram_read16(slot(v) + voice_slot::age), v < 3 ? 2 - v : 10u) << v;
        EXPECT_EQ(ram_read8(slot(v) + voice_slot::state), v < 3 ? 1u : 0u) << v;
        EXPECT_EQ(ram_read16(slot(v) + voice_slot::callback_flag), v < 3 ? 0u : 1u) << v;
        EXPECT_EQ(ram_read16(slot(v) + voice_slot::callback_flag_2), v < 3 ? 0u : 1u) << v;
    }
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(ram_read32(seq_silent_ring + 4 * i), (0xFFFFFF ^ i) & ~7u) << i;

    // Nothing wanted: nothing changes.
    std::vector<u8> before = words_now();
    EXPECT_EQ(alloc(ctx, 0, 0), 0u);
    EXPECT_EQ(words_now(), before);
}

TEST(SpuVoicesAlloc, TakesOverByPriorityThenLevelThenAgeThenVoiceNumber) {
    struct Case {
        const char* what;
        u32 count;
        Voice all;
        std::vector<std::pair<u32, Voice>> except;
        u32 priority;
        u32 result;
    };
    const Case cases[] = {
        {"a free voice beats a lower priority", 8, {1, 100, 0, 0}, {{2, {1, 5, -3, 9}}, {6, {0, 0, 0, 0}}}, 127, 0x40},
        {"the scan stops at the first free voice", 8, {0, 0, 0, 0}, {{0, {1, 1, 0, 0}}}, 0, 0x02},
        {"the low-level voice 5", 24, {1, 100, 0, 0}, {{5, {1, 20, 0, 0}}}, 0, 0x20},
        {"a silent state with a level is not free", 4, {1, 100, 0, 0}, {{3, {0, 50, 0, 0}}}, 0, 0x08},
        {"all at priority 127 for priority 127", 24, {1, 100, 127, 0}, {}, 127, 0x01},
        {"a lower priority first", 4, {1, 10, 5, 9}, {{2, {1, 90, 3, 0}}}, 127, 0x04},
        {"at equal level the oldest", 4, {1, 10, 0, 3}, {{2, {1, 10, 0, 4}}}, 0, 0x04},
        {"at equal age the lowest number", 4, {1, 10, 0, 3}, {}, 0, 0x01},
        {"an age held from 0x8000 is never beaten", 4, {1, 10, 0, 5}, {{0, {1, 10, 0, -0x7000}}}, 0, 0x01},
        {"priority 0 cannot take priority 1", 4, {1, 10, 1, 0}, {}, 0, minus_one},
        {"priority 0 takes a negative priority", 4, {1, 10, 1, 0}, {{3, {1, 10, -1, 0}}}, 0, 0x08},
        {"only the managed voices", 3, {1, 10, 127, 0}, {{3, {0, 0, 0, 0}}}, 0, minus_one},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = voices_machine(c.count, c.all, c.except);
        std::vector<u8> before = words_now();
        EXPECT_EQ(alloc(ctx, 1, c.priority), c.result) << c.what;
        if (c.result == minus_one) EXPECT_EQ(words_now(), before) << c.what;
        else EXPECT_EQ(ram_read16(slot(__builtin_ctz(c.result)) + voice_slot::priority), c.priority) << c.what;
    }
}

TEST(SpuVoicesAlloc, AFailedSecondPassChangesNothing) {
    CpuContext* ctx = voices_machine(4, Voice{1, 10, 127, 0}, {{0, {0, 0, 0, 0}}});
    std::vector<u8> before = words_now();
    EXPECT_EQ(alloc(ctx, 2, 0), minus_one);
    EXPECT_EQ(words_now(), before);
    EXPECT_EQ(alloc(ctx, 2, 127), 0x03u);  // at 127 the second voice can be had
}

TEST(SpuVoicesAlloc, TakingOverANoiseVoiceClearsItsNoiseBitOnTheChip) {
    CpuContext* ctx = voices_machine(24, Voice{1, 100, 0, 0}, {{18, {2, 1, 0, 0}}});
    run(ctx, spu_noise_voices_set_addr, 8, (1u << 18) | (1u << 3));
    EXPECT_EQ(alloc(ctx, 1, 0), 1u << 18);
    EXPECT_EQ(spu_register(reg::noise_on_hi), 0u);
    EXPECT_EQ(spu_register(reg::noise_on), 1u << 3);
    EXPECT_EQ(ram_read8(slot(18) + voice_slot::state), 1u);
}

TEST(SpuBusy, TakeAndReleaseAnswer255WhenTheWordAlreadyHoldsTheirValue) {
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, spu_busy_take_addr), 1u);
    EXPECT_EQ(run(ctx, spu_busy_take_addr), 255u);
    EXPECT_EQ(ram_read32(seq_busy), 1u);
    EXPECT_EQ(run(ctx, spu_busy_release_addr), 1u);
    EXPECT_EQ(run(ctx, spu_busy_release_addr), 255u);
    EXPECT_EQ(ram_read32(seq_busy), 0u);
    ram_write32(seq_busy, 7);  // any other value counts as free
    EXPECT_EQ(run(ctx, spu_busy_take_addr), 1u);
}

TEST(SpuVoiceAttrQueue, QueuesTheMaskedFieldsAndSetsTheirDirtyBits) {
    struct Case {
        u32 voice, mask;
        u8 dirty;
    };
    const Case cases[] = {{0, 0, 0x3F}, {23, 0x01 | 0x20, 0x05}, {5, 0x04 | 0x10, 0x18}, {6, 0x40, 0}, {24, 0, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        const u16 fields[7] = {0x8000, 0xFFFF, 0x1234, u16(c.mask), 0x0203, 0xAABB, 0xCCDD};
        for (u32 i = 0; i < 7; i++) ram_write16(request + 2 * i, fields[i]);
        std::vector<u8> before;
        for (u32 a = seq_attr_dirty; a < seq_attr_queue + 25 * 16; a++) before.push_back(ram_read8(a));
        run(ctx, spu_voice_attr_queue_addr, c.voice, request);
        if (c.voice > 23) {
            for (u32 a = seq_attr_dirty; a < seq_attr_queue + 25 * 16; a++)
                ASSERT_EQ(ram_read8(a), before[a - seq_attr_dirty]) << std::hex << a;
            continue;
        }
        EXPECT_EQ(ram_read8(seq_attr_dirty + c.voice), c.dirty) << c.mask;
        u32 q = seq_attr_queue + 16 * c.voice;
        const u16 queued[6] = {0x0000, 0x7FFF, 0x1234, 0x0203, 0xAABB, 0xCCDD};
        const u8 bits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
        for (u32 i = 0; i < 6; i++) EXPECT_EQ(ram_read16(q + 2 * i), (c.dirty & bits[i]) ? queued[i] : 0u) << i;
    }
}

TEST(SpuKeyOnQueue, QueuesManagedVoicesAndTakesThemOutOfTheKeyOffQueue) {
    CpuContext* ctx = started();
    ram_write8(seq_voice_count, 20);
    ram_write16(seq_key_off_queue, 0xFFFF);
    ram_write16(seq_key_off_queue + 2, 0x00FF);
    run(ctx, spu_key_on_queue_addr, 0xFFFFFF);
    EXPECT_EQ(ram_read16(seq_key_on_queue), 0xFFFFu);
    EXPECT_EQ(ram_read16(seq_key_on_queue + 2), 0x000Fu);
    EXPECT_EQ(ram_read16(seq_key_off_queue), 0u);
    EXPECT_EQ(ram_read16(seq_key_off_queue + 2), 0x00F0u);
}

TEST(SpuReverbQueueSet, ChangesOnlyTheNamedVoices) {
    CpuContext* ctx = started();
    ram_write32(seq_reverb_voices, 0x00010001);
    run(ctx, spu_reverb_queue_set_addr, 0, 0xFFFFFF);
    EXPECT_EQ(ram_read32(seq_reverb_voices), 0x00010001u);
    run(ctx, spu_reverb_queue_set_addr, 0x800000, 0x800000);
    EXPECT_EQ(ram_read16(seq_reverb_voices + 2), 0x0081u);
    run(ctx, spu_reverb_queue_set_addr, 0x810001, 0x000002);
    EXPECT_EQ(ram_read32(seq_reverb_voices), 0x00000000u);
}

TEST(SpuProgramToneBlock, RefusesSlotsAndProgramsOutOfRange) {
    CpuContext* ctx = bank_machine();
    BankSpec b;
    b.programs = 4;
    b.tone_counts = {0, 3, 0, 2};
    bank_lay_out(b);
    ASSERT_EQ(run(ctx, spu_bank_open_addr, image, 2), 2u);
    struct Case {
        u32 bank, program, result;
    };
    const Case cases[] = {
        {2, 3, 1}, {2, 1, 0}, {0x10002, 0x20003, 1},  // low 16 bits
        {16, 0, minus_one}, {2, 128, minus_one}, {2, 0xFFFF, minus_one},
        {1, 0, minus_one},  // a slot that is not open
    };
    for (const Case& c : cases) EXPECT_EQ(run(ctx, spu_program_tone_block_addr, c.bank, c.program), c.result) << c.bank;
}

TEST(SpuVoiceSlot, SetFillsTheSlotAndMatchComparesBankProgramAndNote) {
    CpuContext* ctx = started();
    const u16 init[8] = {0x0011, 0x0003, 0x2000, 0x0040, 0x0002, 0x0005, 0x0007, 0xBEEF};
    for (u32 i = 0; i < 8; i++) ram_write16(request + 2 * i, init[i]);
    ram_write8(request + 16, 0x5A);
    for (u32 a = seq_voice_slots; a < seq_attr_dirty + 24; a++) ram_write8(a, 0xEE);
    run(ctx, spu_voice_slot_set_addr, 4, request);
    u32 s = slot(4);
    EXPECT_EQ(ram_read16(s + voice_slot::sample), 0x0011u);
    EXPECT_EQ(ram_read16(s + voice_slot::bank), 0x0003u);
    EXPECT_EQ(ram_read16(s + voice_slot::pitch), 0x2000u);
    EXPECT_EQ(ram_read16(s + voice_slot::note), 0x0040u);
    EXPECT_EQ(ram_read16(s + voice_slot::tone), 0x0002u);
    EXPECT_EQ(ram_read16(s + voice_slot::program), 0x0005u);
    EXPECT_EQ(ram_read16(s + voice_slot::tone_block), 0x0007u);
    EXPECT_EQ(ram_read16(s + voice_slot::seq_word), 0xBEEFu);
    EXPECT_EQ(ram_read8(s + voice_slot::seq_byte), 0x5Au);
    EXPECT_EQ(ram_read16(s + voice_slot::owner), 33u);
    EXPECT_EQ(ram_read16(s + voice_slot::age), 0xEEEEu);  // the other fields are left alone
    EXPECT_EQ(ram_read8(s + voice_slot::state), 0xEEu);

    // A voice above 23 has no slot: nothing at all is written.
    std::vector<u8> before;
    for (u32 a = seq_voice_slots; a < seq_attr_dirty + 24; a++) before.push_back(ram_read8(a));
    run(ctx, spu_voice_slot_set_addr, 24, request);
    for (u32 a = seq_voice_slots; a < seq_attr_dirty + 24; a++)
        ASSERT_EQ(ram_read8(a), before[a - seq_voice_slots]) << std::hex << a;

    struct Case {
        u32 voice, bank_program, note, result;
    };
    const Case cases[] = {{4, 0x0305, 0x40, 0}, {4, 0x0305, 0x10040, 0}, {4, 0x0405, 0x40, minus_one},
                          {4, 0x0306, 0x40, minus_one}, {4, 0x0305, 0x41, minus_one}, {24, 0x0305, 0x40, minus_one}};
    for (const Case& c : cases)
        EXPECT_EQ(run(ctx, spu_voice_slot_match_addr, c.voice, c.bank_program, c.note), c.result) << c.bank_program;
}

// The game's sound-effect start, then the sequencer's tick: the sine sample
// plays on the allocated voice at the queued pitch and feeds the reverb.
TEST(SpuVoiceSetupTruth, ASoundEffectSetUpForTheTickPlaysOnItsVoice) {
    CpuContext* ctx = bank_machine();
    u32 sample = looped_sine_bank(ctx);
    ram_write8(seq_voice_count, 24);
    spu_write(ctx, spu_io + reg::main_volume_l, 0x3FFF);
    spu_write(ctx, spu_io + reg::main_volume_r, 0x3FFF);
    for (u32 v = 0; v < 2; v++) ram_write8(slot(v) + voice_slot::state, 1);  // two voices playing

    EXPECT_EQ(run(ctx, spu_busy_take_addr), 1u);
    u32 voices = alloc(ctx, 1, 0);
    ASSERT_EQ(voices, 0x000004u);
    ASSERT_EQ(run(ctx, spu_program_tone_block_addr, 0, 0), 0u);
    const u16 init[8] = {1, 0, 0x2000, 60, 0, 0, 0, 0};
    for (u32 i = 0; i < 8; i++) ram_write16(request + 2 * i, init[i]);
    run(ctx, spu_voice_slot_set_addr, 2, request);
    const u16 attrs[7] = {0x3FFF, 0x3FFF, 0x2000, 0, u16(sample / 8), 0x00FF, 0x1F00};
    for (u32 i = 0; i < 7; i++) ram_write16(request + 2 * i, attrs[i]);
    run(ctx, spu_voice_attr_queue_addr, 2, request);
    run(ctx, spu_key_on_queue_addr, voices);
    run(ctx, spu_reverb_queue_set_addr, voices, voices);

    spu_writes_record();
    seq_tick_double(ctx);  // busy: the tick does nothing
    EXPECT_TRUE(spu_writes.empty());
    EXPECT_EQ(run(ctx, spu_busy_release_addr), 1u);
    spu_output.clear();
    seq_tick_double(ctx);
    EXPECT_EQ(spu_register(reg::reverb_on), 0x0004u);
    EXPECT_EQ(spu_register(reg::voice(2) + reg::voice_pitch), 0x2000u);
    EXPECT_EQ(ram_read32(seq_key_on_queue), 0u);
    ctx->cycles += 44100 * 768;
    spu_catch_up();
    double expected = 2 * 44100.0 / sine_period;
    EXPECT_NEAR(periods_per_second(spu_output), expected, expected * 0.01);
}
