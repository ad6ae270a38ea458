// The overlay screen pass over a synthetic screen table: each body entered
// through the pass's dispatch and through its entry copy does the same; the
// steps before the choice (HUD panel, wave, banner, final-death title), the
// bodies' animation words (shake, typed title, score blink, blinking lines)
// and a table target that is no body.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/draw2d/flame_texture.h"
#include "game/draw2d/text_draw.h"
#include "game/draw2d/text_state.h"
#include "game/menus/menu_draw.h"
#include "game/passes/overlay_passes.h"
#include "game/printf/print_format.h"
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "tests/game/passes/overlay_machine.h"
#include "tests/support/game_tables.h"

using namespace overlay_test;

namespace {

constexpr u32 frame_draw_return = 0x80030a40;
constexpr u32 table = 0x800a05e4;
constexpr u32 bodies[20] = {0x80016a58, 0x80016b10, 0x80016b28, 0x80016b80, 0x80016bf4, 0x80016ca0, 0x80016cf0,
                            0x80016dec, 0x80016e4c, 0x80016ec0, 0x80016f54, 0x80016fe8, 0x8001706c, 0x800170c4,
                            0x80017198, 0x8001720c, 0x8001726c, 0x800172a4, 0x80017310, 0x80017350};
constexpr u32 exit_label = 0x80017350;
constexpr u32 player = 0x80150000;
constexpr u32 menu_a = 0x80140000, menu_b = 0x80140100, menu_c = 0x80140200, menu_d = 0x80140300;
constexpr u32 title = 0x80141000;

// Every text word of the game's data points at a text of its own.
constexpr u32 text_words_from = 0x800a54e0, text_words_to = 0x800a5710;
u32 text_for(u32 word) { return 0x80142000 + (word - text_words_from) * 4; }

// A draw_string call: its arguments and the text state it drew with.
struct Drawn {
    u32 x, y, text, fourth, fifth, sixth;
    u32 scale, colour, mode;
    bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> drawn;

void doubles() {
    drawn.clear();
    seam_replace(draw_string_addr, [](CpuContext* c) {
        const u32 sp = c->r[29];
        drawn.push_back({c->r[4], c->r[5], c->r[6], c->r[7], ram_read32(sp + 16), ram_read32(sp + 20),
                         ram_read16(0x800ff1b8), ram_read32(0x800ff1b4), ram_read8(0x800ff1b0)});
    });
    seam_replace(text_set_scale_addr, [](CpuContext* c) { ram_write16(0x800ff1b8, c->r[4]); });
    seam_replace(text_set_mode_addr, [](CpuContext* c) { ram_write8(0x800ff1b0, c->r[4]); });
    seam_replace(text_set_color_addr, [](CpuContext* c) {
        ram_write32(0x800ff1b4, 0x2c000000 | (c->r[6] & 255) << 16 | (c->r[5] & 255) << 8 | (c->r[4] & 255));
    });
    seam_replace(text_colour_red_addr, [](CpuContext*) { ram_write32(0x800ff1b4, 0x2c0000ff); });
    seam_replace(text_colour_green_addr, [](CpuContext*) { ram_write32(0x800ff1b4, 0x2c00ff00); });
    // Width: 10 a character.
    seam_replace(text_width_addr, [](CpuContext* c) {
        u32 n = 0;
        while (ram_read8(c->r[4] + n) != 0) n++;
        c->r[2] = 10 * n;
    });
    seam_replace(print_format_addr, [](CpuContext* c) {
        const std::string s = std::to_string(c->r[6]);
        for (u32 i = 0; i <= s.size(); i++) ram_write8(c->r[4] + i, i < s.size() ? s[i] : 0);
    });
}

void text_put(u32 at, const char* s) {
    for (u32 i = 0;; i++) {
        ram_write8(at + i, u8(s[i]));
        if (s[i] == 0) break;
    }
}

CpuContext* screens_machine() {
    CpuContext* ctx = overlay_machine();
    game_tables::sine_table_lay_out();
    doubles();
    // Screen s names body s - 1 for s = 1..20; 21 and 22 name the exit.
    for (u32 s = 1; s <= 22; s++) ram_write32(table + 4 * (s - 1), s <= 20 ? bodies[s - 1] : exit_label);
    for (u32 w = text_words_from; w < text_words_to; w += 4) ram_write32(w, text_for(w));
    for (u32 m : {menu_a, menu_b, menu_c, menu_d}) ram_write32(m + 12, 1), ram_write32(m + 16, 2);
    ram_write32(0x800ff084, menu_a);
    ram_write32(0x800ff088, menu_b);
    ram_write32(0x800ff024, menu_c);
    ram_write32(0x800ff028, menu_d);
    text_put(title, "THE END");
    ram_write32(0x800ff030, title);
    ram_write32(0x800ff034, 3);
    text_put(0x800ff08c, "%d");
    ram_write32(0x800ff5a0, 0);
    ram_write32(0x800ff080, 0);
    ram_write16(0x800ff038, u16(-20));
    return ctx;
}

void pass(CpuContext* ctx, u32 screen) {
    ram_write32(0x800ff080, screen);
    ctx->r[31] = frame_draw_return;
    call_mips(ctx, overlay_screens_draw_addr);
}

std::vector<u32> drawn_texts() {
    std::vector<u32> out;
    for (const Drawn& d : drawn) out.push_back(d.text);
    return out;
}

std::unique_ptr<u8[]> ram_now() {
    std::unique_ptr<u8[]> copy(new u8[ram_size]);
    std::memcpy(copy.get(), ram, ram_size);
    return copy;
}

}  // namespace

TEST(OverlayScreens, EachBodyThroughTheTableAndThroughItsEntryCopyDoesTheSame) {
    for (u32 s = 1; s <= 20; s++) {
        const u32 label = bodies[s - 1];
        SCOPED_TRACE(testing::Message() << std::hex << label);
        auto set_up = [] {
            CpuContext* c = screens_machine();
            ram_write32(0x800ff040, 1);          // the score line
            ram_write32(0x800ffb58, 100);
            ram_write32(0x800ff044, 43);
            ram_write32(0x800ff00c, 9);          // a shake running
            ram_write32(0x800ff2f0, 15);         // blink on
            return c;
        };
        // Through the dispatch, with a snapshot at the last call before it.
        CpuContext* ctx = set_up();
        std::unique_ptr<u8[]> at_jump;
        CpuContext at_jump_ctx{};
        size_t calls_before = 0;
        seam_replace(text_set_scale_addr, [&](CpuContext* c) {
            ram_write16(0x800ff1b8, c->r[4]);
            if (c->r[31] != 0x80016a2c || at_jump) return;
            at_jump = ram_now();
            at_jump_ctx = *c;
            calls_before = call_trace().size();
        });
        call_trace_start();
        pass(ctx, s);
        const auto through_table = ram_now();
        const CpuContext table_ctx = *ctx;
        const CallTrace table_calls = call_trace();
        const std::vector<Drawn> table_drawn = drawn;
        ASSERT_TRUE(at_jump);

        // Through the entry copy, from the same machine at the jump: the
        // register the game holds the index in and the blocks up to the jump.
        ctx = set_up();
        std::memcpy(ram, at_jump.get(), ram_size);
        *ctx = at_jump_ctx;
        ctx->r[kit::v1] = s - 1;
        kit::charge(ctx, 9);
        drawn.clear();
        call_trace_start();
        call_mips(ctx, label);
        CallTrace entered(call_trace().begin() + 1, call_trace().end());
        CallTrace expected(table_calls.begin() + calls_before, table_calls.end());
        EXPECT_EQ(entered, expected);
        EXPECT_EQ(drawn, std::vector<Drawn>(table_drawn.end() - std::min(table_drawn.size(), drawn.size()),
                                            table_drawn.end()));
        EXPECT_EQ(std::memcmp(ram, through_table.get(), ram_size), 0);
        for (u32 r = 0; r < 32; r++) EXPECT_EQ(ctx->r[r], table_ctx.r[r]) << "r" << r;
        EXPECT_EQ(ctx->hi, table_ctx.hi);
        EXPECT_EQ(ctx->lo, table_ctx.lo);
        EXPECT_EQ(ctx->cycles, table_ctx.cycles);
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
        EXPECT_EQ(ctx->r[31], frame_draw_return);
    }
}

TEST(OverlayScreens, NumbersOutsideTheTableDrawOnlyTheFirstSteps) {
    for (u32 screen : {0u, 23u, 0xffffffffu, 0x80000000u, 21u}) {
        CpuContext* ctx = screens_machine();
        ram_write32(0x800ff33c, 1);
        call_trace_start();
        pass(ctx, screen);
        EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{{overlay_screens_draw_addr, frame_draw_return},
                                                                           {rect_flat_draw_addr, 0x800168cc},
                                                                           {text_set_mode_addr, 0x800168ec},
                                                                           {text_set_scale_addr, 0x80016a2c}}))
            << screen;
        EXPECT_EQ(call_trace()[1], traced_call(rect_flat_draw_addr, 0x800168cc, {19, 190, 194, 42})) << screen;
        EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(marks, (std::vector<std::pair<u32, u32>>{{1, frame_draw_return}}));
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}

