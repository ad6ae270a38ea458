// The fade slot pool: fades to neutral and to black step by step into the
// owner's colour word, the step count kept modulo 256, a full pool, a restart
// on the same actor, release of any slot and of addresses not on the list.
#include <gtest/gtest.h>

#include "game/passes/fade_slots.h"
#include "tests/game/passes/overlay_machine.h"

using namespace overlay_test;
using namespace fade;

namespace {

constexpr u32 actor = 0x80120000;

void start(CpuContext* ctx, u32 who, u32 r, u32 g, u32 b, u32 n) {
    ctx->r[29] = 0x801ffe00;
    ram_write32(0x801ffe00 + 16, n);
    run(ctx, fade_slot_start_addr, who, r, g, b);
}
void step_all(CpuContext* ctx) { run(ctx, fade_slots_step_addr); }
u32 list_length(u32 head_word) {
    u32 n = 0;
    for (u32 s = ram_read32(head_word); s != 0 && n < 1000; s = ram_read32(s + next)) n++;
    return n;
}

CpuContext* pool_machine() {
    CpuContext* ctx = overlay_machine();
    run(ctx, fade_slots_init_addr);
    ram_write16(actor + owner_flags, 0x0001);
    ram_write32(actor + owner_colour, 0x11223344);
    return ctx;
}

}  // namespace

TEST(FadeSlots, InitPutsEverySlotOnTheFreeList) {
    CpuContext* ctx = overlay_machine();
    ram_write32(used, 0x80123456);
    run(ctx, fade_slots_init_addr);
    EXPECT_EQ(ram_read32(used), 0u);
    EXPECT_EQ(ram_read32(free_head), pool);
    EXPECT_EQ(list_length(free_head), 256u);
    EXPECT_EQ(ram_read32(pool + 255 * slot_size + next), 0u);
}

TEST(FadeSlots, FadesRunToTheirEndAndReleaseTheSlot) {
    struct Case {
        u32 r, g, b, n;
        bool dark;
        std::vector<u32> colours;  // at the start, then after each step
    };
    const Case cases[] = {
        {255, 255, 255, 3, false, {0xffffff, 0xd4d4d4, 0xaaaaaa, 0x808080}},
        {0, 0, 0, 4, true, {0x808080, 0x606060, 0x404040, 0x202020, 0x000000}},
        {0x180, 128, 0, 2, false, {0x008080, 0x408080, 0x808080}},
        {255, 0, 0, 0, false, {0x0000ff}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pool_machine();
        if (c.dark) run(ctx, fade_slot_start_dark_addr, actor, c.n);
        else start(ctx, actor, c.r, c.g, c.b, c.n);
        const u32 slot = ram_read32(used);
        ASSERT_NE(slot, 0u);
        EXPECT_EQ(ram_read32(slot + owner), actor);
        EXPECT_EQ(ram_read16(actor + owner_flags), 0x0401u);
        EXPECT_EQ(ram_read32(actor + owner_colour), c.colours[0]) << c.n;
        for (size_t i = 1; i < c.colours.size(); i++) {
            step_all(ctx);
            EXPECT_EQ(ram_read32(actor + owner_colour), c.colours[i]) << c.n << " step " << i;
            EXPECT_EQ(ram_read32(slot + colour), c.colours[i]) << c.n << " step " << i;
        }
        EXPECT_EQ(ram_read32(used), slot);
        step_all(ctx);  // the call after the last step releases it
        EXPECT_EQ(ram_read32(used), 0u) << c.n;
        EXPECT_EQ(ram_read32(free_head), slot);
        EXPECT_EQ(list_length(free_head), 256u);
        EXPECT_EQ(ram_read16(actor + owner_flags), 0x0001u);
        EXPECT_EQ(ram_read32(actor + owner_colour), c.colours.back());
    }
}

TEST(FadeSlots, TheWhiteFlashsFractionsAndSteps) {
    CpuContext* ctx = pool_machine();
    start(ctx, actor, 255, 255, 255, 3);
    const u32 slot = ram_read32(used);
    EXPECT_EQ(s16(ram_read16(slot + step)), -10837);
    const u8 fractions[] = {0xab, 0x56, 0x01};
    for (u8 f : fractions) {
        step_all(ctx);
        EXPECT_EQ(ram_read8(slot + fraction), f);
    }
}

TEST(FadeSlots, ThreeHundredStepsAreStoredAsFortyFour) {
    CpuContext* ctx = pool_machine();
    start(ctx, actor, 255, 255, 255, 300);
    const u32 slot = ram_read32(used);
    EXPECT_EQ(ram_read8(slot + left), 44u);
    EXPECT_EQ(s16(ram_read16(slot + step)), -108);
    for (int i = 0; i < 45; i++) step_all(ctx);
    EXPECT_EQ(ram_read32(used), 0u);
    EXPECT_EQ(ram_read32(actor + owner_colour), 0xecececu);
}

TEST(FadeSlots, ARestartOnTheSameActorReusesItsSlot) {
    CpuContext* ctx = pool_machine();
    start(ctx, actor, 255, 255, 255, 3);
    const u32 slot = ram_read32(used);
    step_all(ctx);
    start(ctx, actor, 0, 0, 0, 2);
    EXPECT_EQ(ram_read32(used), slot);
    EXPECT_EQ(list_length(used), 1u);
    EXPECT_EQ(ram_read32(actor + owner_colour), 0u);
    EXPECT_EQ(ram_read8(slot + left), 2u);
    EXPECT_EQ(ram_read8(slot + fraction), 0u);
    step_all(ctx);
    EXPECT_EQ(ram_read32(actor + owner_colour), 0x404040u);
}

TEST(FadeSlots, AFullPoolStartsNothing) {
    CpuContext* ctx = pool_machine();
    for (u32 k = 0; k < 256; k++) {
        const u32 other = 0x80130000 + 64 * k;
        ram_write16(other + owner_flags, 0);
        start(ctx, other, 200, 200, 200, 10);
    }
    EXPECT_EQ(ram_read32(free_head), 0u);
    EXPECT_EQ(list_length(used), 256u);
    // The free list is empty: nothing, not even for an actor with a slot.
    start(ctx, actor, 255, 255, 255, 3);
    EXPECT_EQ(ram_read32(actor + owner_colour), 0x11223344u);
    EXPECT_EQ(ram_read16(actor + owner_flags), 0x0001u);
    EXPECT_EQ(run(ctx, fade_slot_take_addr, 0x80130000), 0u);
    start(ctx, 0x80130000, 1, 2, 3, 4);
    EXPECT_EQ(ram_read32(0x80130000 + owner_colour), 0xc8c8c8u);
}

TEST(FadeSlots, ReleaseTakesExactlyThatSlot) {
    CpuContext* ctx = pool_machine();
    u32 slots[3];
    for (u32 k = 0; k < 3; k++) {
        ram_write16(0x80130000 + 64 * k, 0);
        start(ctx, 0x80130000 + 64 * k, 200, 200, 200, 10);
        slots[k] = ram_read32(used);
    }
    // Used list: slots[2], slots[1], slots[0].
    run(ctx, fade_slot_release_addr, pool + 100 * slot_size);  // not on the used list
    EXPECT_EQ(list_length(used), 3u);
    EXPECT_EQ(list_length(free_head), 253u);
    for (u32 k : {1u, 2u, 0u}) {
        run(ctx, fade_slot_release_addr, slots[k]);
        EXPECT_EQ(ram_read32(free_head), slots[k]);
    }
    EXPECT_EQ(ram_read32(used), 0u);
    EXPECT_EQ(list_length(free_head), 256u);
}
