// Tint fades: set at once, faded in from neutral, flashed and faded back to
// the tint in force, and the step that restores it.
#include <gtest/gtest.h>

#include "game/object_core/object_tint.h"
#include "tests/game/object_core/object_machine.h"

using namespace object_test;

namespace {

struct Tint {
    u32 colour, saved;
    u32 steps;
    s32 dr, dg, db;
    bool flag;
    bool operator==(const Tint&) const = default;
};
void PrintTo(const Tint& t, std::ostream* os) {
    *os << std::hex << "{colour 0x" << t.colour << " saved 0x" << t.saved << std::dec << " steps " << t.steps
        << " delta " << t.dr << "/" << t.dg << "/" << t.db << " flag " << t.flag << "}";
}

Tint tint_of(u32 o) {
    return {ram_read32(o + ao::tint),        ram_read32(o + ao::saved_tint),         ram_read16(o + ao::tint_steps),
            s16_at(o + ao::tint_delta),      s16_at(o + ao::tint_delta + 2),         s16_at(o + ao::tint_delta + 4),
            (ram_read16(o + ao::object_flags) & ao::flag_tinted) != 0};
}

void fade(CpuContext* ctx, u32 o, s32 frames, u32 r, u32 g, u32 b) {
    ram_write32(ctx->r[kit::sp] + 16, b);
    run(ctx, object_tint_fade_addr, o, u32(frames), r, g);
}

void step(CpuContext* ctx, u32 o, u32 n = 1) {
    for (u32 i = 0; i < n; i++) run(ctx, object_tint_step_addr, o);
}

u32 tinted_actor(u32 colour, bool flag) {
    const u32 o = actors::actor_put(block(0), class_a);
    ram_write32(o + ao::tint, colour);
    ram_write16(o + ao::object_flags, 0x8000 | (flag ? ao::flag_tinted : 0));
    return o;
}

}  // namespace

TEST(ObjectTint, FlashOfFourFramesShowsTheColourThenFadesBackAndRestores) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0x00102030, false);
    fade(ctx, o, 4, 255 | 0x100, 0, 0x300);  // only the low bytes count
    EXPECT_EQ(tint_of(o), (Tint{0x0000ff, 0x1102030, 5, -31, 32, 32, true}));
    step(ctx, o);
    EXPECT_EQ(tint_of(o), (Tint{0x2020e0, 0x1102030, 4, -31, 32, 32, true}));
    step(ctx, o, 3);
    EXPECT_EQ(tint_of(o).colour, 0x808083u);
    step(ctx, o);
    EXPECT_EQ(tint_of(o), (Tint{0x1102030, 0, 0, -31, 32, 32, false}));
    EXPECT_EQ(ram_read16(o + ao::object_flags), 0x8000);
    step(ctx, o);  // no fade runs: nothing changes
    EXPECT_EQ(tint_of(o), (Tint{0x1102030, 0, 0, -31, 32, 32, false}));
}

TEST(ObjectTint, SecondFlashKeepsTheTintSavedByTheFirst) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0x00405060, true);
    fade(ctx, o, 4, 255, 0, 0);
    step(ctx, o, 2);
    fade(ctx, o, 2, 0, 0, 255);
    EXPECT_EQ(tint_of(o), (Tint{0xff0000, 0x3405060, 3, 64, 64, -63, true}));
    step(ctx, o, 3);
    EXPECT_EQ(tint_of(o), (Tint{0x3405060, 0, 0, 64, 64, -63, true}));  // the tint from before the first flash
}

TEST(ObjectTint, FadeInFromNeutralEndsOnTheSavedWord) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0x00112233, false);
    ram_write32(o + ao::saved_tint, 0x2445566);
    fade(ctx, o, -8, 0, 128, 128);
    EXPECT_EQ(tint_of(o), (Tint{0x808080, 0x2445566, 8, -16, 0, 0, true}));
    step(ctx, o, 7);
    EXPECT_EQ(tint_of(o).colour, 0x808010u);
    step(ctx, o);
    EXPECT_EQ(tint_of(o), (Tint{0x2445566, 0, 0, -16, 0, 0, true}));
}

TEST(ObjectTint, NegativeStepsDivideTowardZero) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0, false);
    fade(ctx, o, -3, 0, 255, 127);  // -128/3, 127/3, -1/3
    EXPECT_EQ(tint_of(o), (Tint{0x808080, 0, 3, -42, 42, 0, true}));
    fade(ctx, o, 3, 0, 255, 127);   // 128/3, -127/3, 1/3
    EXPECT_EQ(tint_of(o), (Tint{0x7fff00, 0x1808080 | 0x2000000, 4, 42, -42, 0, true}));
}

TEST(ObjectTint, ZeroFramesSetsAtOnceAndStopsAFadeKeepingTheSavedTint) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0x00010203, false);
    fade(ctx, o, 6, 200, 100, 50);
    step(ctx, o);
    fade(ctx, o, 0, 9, 8, 7);
    EXPECT_EQ(tint_of(o).colour, 0x070809u);
    EXPECT_EQ(tint_of(o).steps, 0u);
    EXPECT_EQ(tint_of(o).saved, 0x1010203u);
    EXPECT_TRUE(tint_of(o).flag);
    step(ctx, o, 3);
    EXPECT_EQ(tint_of(o).colour, 0x070809u);  // stopped
    fade(ctx, o, 1, 255, 255, 255);
    step(ctx, o, 2);
    EXPECT_EQ(tint_of(o), (Tint{0x1010203, 0, 0, -127, -127, -127, false}));  // the older saved tint
}

TEST(ObjectTint, ChannelsWrapWithoutClamping) {
    CpuContext* ctx = object_machine();
    const u32 o = tinted_actor(0, false);
    ram_write32(o + ao::tint, 0xff00fe);
    ram_write16(o + ao::tint_steps, 5);
    ram_write16(o + ao::tint_delta + 0, 3);
    ram_write16(o + ao::tint_delta + 2, u16(-1));
    ram_write16(o + ao::tint_delta + 4, 2);
    step(ctx, o);
    EXPECT_EQ(tint_of(o).colour, 0x01ff01u);
}
