// The timed messages drawn by the overlay text pass: each value interpolated
// between its record's start and end at the message's counter, the text
// state set for each message, blinking, zero durations, and the mark.
#include <gtest/gtest.h>

#include "game/draw2d/text_draw.h"
#include "game/passes/overlay_passes.h"
#include "tests/game/passes/overlay_machine.h"

using namespace overlay_test;
using namespace screen_message;

namespace {

constexpr u32 frame_draw_return = 0x80030a48;
constexpr u32 program = 0x80100000;

// What draw_string was given, with the text state at the call.
struct Drawn {
    u32 x, y, text, effect, fifth, sixth;
    u32 mode, colour, scale;
    bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> drawn;

void record_draws() {
    drawn.clear();
    seam_replace(draw_string_addr, [](CpuContext* c) {
        const u32 sp = c->r[29];
        drawn.push_back({c->r[4], c->r[5], c->r[6], c->r[7], ram_read32(sp + 16), ram_read32(sp + 20),
                         ram_read8(0x800ff1b0), ram_read32(0x800ff1b4), ram_read16(0x800ff1b8)});
    });
}

void pass(CpuContext* ctx) {
    ctx->r[31] = frame_draw_return;
    call_mips(ctx, overlay_text_pass_addr);
}

// A node made by hand at `at`, put at the head.
void node_put(u32 at, u32 text_addr, u32 record, u16 c) {
    ram_write32(at + text, text_addr);
    ram_write16(at + counter, c);
    ram_write32(at + step, record);
    ram_write32(at + next, ram_read32(head));
    ram_write32(at + prev, 0);
    ram_write32(head, at);
}

const Step fall{.duration = 60, .translucent = 1, .mode = 2, .scale_from = 512, .scale_to = 256,
                .from = {255, 0, 10}, .to = {0, 255, 10}, .effect_from = 100, .effect_to = 40,
                .x_from = -20, .y_from = 100, .x_to = 40, .y_to = -20};

}  // namespace

TEST(OverlayTextPass, AnEmptyListOnlyTakesTheMark) {
    CpuContext* ctx = overlay_machine();
    record_draws();
    ram_write32(head, 0);
    ram_write32(0x800ff1b4, 0x12345678);
    pass(ctx);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(ram_read32(0x800ff1b4), 0x12345678u);
    EXPECT_EQ(marks, (std::vector<std::pair<u32, u32>>{{2, frame_draw_return}}));
}

TEST(OverlayTextPass, ValuesAreInterpolatedAtTheCounter) {
    struct Case {
        u16 c;
        Drawn want;
    };
    // red 255 -> 0 over 60: 251, 128, 0; green the other way; x, y, scale and
    // effect with truncating division.
    const Case cases[] = {
        {0, {u32(-20), 100, 0x80102000, 100, 0, 256, 2, 0x2e0a00ff, 512}},
        {1, {u32(-19), 98, 0x80102000, 99, 0, 256, 2, 0x2e0a04fb, 508}},
        {30, {10, 40, 0x80102000, 70, 0, 256, 2, 0x2e0a7f80, 384}},
        {60, {40, u32(-20), 0x80102000, 40, 0, 256, 2, 0x2e0aff00, 256}},
    };
    for (const Case& k : cases) {
        CpuContext* ctx = overlay_machine();
        record_draws();
        ram_write32(head, 0);
        step_write(program, fall);
        node_put(0x80104000, 0x80102000, program, k.c);
        pass(ctx);
        ASSERT_EQ(drawn.size(), 1u) << k.c;
        EXPECT_EQ(drawn[0], k.want) << k.c;
    }
}

TEST(OverlayTextPass, AZeroDurationShowsEveryValueOneBelowItsStart) {
    CpuContext* ctx = overlay_machine();
    record_draws();
    ram_write32(head, 0);
    Step s = fall;
    s.duration = 0;
    s.translucent = 0;
    s.from[0] = 0;
    step_write(program, s);
    node_put(0x80104000, 0x80102000, program, 0);
    pass(ctx);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (Drawn{u32(-21), 99, 0x80102000, 99, 0, 256, 2, 0x2c09ffff, 511}));
}

TEST(OverlayTextPass, BlinkingAndTwoMessagesNewestFirst) {
    CpuContext* ctx = overlay_machine();
    Step blinking{.duration = 100, .x_from = 1, .x_to = 1};
    blinking.blink = 4;
    step_write(program, blinking);
    Step steady{.duration = 100, .mode = 1, .x_from = 2, .x_to = 2};
    step_write(program + 28, steady);
    std::vector<std::vector<u32>> seen;
    for (u16 c : {0, 3, 4, 7, 8, 12}) {
        record_draws();
        ram_write32(head, 0);
        node_put(0x80104000, 0x80102000, program, c);
        node_put(0x80104100, 0x80102100, program + 28, c);
        pass(ctx);
        std::vector<u32> xs;
        for (const Drawn& d : drawn) xs.push_back(d.x);
        seen.push_back(xs);
    }
    EXPECT_EQ(seen, (std::vector<std::vector<u32>>{{2}, {2}, {2, 1}, {2, 1}, {2}, {2, 1}}));
    // The text state is the last drawn message's.
    EXPECT_EQ(ram_read8(0x800ff1b0), 0u);
}
