// The tint drawn by the overlay primitive pass: the polygon and its draw mode
// in the ordering table as the GPU reads them, the room test, the colour's
// integer part, the index past the table and the mark.
#include <gtest/gtest.h>

#include "game/passes/overlay_passes.h"
#include "game/passes/screen_tint.h"
#include "tests/game/passes/overlay_machine.h"

using namespace overlay_test;

namespace {

constexpr u32 frame_draw_return = 0x80030a50;

void pass(CpuContext* ctx) {
    ctx->r[31] = frame_draw_return;
    call_mips(ctx, overlay_prim_pass_addr);
}

void tint_on(u32 r, u32 g, u32 b, u32 index, bool flash) {
    ram_write32(tint::frames, flash ? 0 : 5);
    ram_write32(tint::flash_active, flash ? 1 : 0);
    ram_write32(tint::ot_index, index);
    ram_write32(tint::colour, r);
    ram_write32(tint::colour + 4, g);
    ram_write32(tint::colour + 8, b);
}

}  // namespace

TEST(OverlayPrimPass, OffDrawsNothingButTakesTheMark) {
    CpuContext* ctx = overlay_machine();
    tint_on(0xff0000, 0, 0, 0, false);
    ram_write32(tint::frames, 0);
    pass(ctx);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims);
    EXPECT_TRUE(ot_walk(ctx, ot).empty());
    EXPECT_EQ(marks, (std::vector<std::pair<u32, u32>>{{3, frame_draw_return}}));
}

TEST(OverlayPrimPass, ATintIsAFullScreenPolygonBehindItsDrawMode) {
    struct Case {
        bool flash;
        u32 index;
        u32 entry;  // the entry it lands in
        u32 mode;
    };
    for (Case c : {Case{false, 0, 1, 0xe1000620}, Case{true, 1, 2, 0xe1000640}, Case{false, 0x7fffffff, 4095, 0xe1000620},
                   Case{false, 4094, 4095, 0xe1000620}, Case{false, 4095, 4095, 0xe1000620}}) {
        CpuContext* ctx = overlay_machine();
        tint_on(0x7f800, 0x10ffff, 0xff0000, c.index, c.flash);
        pass(ctx);
        EXPECT_EQ(ram_read32(engine::prim_pointer), prims + 32);
        auto packets = ot_walk(ctx, ot);
        ASSERT_EQ(packets.size(), 2u) << c.index;
        EXPECT_EQ(packets[0].entry, c.entry);
        EXPECT_EQ(packets[0].address & 0xffffff, prims + 24);
        EXPECT_EQ(packets[0].words, (std::vector<u32>{c.mode}));
        EXPECT_EQ(packets[1].address & 0xffffff, prims);
        // The colour's integer parts: 7.97 draws as 7.
        EXPECT_EQ(packets[1].words,
                  (std::vector<u32>{0x2aff1007, 0, 512, 240u << 16, 512 | 240u << 16}))
            << c.index;
        ASSERT_EQ(packets[1].prims.size(), 2u);
        EXPECT_EQ(packets[1].draw.semi_mode, c.flash ? 2 : 1);
        // Nothing outside the table was touched: the word after it is the
        // primitive area's first word, the tag of the polygon itself.
        EXPECT_EQ(ram_read32(ot + 4 * 4096) >> 24, 5u);
    }
}

TEST(OverlayPrimPass, ThirtyTwoBytesLeftAreEnoughThirtyOneAreNot) {
    for (u32 room : {32u, 31u}) {
        CpuContext* ctx = overlay_machine();
        ram_write32(engine::prim_limit, prims + room);
        tint_on(0xff0000, 0, 0, 0, false);
        pass(ctx);
        EXPECT_EQ(ram_read32(engine::prim_pointer), room == 32 ? prims + 32 : prims);
        EXPECT_EQ(ot_walk(ctx, ot).size(), room == 32 ? 2u : 0u);
    }
}
