// The ordering-table walk and the two colour effects over the primitives of
// the current frame: flash and fade-out.
#include "game/draw2d/ot_recolour.h"
#include "game/engine/engine_words.h"
#include "tests/game/draw2d/draw2d_machine.h"

using namespace draw2d_test;
using namespace recolour;

namespace {

constexpr u32 record = engine::frame_record0;
constexpr u32 p1 = 0x80150000;  // a polygon, 4 words
constexpr u32 p2 = 0x80150040;  // a drawing-mode packet, 2 words
constexpr u32 p3 = 0x80150080;  // a sprite, 3 words
constexpr u32 entry = record + engine::record_ot + 4 * 100;
constexpr u32 walker = 0x80050000;  // a per-primitive routine of the test's

// The current frame: entry 4095 -> p1 -> entry 100 -> p2 -> p3 -> end.
CpuContext* frame_ready() {
    CpuContext* ctx = draw2d_machine();
    ram_write32(engine::frame_current, record);
    ram_write32(record + engine::record_ot_last, p1 & 0xffffff);
    ram_write32(p1, 0x04000000 | (entry & 0xffffff));
    ram_write32(p1 + 4, 0x2c1e140a);
    ram_write32(entry, p2 & 0xffffff);
    ram_write32(p2, 0x02000000 | (p3 & 0xffffff));
    ram_write32(p2 + 4, 0xe1000123);
    ram_write32(p3, 0x03ffffff);
    ram_write32(p3 + 4, 0x64325078);
    return ctx;
}

u32 colour(u32 prim) { return ram_read32(prim + 4); }

}  // namespace

TEST(OtWalk, CallsTheRoutineForEveryPrimitiveInDrawingOrder) {
    CpuContext* ctx = frame_ready();
    std::vector<u32> seen;
    seam_replace(walker, [&seen](CpuContext* c) {
        seen.push_back(c->r[4]);
    });
    call_trace_start();
    run(ctx, ot_walk_call_addr, walker);
    // The table's own entry (length 0) is passed over; the drawing-mode
    // packet is a primitive like any other.
    EXPECT_EQ(seen, (std::vector<u32>{p1 & 0xffffff, p2 & 0xffffff, p3 & 0xffffff}));
    int calls = 0;
    for (auto [target, ra] : call_trace_returns()) calls += target == walker;
    EXPECT_EQ(calls, 3);

    ram_write32(record + engine::record_ot_last, 0x00ffffff);  // an empty chain
    seen.clear();
    run(ctx, ot_walk_call_addr, walker);
    EXPECT_TRUE(seen.empty());
}

TEST(PrimColourBlend, MovesEachChannelByCountOver2PowShift) {
    struct Case {
        u32 count, shift, x, t, out;
    };
    const Case cases[] = {
        {16, 4, 10, 200, 200},  // the first step is the flash colour
        {1, 4, 201, 200, 200},  // above: rounds down, so it moves
        {1, 4, 185, 200, 185},  // 15 below: does not move
        {1, 4, 184, 200, 185},
        {8, 4, 0, 255, 127},
        {1, 0, 5, 250, 250},
        {1, 32, 5, 250, 250},  // the shift's low five bits
        {3, 2, 255, 0, 63},  // -191.25 rounds down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.shift << ": " << c.x << " to " << c.t);
        CpuContext* ctx = frame_ready();
        ram_write16(flash_count, u16(c.count));
        ram_write8(flash_shift, u8(c.shift));
        for (u32 lane = 0; lane < 3; lane++) {
            ram_write8(flash_colour, 0), ram_write8(flash_colour + 1, 0), ram_write8(flash_colour + 2, 0);
            ram_write8(flash_colour + lane, u8(c.t));
            ram_write32(p1 + 4, 0x2c000000 | c.x << (8 * lane));
            run(ctx, prim_colour_blend_addr, p1 & 0xffffff);
            EXPECT_EQ(colour(p1), 0x2c000000 | c.out << (8 * lane)) << "lane " << lane;
        }
    }
}

TEST(ScreenFlash, SetArmsTheCountFromTheShiftsLowFiveBits) {
    struct Case {
        u32 shift, count;
    };
    for (const Case& c : {Case{4, 16}, Case{0, 1}, Case{15, 0x8000}, Case{16, 0}, Case{31, 0}, Case{32, 1}}) {
        SCOPED_TRACE(c.shift);
        CpuContext* ctx = frame_ready();
        run(ctx, screen_flash_set_addr, c.shift, 0x1ff, 0x80, 0x301);
        EXPECT_EQ(ram_read16(flash_count), c.count);
        EXPECT_EQ(ram_read8(flash_shift), c.shift & 0xff);
        EXPECT_EQ(ram_read8(flash_colour), 0xff);
        EXPECT_EQ(ram_read8(flash_colour + 1), 0x80);
        EXPECT_EQ(ram_read8(flash_colour + 2), 0x01);
    }
}