TEST(OverlayScreensDeathTest, ATargetThatIsNoBodyIsFatal) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = screens_machine();
            ram_write32(table + 4 * 6, 0x80016a5c);
            pass(ctx, 7);
        },
        testing::KilledBySignal(SIGABRT), "jump table at 80016A50: target 80016A5C not in table");
}

TEST(OverlayScreens, PauseWaveAndRunBanner) {
    struct Case {
        u32 pause, banner, vblanks;
        bool wave, shown;
    };
    for (Case c : {Case{1, 0, 0x20, true, false}, Case{0, 1, 0x20, false, true}, Case{0, 1, 0x1f, false, false},
                   Case{0, 1, 0x40, false, false}, Case{0, 1, 0x60, false, true}}) {
        CpuContext* ctx = screens_machine();
        ram_write32(0x800ff008, c.pause);
        ram_write32(0x800ff81c, c.banner);
        ram_write32(0x800ff64c, c.vblanks);
        call_trace_start();
        pass(ctx, 0);
        bool wave = false;
        for (auto [to, ra] : call_trace_returns()) wave |= to == text_wave_update_addr;
        EXPECT_EQ(wave, c.wave);
        if (c.shown)
            EXPECT_EQ(drawn, (std::vector<Drawn>{{256, 35, text_for(0x800a556c), 0, 0, 256, 256, 0x2c808080, 0}}));
        else
            EXPECT_TRUE(drawn.empty());
    }
}

