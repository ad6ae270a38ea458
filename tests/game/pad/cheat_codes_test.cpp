// Cheat codes typed with port 1's buttons while L1 is held: the letter ring,
// the code search, the twelve actions through their entry copies and the
// clear.
#include <gtest/gtest.h>

#include <string>

#include "game/pad/cheat_words.h"
#include "tests/game/pad/controller_machine.h"
#include "tests/support/call_trace.h"

using namespace ctlt;

namespace {

constexpr u32 code_clear = 0x80076d44, code_input = 0x80076d6c, sound_play = 0x80069df0, table_clear = 0x80070100;
constexpr u32 ring = 0x801028a8, ring_index = 0x800ff8a8;
constexpr u32 code_letters = 0x800ed4d4, code_lengths = 0x800ed504, code_actions = 0x800a3d74;
constexpr u32 player_word = 0x800ff5a0, full_health = 0x800ec526;
constexpr u32 letters_area = 0x80190000;

// The twelve action labels in table order, and what each one changes.
constexpr u32 labels[12] = {0x80076fd4, 0x80076ff4, 0x80077028, 0x80077048, 0x80077068, 0x80077088,
                            0x800770a8, 0x800770c8, 0x800770e8, 0x800770f8, 0x80077118, 0x80077138};
constexpr u32 toggled[12] = {cheat::bombs_kept,    cheat::invulnerable, cheat::hud_shown, 0,
                             cheat::l2_enemy_step, cheat::free_flight,  cheat::lives_kept, cheat::readouts,
                             cheat::pause_line,    cheat::no_loading,   cheat::enemy_entry, 0};

// The codes of the test's executable: code 1 is the end of code 0, code 3 is
// one letter long, code 5 has no letters.
const char* codes[12] = {"UDLR", "DLR", "TDXS", "C", "TT", "", "RRRR", "SSSS", "LLLL", "DDDD", "UUUU", "XXXX"};
constexpr u32 code_label[12] = {0, 2, 11, 3, 1, 4, 5, 6, 7, 8, 9, 10};  // index into labels

std::vector<std::pair<u32, u32>> sounds;  // (id, volume) of each sound started

CpuContext* cheat_reset() {
    CpuContext* ctx = controller_reset();
    u32 a = letters_area;
    for (u32 i = 0; i < 12; i++) {
        ram_write8(a, 'T');  // the byte before the letters: a length of 0 must not read it
        a++;
        ram_write32(code_letters + 4 * i, a);
        ram_write8(code_lengths + i, u8(std::string(codes[i]).size()));
        for (char ch : std::string(codes[i])) ram_write8(a++, u8(ch));
        ram_write32(code_actions + 4 * i, labels[code_label[i]]);
    }
    sounds.clear();
    seam_replace(sound_play, [](CpuContext* c) {
        sounds.push_back({c->r[4], c->r[5]});
        EXPECT_EQ(c->r[6], 0u);
    });
    ram_write8(portw::entry(portw::port1, portw::button::l1), 1);
    return ctx;
}

u32 button_of(char ch) {
    switch (ch) {
        case 'U': return portw::button::up;
        case 'R': return portw::button::right;
        case 'D': return portw::button::down;
        case 'L': return portw::button::left;
        case 'T': return portw::button::triangle;
        case 'C': return portw::button::circle;
        case 'X': return portw::button::cross;
        default: return portw::button::square;
    }
}

// Types the letters as the pause menu sees them: one press per update, its
// went-down bytes cleared after each call. The results in order.
std::string type(CpuContext* ctx, const std::string& text) {
    std::string results;
    for (char ch : text) {
        ram_write8(portw::entry(portw::port1, button_of(ch)) + portw::e_went_down, 1);
        results += char('0' + run(ctx, code_input));
        run(ctx, table_clear, portw::port1);
    }
    return results;
}

std::string ring_text() {
    std::string s;
    for (u32 i = 0; i < 16; i++) {
        u8 b = ram_read8(ring + i);
        s += b ? char(b) : '.';
    }
    return s;
}

}  // namespace

TEST(CheatCodes, LettersNeedL1AndOnlyTheFirstPressCounts) {
    CpuContext* ctx = cheat_reset();
    ram_write8(portw::entry(portw::port1, portw::button::l1), 0);
    ram_write8(portw::entry(portw::port1, portw::button::up) + 1, 1);
    EXPECT_EQ(run(ctx, code_input), 0u);
    EXPECT_EQ(ring_text(), "................");
    EXPECT_EQ(ram_read32(ring_index), 0u);

    ram_write8(portw::entry(portw::port1, portw::button::l1), 1);
    ram_write8(portw::entry(portw::port1, portw::button::cross) + 1, 1);
    EXPECT_EQ(run(ctx, code_input), 0u);
    EXPECT_EQ(ring_text(), "U...............");  // UP before CROSS
    EXPECT_EQ(ram_read32(ring_index), 1u);
    EXPECT_EQ(ram_read8(portw::entry(portw::port1, portw::button::cross) + 1), 1u);  // the caller clears it

    // No letter button: nothing changes. L1, START and the actions give no letter.
    run(ctx, table_clear, portw::port1);
    for (u32 k : {portw::button::l1, portw::button::start, 16u, 19u})
        ram_write8(portw::entry(portw::port1, k) + 1, 1);
    EXPECT_EQ(run(ctx, code_input), 0u);
    EXPECT_EQ(ram_read32(ring_index), 1u);
    EXPECT_EQ(ring_text(), "U...............");
    EXPECT_TRUE(sounds.empty());
}