TEST(ScreenFlash, StepsPaintTheFlashColourFirstAndUseOneCountEach) {
    CpuContext* ctx = frame_ready();
    run(ctx, screen_flash_set_addr, 4, 200, 100, 0);
    run(ctx, screen_flash_step_addr);
    EXPECT_EQ(colour(p1), 0x2c0064c8u);
    EXPECT_EQ(colour(p2), 0xe10064c8u);  // a drawing-mode packet is recoloured too
    EXPECT_EQ(colour(p3), 0x640064c8u);
    EXPECT_EQ(ram_read16(flash_count), 15);
    for (u32 i = 0; i < 15; i++) {
        ram_write32(p1 + 4, 0x2c0055c9);  // red 201 (flash 200), green 85 (flash 100)
        run(ctx, screen_flash_step_addr);
    }
    EXPECT_EQ(ram_read16(flash_count), 0);
    EXPECT_EQ(colour(p1), 0x2c0055c8u);  // the sixteenth step: 201 -> 200, 85 stays
    ram_write32(p1 + 4, 0x2c010203);
    run(ctx, screen_flash_step_addr);  // no count left: nothing
    EXPECT_EQ(colour(p1), 0x2c010203u);
}

TEST(ScreenFlash, ScriptEffectWalksWithTheEmptyRoutineAndNotesTheTime) {
    CpuContext* ctx = frame_ready();
    ram_write32(script_effect_routine, 0x03e00008);  // jr ra
    ram_write32(script_effect_routine + 4, 0);
    ram_write32(script_effect, 1);
    ram_write32(engine::frame_counter, 5);
    call_trace_start();
    run(ctx, screen_flash_step_addr);
    EXPECT_EQ(ram_read32(script_effect_time), 160u);
    int empty_calls = 0;
    for (auto [target, ra] : call_trace_returns()) empty_calls += target == script_effect_routine;
    EXPECT_EQ(empty_calls, 3);
    EXPECT_EQ(colour(p1), 0x2c1e140au);

    ram_write32(script_effect, 0);
    ram_write32(engine::frame_counter, 6);
    run(ctx, screen_flash_step_addr);
    EXPECT_EQ(ram_read32(script_effect_time), 160u);
}

TEST(ScreenFade, StartsOnceAndRunsSeventeenRecolouredSteps) {
    CpuContext* ctx = frame_ready();
    run(ctx, screen_fade_out_step_addr);  // idle: nothing
    EXPECT_EQ(colour(p1), 0x2c1e140au);
    EXPECT_EQ(run(ctx, screen_fade_out_start_addr), 128u);
    EXPECT_EQ(run(ctx, screen_fade_out_start_addr), 1u);
    EXPECT_EQ(ram_read8(fade_level), 128);
    std::vector<u32> levels;
    for (u32 level = 128; level >= 8; level -= 8) levels.push_back(level);
    levels.push_back(0);
    ASSERT_EQ(levels.size(), 17u);
    for (u32 level : levels) {
        SCOPED_TRACE(level);
        ram_write32(p1 + 4, 0x2cff80c8);
        ram_write32(p2 + 4, 0xe1000123);
        run(ctx, screen_fade_out_step_addr);
        EXPECT_EQ(colour(p1), 0x2c000000 | ((0xff * level) >> 7) << 16 | ((0x80 * level) >> 7) << 8 | (0xc8 * level) >> 7);
        EXPECT_EQ(colour(p2) >> 24, 0xe1u);
    }
    EXPECT_EQ(colour(p1), 0x2c000000u);  // black, the command kept
    EXPECT_EQ(ram_read8(fade_active), 0);
    ram_write32(p1 + 4, 0x2cff80c8);
    run(ctx, screen_fade_out_step_addr);  // over: the picture is no longer darkened
    EXPECT_EQ(colour(p1), 0x2cff80c8u);
    EXPECT_EQ(run(ctx, screen_fade_out_start_addr), 128u);  // and may start again
}

TEST(ScreenEffects, StepsWalkWithTheirPerPrimitiveRoutines) {
    CpuContext* ctx = frame_ready();
    run(ctx, screen_flash_set_addr, 2, 0, 0, 0);
    run(ctx, screen_fade_out_start_addr);
    call_trace_start();
    run(ctx, screen_flash_step_addr);
    run(ctx, screen_fade_out_step_addr);
    auto flash = calls_from(screen_flash_step_addr, screen_fade_out_step_addr);
    auto fade = calls_from(screen_fade_out_step_addr, 0x8006fae4);
    ASSERT_EQ(targets_of(flash), (std::vector<u32>{ot_walk_call_addr}));
    ASSERT_EQ(targets_of(fade), (std::vector<u32>{ot_walk_call_addr}));
    EXPECT_EQ(flash[0].a[0], prim_colour_blend_addr);
    EXPECT_EQ(fade[0].a[0], prim_colour_scale_addr);
    int blends = 0;
    for (auto [target, ra] : call_trace_returns()) blends += target == prim_colour_blend_addr;
    EXPECT_EQ(blends, 3);
}