TEST(OverlayScreens, TheFinalDeathTitleDropsAndStops) {
    struct Case {
        bool player;
        s16 health;
        u32 lives;
        bool shown;
    };
    for (Case c : {Case{true, 0, 1, true}, Case{true, -5, 1, true}, Case{true, 1, 1, false}, Case{true, 0, 2, false},
                   Case{false, 0, 1, false}}) {
        CpuContext* ctx = screens_machine();
        if (c.player) ram_write32(0x800ff5a0, player);
        ram_write16(player + 218, u16(c.health));
        ram_write32(0x800ff874, c.lives);
        std::vector<s32> ys;
        for (int frame = 0; frame < 21; frame++) {
            drawn.clear();
            pass(ctx, 0);
            if (!drawn.empty()) ys.push_back(s32(drawn[0].y));
        }
        if (!c.shown) {
            EXPECT_TRUE(ys.empty());
            EXPECT_EQ(s16(ram_read16(0x800ff038)), -20);
            EXPECT_EQ(ram_read32(0x800ff230), 0u);
            continue;
        }
        std::vector<s32> want;
        for (s32 y = -20; y < 120; y += 8) want.push_back(y);
        while (want.size() < 21) want.push_back(120);
        EXPECT_EQ(ys, want);
        pass(ctx, 0);
        EXPECT_EQ(drawn.back(), (Drawn{256, 120, text_for(0x800a54e8), 0, 128, 256, 384, 0x2c808080, 0}));
    }
    // The flame texture is asked for only while none exists.
    CpuContext* ctx = screens_machine();
    ram_write32(0x800ff5a0, player);
    ram_write16(player + 218, 0);
    ram_write32(0x800ff874, 1);
    int created = 0;
    seam_replace(flame_texture_create_addr, [&](CpuContext* c) {
        created++;
        EXPECT_EQ(c->r[4], 0x38b9e52bu);
        EXPECT_EQ(c->r[5], 64u);
        EXPECT_EQ(c->r[6], 64u);
        EXPECT_EQ(c->r[7], 127u);
        ram_write32(0x800ff230, 0x80160000);
    });
    pass(ctx, 0);
    pass(ctx, 0);
    EXPECT_EQ(created, 1);
}