TEST(CheatCodes, ACodeMatchesAcrossTheWrapAndErasesItsLastLetter) {
    CpuContext* ctx = cheat_reset();
    ram_write32(ring_index, 13);
    EXPECT_EQ(type(ctx, "UDLR"), "0001");
    EXPECT_EQ(ring_text(), ".............UDL");  // R at 0 erased
    EXPECT_EQ(ram_read32(ring_index), 1u);
    EXPECT_EQ(ram_read32(cheat::bombs_kept), 1u);  // code 0 ran, not code 1
    EXPECT_EQ(ram_read32(cheat::hud_shown), 0u);
    EXPECT_EQ(sounds, (std::vector<std::pair<u32, u32>>{{26, 8192}}));
    // The completing letter again does not match; code 1 alone does.
    EXPECT_EQ(type(ctx, "R"), "0");
    EXPECT_EQ(type(ctx, "XDLR"), "0001");
    EXPECT_EQ(ram_read32(cheat::hud_shown), 1u);
    EXPECT_EQ(ram_read32(cheat::bombs_kept), 1u);
    // A one-letter code matches every time.
    ram_write32(player_word, 0x80150000);
    EXPECT_EQ(type(ctx, "CC"), "11");
}

TEST(CheatCodes, TheFourWordCodeSetsAllFourBothWays) {
    CpuContext* ctx = cheat_reset();
    ram_write32(cheat::pause_line, 1);
    EXPECT_EQ(type(ctx, "TDXS"), "0001");
    for (u32 w : {cheat::level_select, cheat::main_menu_extra, cheat::title_text, cheat::pause_line})
        EXPECT_EQ(ram_read32(w), 1u) << std::hex << w;
    EXPECT_EQ(type(ctx, "TDXS"), "0001");
    for (u32 w : {cheat::level_select, cheat::main_menu_extra, cheat::title_text, cheat::pause_line})
        EXPECT_EQ(ram_read32(w), 0u) << std::hex << w;
}

TEST(CheatCodes, HealthAndInvulnerabilityNeedAPlayerButAlwaysCount) {
    CpuContext* ctx = cheat_reset();
    ram_write16(full_health, 300);
    EXPECT_EQ(type(ctx, "C"), "1");  // no player
    EXPECT_EQ(type(ctx, "TT"), "01");
    EXPECT_EQ(ram_read32(cheat::invulnerable), 0u);
    EXPECT_EQ(sounds.size(), 2u);
    ram_write32(player_word, 0x80150000);
    ram_write16(0x80150000 + 218, 500);  // above the full health
    EXPECT_EQ(type(ctx, "C"), "1");
    EXPECT_EQ(ram_read16(0x80150000 + 218), 300u);
    EXPECT_EQ(type(ctx, "TT"), "01");
    EXPECT_EQ(ram_read32(cheat::invulnerable), 1u);
}

TEST(CheatCodes, DiscDataOutOfRangeStaysInsideTheRing) {
    CpuContext* ctx = cheat_reset();
    ram_write32(ring_index, 0x12345);  // used modulo 16
    ram_write8(ring + 16, 0x77);       // the byte after the ring
    EXPECT_EQ(type(ctx, "T"), "0");    // the empty code never matches, whatever precedes its letters
    EXPECT_EQ(ring_text(), ".....T..........");
    EXPECT_EQ(ram_read32(ring_index), 6u);
    ram_write32(ring_index, 15);
    EXPECT_EQ(type(ctx, "S"), "0");
    EXPECT_EQ(ram_read32(ring_index), 0u);
    EXPECT_EQ(ram_read8(ring + 16), 0x77u);
}

TEST(CheatCodes, ClearEmptiesTheRingAndKeepsTheIndex) {
    CpuContext* ctx = cheat_reset();
    for (u32 i = 0; i < 17; i++) ram_write8(ring - 1 + i, 0x55);
    ram_write32(ring_index, 9);
    run(ctx, code_clear);
    EXPECT_EQ(ring_text(), "................");
    EXPECT_EQ(ram_read8(ring - 1), 0x55u);
    EXPECT_EQ(ram_read32(ring_index), 9u);
}

TEST(CheatCodes, EachActionRunsThroughItsEntryCopyIntoTheCommonEnd) {
    for (u32 i = 0; i < 12; i++) {
        CpuContext* ctx = cheat_reset();
        ram_write32(player_word, 0x80150000);
        ram_write16(full_health, 300);
        ram_write16(0x80150000 + 218, 1);
        if (toggled[i]) ram_write32(toggled[i], 2);  // a word from the executable holding 2
        ram_write32(cheat::level_select, 0);
        // The routine's frame is open: its saved return address at sp + 16.
        u32 sp = ctx->r[29];
        ram_write32(sp + 16, 0x80001234);
        call_mips(ctx, labels[i]);
        EXPECT_EQ(ctx->r[2], 1u) << i;
        EXPECT_EQ(ctx->r[29], sp + 24) << i;
        EXPECT_EQ(ctx->r[31], 0x80001234u) << i;
        EXPECT_EQ(sounds, (std::vector<std::pair<u32, u32>>{{26, 8192}})) << i;
        if (toggled[i]) EXPECT_EQ(ram_read32(toggled[i]), 3u) << i;
        EXPECT_EQ(ram_read16(0x80150000 + 218), i == 3 ? 300u : 1u) << i;
        EXPECT_EQ(ram_read32(cheat::title_text), i == 11 ? 1u : 0u) << i;
    }
}

TEST(CheatCodesDeathTest, AnActionWordOutsideTheTableIsAJumpTableMiss) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = cheat_reset();
            ram_write32(code_actions + 4 * 3, 0x80077194);
            type(ctx, "C");
        },
        testing::KilledBySignal(SIGABRT), "jump table at 80076FCC: target 80077194 not in table");
}
