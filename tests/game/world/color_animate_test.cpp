// A model set's colour animation: keys passed by the elapsed ticks, the
// colour interpolated on the GTE, the clock going back, empty blocks, and
// entries whose keys could never settle.
#include "game/world/color_animate.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/step_limit.h"
#include "tests/support/world_model_set.h"

using namespace world_test;
using world_set::ColorEntry;
using world_set::ColorKey;

namespace {

constexpr u32 base = 0x80120000;

void clock_put(u32 previous, u32 now) {
    ram_write32(world::previous_animation_clock, previous);
    ram_write32(world::animation_clock, now);
}

world_set::Laid set_with(const std::vector<ColorEntry>& entries) {
    world_set::Set s;
    s.colours.assign(8, 0xdeadbeef);
    s.colour_block = true;
    s.colour_entries = entries;
    return world_set::lay_out(s, base);
}

u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16; }

}  // namespace

TEST(ModelSetColorAnimate, KeysPassedAndColourBetweenThem) {
    struct Case {
        const char* what;
        std::vector<ColorKey> keys;
        u8 key, ticks;
        u32 previous, now;
        u8 key_after, ticks_after;
        u32 colour;
    };
    const std::vector<ColorKey> two{{0, 0, 0, 10}, {160, 80, 240, 10}};
    const Case cases[] = {
        {"half way through key 0", two, 0, 0, 100, 105, 0, 5, rgb(80, 40, 120)},
        {"onto key 1 exactly", two, 0, 0, 100, 110, 1, 0, rgb(160, 80, 240)},
        {"round the cycle", two, 0, 0, 100, 125, 0, 5, rgb(80, 40, 120)},
        {"255 to 0 at half time", {{255, 255, 255, 8}, {0, 0, 0, 8}}, 0, 0, 0, 4, 0, 4, rgb(127, 127, 127)},
        {"a clock gone back counts one tick", two, 0, 4, 100, 50, 0, 5, rgb(80, 40, 120)},
        {"no tick passed", two, 1, 5, 7, 7, 1, 5, rgb(80, 40, 120)},
        {"a key of duration 0 passed over", {{9, 9, 9, 0}, {0, 0, 0, 10}, {160, 80, 240, 10}}, 0, 0, 0, 5, 1, 5,
         rgb(80, 40, 120)},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = world_machine();
        const world_set::Laid l = set_with({{3, c.key, c.ticks, c.keys}});
        clock_put(c.previous, c.now);
        run(ctx, model_set_color_animate_addr, 5);
        EXPECT_EQ(ram_read8(l.colour_entries[0] + 2), c.key_after) << c.what;
        EXPECT_EQ(ram_read8(l.colour_entries[0] + 3), c.ticks_after) << c.what;
        EXPECT_EQ(world_set::colour_word(l, 3), c.colour) << c.what;
        EXPECT_EQ(world_set::colour_word(l, 2), 0xdeadbeefu) << c.what;
        EXPECT_EQ(ram_read32(world::model_colour_table_pointer), l.colour_table) << c.what;
    }
}

TEST(ModelSetColorAnimate, EveryEntryOfTheBlockMovesOn) {
    CpuContext* ctx = world_machine();
    const world_set::Laid l = set_with({{1, 0, 0, {{0, 0, 0, 10}, {160, 80, 240, 10}}},
                                        {4, 0, 0, {{100, 0, 0, 3}}},
                                        {6, 0, 0, {{0, 0, 0, 4}, {0, 0, 0, 4}, {40, 40, 40, 4}}}});
    clock_put(0, 6);
    run(ctx, model_set_color_animate_addr, 5);
    // 6/10 of the way: IR0 = 2457, each (16 c + 16 dc x 2457 >> 12) >> 4.
    EXPECT_EQ(world_set::colour_word(l, 1), rgb(95, 47, 143));
    EXPECT_EQ(world_set::colour_word(l, 4), rgb(100, 0, 0));  // one key: its own colour
    EXPECT_EQ(ram_read8(l.colour_entries[1] + 2), 0);
    EXPECT_EQ(ram_read8(l.colour_entries[1] + 3), 0);
    EXPECT_EQ(world_set::colour_word(l, 6), rgb(20, 20, 20));
    EXPECT_EQ(ram_read8(l.colour_entries[2] + 2), 1);
    EXPECT_EQ(ram_read8(l.colour_entries[2] + 3), 2);
}

TEST(ModelSetColorAnimate, NoSetOrNoBlockChangesNothingAnEmptyBlockOnlyThePointer) {
    CpuContext* ctx = world_machine();
    ram_write32(world::model_colour_table_pointer, 0x12345678);
    run(ctx, model_set_color_animate_addr, 0xffffffffu);
    EXPECT_EQ(ram_read32(world::model_colour_table_pointer), 0x12345678u);

    world_set::Set without;
    without.colours.assign(4, 7);
    world_set::lay_out(without, base);
    run(ctx, model_set_color_animate_addr, 5);
    EXPECT_EQ(ram_read32(world::model_colour_table_pointer), 0x12345678u);

    const world_set::Laid l = set_with({});
    ram_write32(base + 0x800, 0x5a5a5a5a);  // past the empty block
    clock_put(0, 10);
    run(ctx, model_set_color_animate_addr, 5);
    EXPECT_EQ(ram_read32(world::model_colour_table_pointer), l.colour_table);
    for (u32 c = 0; c < 8; c++) EXPECT_EQ(world_set::colour_word(l, c), 0xdeadbeefu);
    EXPECT_EQ(ram_read32(base + 0x800), 0x5a5a5a5au);
}

// An entry without keys, or whose keys all last 0 ticks, could never settle
// on a key: it is left as it is and the entries after it still run.
TEST(ModelSetColorAnimate, EntriesThatCouldNeverSettleAreLeftAsTheyAre) {
    const std::vector<ColorKey> zeros{{10, 20, 30, 0}, {40, 50, 60, 0}};
    for (const std::vector<ColorKey>& bad : {std::vector<ColorKey>{}, zeros}) {
        CpuContext* ctx = world_machine();
        const world_set::Laid l = set_with({{2, 1, 7, bad}, {3, 0, 0, {{0, 0, 0, 10}, {160, 80, 240, 10}}}});
        clock_put(0, 5);
        ctx->r[kit::a0] = 5;
        ctx->r[kit::ra] = test_return;
        ASSERT_TRUE(finishes_within(ctx, model_set_color_animate_addr, 1'000'000)) << bad.size();
        EXPECT_EQ(ram_read8(l.colour_entries[0] + 2), 1);
        EXPECT_EQ(ram_read8(l.colour_entries[0] + 3), 7);
        EXPECT_EQ(world_set::colour_word(l, 2), 0xdeadbeefu);
        EXPECT_EQ(world_set::colour_word(l, 3), rgb(80, 40, 120));
    }
}