TEST(OverlayScreens, TheTypedTitleGrowsFromWhereTheCentredTitleStarts) {
    struct Case {
        s32 count;
        const char* shown;
    };
    // "THE END" is 70 wide: it starts at 256 - 35.
    for (Case c : {Case{0, ""}, Case{3, "THE"}, Case{7, "THE END"}}) {
        CpuContext* ctx = screens_machine();
        ram_write32(0x800ff034, u32(c.count));
        pass(ctx, 5);
        ASSERT_EQ(drawn.size(), 1u);
        const Drawn& d = drawn[0];
        EXPECT_EQ(d.x, 256u - 35u);
        EXPECT_EQ(d.y, 34u);
        EXPECT_EQ(d.scale, 192u);
        EXPECT_EQ(d.mode, 1u);
        EXPECT_EQ(d.colour, 0x2c808080u);
        EXPECT_EQ(d.text, 0x801fff00u - 152 + 32);
        std::string got;
        for (u32 i = 0; ram_read8(d.text + i) != 0 && i < 200; i++) got += char(ram_read8(d.text + i));
        EXPECT_EQ(got, c.shown);
    }
}

TEST(OverlayScreens, ATypedTitleCountBeyondTheBufferIsHeldToIt) {
    for (s32 count : {103, 104, 5000, -4}) {
        CpuContext* ctx = screens_machine();
        std::string longer(150, 'A');
        text_put(title, longer.c_str());
        ram_write32(0x800ff034, u32(count));
        // The word below the buffer and the saved register above it.
        const u32 buffer = 0x801fff00u - 152 + 32;
        ram_write32(buffer - 4, 0x5a5a5a5a);
        ctx->r[kit::s0] = 0x77777777;
        pass(ctx, 5);
        const u32 held = count < 0 ? 0 : std::min<u32>(u32(count), 103);
        u32 n = 0;
        while (ram_read8(buffer + n) != 0 && n < 200) n++;
        EXPECT_EQ(n, held) << count;
        EXPECT_EQ(ram_read32(buffer - 4), 0x5a5a5a5au) << count;
        EXPECT_EQ(ram_read32(buffer + 104), 0x77777777u) << count;
        EXPECT_EQ(ctx->r[kit::s0], 0x77777777u) << count;
        EXPECT_EQ(ctx->r[31], frame_draw_return);
    }
}

TEST(OverlayScreens, TheMenuShakeRunsDown) {
    struct Case {
        s32 amplitude;
        u32 phase;
        s32 amp_after;
        u32 phase_after;
    };
    for (Case c : {Case{0, 77, 0, 77}, Case{1, 500, 0, 0}, Case{32, 0, 30, 690}, Case{2, 1000, 0, 1690}}) {
        CpuContext* ctx = screens_machine();
        ram_write32(0x800ff00c, u32(c.amplitude));
        ram_write32(0x800ff010, c.phase);
        call_trace_start();
        pass(ctx, 1);
        EXPECT_EQ(s32(ram_read32(0x800ff00c)), c.amp_after) << c.amplitude;
        EXPECT_EQ(ram_read32(0x800ff010), c.phase_after) << c.amplitude;
        const s32 cosine = s16(ram_read16(0x800f863c + 4 * (c.phase_after & 4095) + 2));
        const s32 offset = (cosine * c.amp_after) / 4096;  // truncated toward zero
        EXPECT_EQ(s32(ram_read32(menu_a + 12)), 256 + offset) << c.amplitude;
        if (c.amplitude == 32) EXPECT_EQ(ram_read32(menu_a + 12), 270u);  // 30 x cos(690 steps) = 14.7
    }
    // The footer follows the HUD option.
    for (u32 hud : {0u, 1u}) {
        CpuContext* ctx = screens_machine();
        ram_write32(0x800ff33c, hud);
        call_trace_start();
        pass(ctx, 1);
        const auto& calls = call_trace();
        EXPECT_EQ(calls.back().target, hud ? menu_footer_pair_right_draw_addr : menu_footer_right_draw_addr);
        EXPECT_EQ(calls[calls.size() - 2], traced_call(menu_page_draw_addr, 0x80016ad8, {menu_a}));
    }
}

TEST(OverlayScreens, TheScoreLineAndItsBlink) {
    // Score 99: shown every frame, the countdown untouched.
    CpuContext* ctx = screens_machine();
    ram_write32(0x800ff040, 1);
    ram_write32(0x800ffb58, 99);
    ram_write32(0x800ff044, 43);
    pass(ctx, 7);
    EXPECT_EQ(drawn_texts(), (std::vector<u32>{title, text_for(0x800a5558), 0x800ffd30}));
    EXPECT_EQ(drawn[2], (Drawn{270, 68, 0x800ffd30, 0, 0, 256, 256, 0x2c808080, 1}));
    EXPECT_EQ(ram_read32(0x800ff044), 43u);
    EXPECT_EQ(ram_read8(0x800ffd30), '9');
    // 100: countdowns 42-40 shown, 39-36 hidden, 35-32 shown, ... 0 on.
    ram_write32(0x800ffb58, 100);
    std::string pattern;
    for (int frame = 0; frame < 46; frame++) {
        drawn.clear();
        pass(ctx, 7);
        pattern += drawn.size() == 3 ? 'o' : '.';
    }
    EXPECT_EQ(pattern, "ooo....oooo....oooo....oooo....oooo....ooooooo");
    // Flag 0: the whole title only.
    ram_write32(0x800ff040, 0);
    drawn.clear();
    pass(ctx, 7);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{256, 34, title, 0, 0, 256, 192, 0x2c808080, 0}}));
}

TEST(OverlayScreens, BlinkingLinesFollowTheFrameWord) {
    struct Case {
        u32 screen;
        std::vector<u32> steady;  // text words drawn whatever the frame word
        std::vector<u32> blinking;
    };
    const Case cases[] = {
        {4, {}, {0x800a5564, 0x800a5568}},
        {11, {0x800a56ac, 0x800a56b0}, {0x800a56a8}},
        {12, {0x800a5590}, {0x800a5700}},
    };
    for (const Case& c : cases) {
        for (u32 frame : {0u, 9u, 10u, 19u, 20u, 0xfffffff6u}) {
            CpuContext* ctx = screens_machine();
            ram_write32(0x800ff2f0, frame);
            pass(ctx, c.screen);
            const bool on = (s32(frame) / 10) % 2 != 0;
            std::vector<u32> want;
            for (u32 w : c.blinking)
                if (on) want.push_back(text_for(w));
            for (u32 w : c.steady) want.push_back(text_for(w));
            std::vector<u32> got = drawn_texts();
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << c.screen << " frame " << s32(frame);
        }
    }
}

TEST(OverlayScreens, TheMessagePagesDrawTheirLines) {
    struct Case {
        u32 screen;
        std::vector<std::pair<u32, u32>> lines;  // y, text word
    };
    const Case cases[] = {
        {8, {{90, 0x800a56b4}, {140, 0x800a56ac}, {166, 0x800a56b0}}},
        {9, {{90, 0x800a5664}, {116, 0x800a5668}, {142, 0x800a566c}, {168, 0x800a5670}}},
        {13, {{90, 0x800a56f4}, {116, 0x800a56f8}, {142, 0x800a56fc}, {170, 0x800a5590}}},
        {14, {{67, 0x800a56bc}, {85, 0x800a56c0}, {103, 0x800a56c4}, {121, 0x800a56c8}, {139, 0x800a56cc},
              {157, 0x800a56d0}, {188, 0x800a5590}}},
        {16, {{110, 0x800a56e8}, {140, 0x800a56ac}, {166, 0x800a56b0}}},
        {17, {{110, 0x800a5704}, {140, 0x800a5590}}},
        {18, {{110, 0x800a56ec}, {136, 0x800a56f0}, {170, 0x800a5590}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = screens_machine();
        pass(ctx, c.screen);
        ASSERT_EQ(drawn.size(), c.lines.size()) << c.screen;
        for (size_t i = 0; i < drawn.size(); i++) {
            EXPECT_EQ(drawn[i].x, 256u) << c.screen;
            EXPECT_EQ(drawn[i].y, c.lines[i].first) << c.screen;
            EXPECT_EQ(drawn[i].text, text_for(c.lines[i].second)) << c.screen;
            EXPECT_EQ(drawn[i].sixth, 256u) << c.screen;
            EXPECT_EQ(drawn[i].scale, c.screen == 14 && i < 6 ? 192u : 256u) << c.screen;
        }
    }
}

TEST(OverlayScreens, MenuPagesPlaceTheirMenus) {
    struct Case {
        u32 screen;
        u32 menu;
        u32 y;  // the y stored, 2 = left as it was
    };
    for (Case c : {Case{3, menu_c, 135}, Case{6, menu_c, 143}, Case{10, menu_c, 148}, Case{15, menu_c, 2},
                   Case{19, menu_d, 2}, Case{2, menu_b, 2}}) {
        CpuContext* ctx = screens_machine();
        call_trace_start();
        pass(ctx, c.screen);
        bool paged = false;
        for (const TracedCall& t : call_trace())
            if (t.target == menu_page_draw_addr) paged = t.a[0] == c.menu;
        EXPECT_TRUE(paged) << c.screen;
        EXPECT_EQ(ram_read32(c.menu + 16), c.y) << c.screen;
    }
    // Screen 2 without its menu draws nothing at all.
    CpuContext* ctx = screens_machine();
    ram_write32(0x800ff088, 0);
    call_trace_start();
    pass(ctx, 2);
    EXPECT_EQ(call_trace().back().target, text_set_scale_addr);
}

TEST(OverlayScreens, TheLevelEndPageCallsInOrder) {
    CpuContext* ctx = screens_machine();
    ram_write32(0x800ff040, 1);
    ram_write32(0x800ffb58, 57);
    call_trace_start();
    pass(ctx, 6);  // body 0x80016ca0, which runs on into 0x80016cf0
    EXPECT_EQ(call_trace_returns(),
              (std::vector<std::pair<u32, u32>>{
                  {overlay_screens_draw_addr, frame_draw_return}, {text_set_mode_addr, 0x800168ec},
                  {text_set_scale_addr, 0x80016a2c}, {text_set_color_addr, 0x80016cb0}, {draw_string_addr, 0x80016cc8},
                  {menu_page_draw_addr, 0x80016ce0}, {menu_footer_right_draw_addr, 0x80016ce8},
                  {text_set_scale_addr, 0x80016cf8}, {text_set_color_addr, 0x80016d08}, {text_set_mode_addr, 0x80016d10},
                  {draw_string_addr, 0x80016d2c}, {text_set_scale_addr, 0x80016d40}, {text_set_mode_addr, 0x80016d48},
                  {draw_string_addr, 0x80016d64}, {print_format_addr, 0x80016dc8}, {draw_string_addr, 0x80016de4}}));
    EXPECT_EQ(call_trace()[14], traced_call(print_format_addr, 0x80016dc8, {0x800ffd30, 0x800ff08c, 57}));
    EXPECT_EQ(call_trace()[3], traced_call(text_set_color_addr, 0x80016cb0, {149, 20, 20, 0}));
    EXPECT_EQ(drawn_texts(), (std::vector<u32>{text_for(0x800a5550), title, text_for(0x800a5558), 0x800ffd30}));
}

// The overlay routines, the message, tint and fade routines and the screens'
// entry copies are entries of the game's function table at their addresses.
TEST(OverlayScreens, EveryEntryIsInTheFunctionTable) {
    std::vector<u32> wanted = {0x80016884, 0x8001b654, 0x8001b694, 0x8001b708, 0x8001b750, 0x8001b788, 0x8001b7c4,
                               0x8001b8bc, 0x8001bac0, 0x8001bb14, 0x8001bb68, 0x8001bc58, 0x8001bcdc, 0x8001bdc4,
                               0x8001be54, 0x8001be6c, 0x8001be78, 0x8001bef8, 0x8001bf34, 0x8001c004};
    for (u32 b : bodies) wanted.push_back(b);
    for (u32 addr : wanted) {
        bool found = false;
        for (u32 k = 0; k < game_functions.header.count; k++) found |= game_functions.entries[k].address == addr;
        EXPECT_TRUE(found) << std::hex << addr;
    }
}
