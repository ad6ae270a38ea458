#include "game/pad/cheat_codes.h"

#include "game/pad/cheat_words.h"
#include "game/pad/port_words.h"
#include "game/sound/sound_effects.h"

using namespace kit;

namespace {

constexpr u32 ring = 0x801028a8;        // the sixteen latest letters, 0 for none
constexpr u32 ring_size = 16;
constexpr u32 ring_index = 0x800ff8a8;  // the latest letter's position
constexpr u32 code_letters = 0x800ed4d4;  // game data: twelve letter addresses
constexpr u32 code_lengths = 0x800ed504;  // game data: twelve lengths
constexpr u32 code_actions = 0x800a3d74;  // game data: twelve action labels
constexpr u32 codes = 12;
constexpr u32 action_jump = 0x80076fcc;

constexpr u32 player = 0x800ff5a0;       // the head of the player list, 0 without one
constexpr u32 player_health = 218;       // s16
constexpr u32 full_health = 0x800ec526;  // u16
constexpr u32 menu_sound = 26;
constexpr u32 menu_volume = 8192;

// The letter buttons of port 1 in the order they are tested.
struct Letter {
    u32 button;
    u8 letter;
};
constexpr Letter letters[] = {
    {portw::button::up, 'U'},       {portw::button::right, 'R'},  {portw::button::down, 'D'},
    {portw::button::left, 'L'},     {portw::button::triangle, 'T'}, {portw::button::circle, 'C'},
    {portw::button::cross, 'X'},    {portw::button::square, 'S'},
};

// Code i against the ring read backward from position j: its letters from
// the last one backward, across the wrap from 0 to 15. A code without
// letters matches nothing.
bool code_matches(CpuContext* ctx, u32 i, u32 j) {
    u32 n = lbu(ctx, code_lengths + i);
    u32 s = lw(ctx, code_letters + 4 * i);
    charge(ctx, 8);
    if (n == 0) return false;
    u32 k = n - 1;
    if (lbu(ctx, ring + j) != lbu(ctx, s + k)) return false;
    for (;;) {
        charge(ctx, 10);
        if (k == 0) return true;
        k--;
        j = (j == 0) ? ring_size - 1 : j - 1;
        if (lbu(ctx, ring + j) != lbu(ctx, s + k)) return false;
        loop_edge(ctx);
    }
}

void toggle(CpuContext* ctx, u32 word) {
    sw(ctx, word, lw(ctx, word) ^ 1);
    charge(ctx, 6);
}

}  // namespace

// The sixteen ring bytes to 0, from the last down; the index stays.
void cheat_code_clear(CpuContext* ctx) {
    set(ctx, v1, ring + ring_size - 1);
    set(ctx, v0, ring_size - 1);
    charge(ctx, 3);
    for (;;) {
        sb(ctx, ctx->r[v1], 0);
        set(ctx, v1, ctx->r[v1] - 1);
        set(ctx, v0, ctx->r[v0] - 1);
        charge(ctx, 4);
        if (s32(ctx->r[v0]) < 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

FRAME_CHOSEN(cheat_code_input, 24, ra, 16);

// With L1 of port 1 held, the first letter button that went down adds its
// letter to the ring; when the latest letters spell a code (the lowest index
// wins) the completing letter is erased, the code's action runs, the menu
// sound plays and v0 = 1. Otherwise v0 = 0. The index is taken modulo 16, so
// any value the executable brings stays inside the ring.
void cheat_code_input_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, cheat_code_input_LABELS)
    prologue(ctx, cheat_code_input_frame);
    charge(ctx, 5);
    if (lbu(ctx, portw::entry(portw::port1, portw::button::l1) + portw::e_held) == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, cheat_code_input_frame);
        charge(ctx, 4);
        return;
    }
    {
        u32 letter = 0;
        for (const Letter& l : letters) {
            charge(ctx, 3);
            if (lbu(ctx, portw::entry(portw::port1, l.button) + portw::e_went_down) != 0) {
                letter = l.letter;
                break;
            }
        }
        if (letter == 0) {
            set(ctx, v0, 0);
            epilogue(ctx, cheat_code_input_frame);
            charge(ctx, 4);
            return;
        }
        u32 index = lw(ctx, ring_index) & (ring_size - 1);
        sb(ctx, ring + index, letter);
        charge(ctx, 6);
        u32 matched = codes;
        for (u32 i = 0; i < codes; i++) {
            if (code_matches(ctx, i, index)) {
                matched = i;
                break;
            }
            charge(ctx, 3);
        }
        if (matched < codes) {
            sb(ctx, ring + index, 0);
            charge(ctx, 2);
        }
        index = index + 1 == ring_size ? 0 : index + 1;
        sw(ctx, ring_index, index);
        charge(ctx, 6);
        if (matched == codes) {
            set(ctx, v0, 0);
            epilogue(ctx, cheat_code_input_frame);
            charge(ctx, 4);
            return;
        }
        set(ctx, v0, lw(ctx, code_actions + 4 * matched));
        charge(ctx, 5);
    }
    MIPS_DISPATCH(action_jump, ctx->r[v0], cheat_code_input_LABELS)
MIPS_LABEL(0x80076fd4)
    toggle(ctx, cheat::bombs_kept);
    goto common_end;
MIPS_LABEL(0x80076ff4)
    charge(ctx, 3);
    if (lw(ctx, player) != 0) toggle(ctx, cheat::invulnerable);
    goto common_end;
MIPS_LABEL(0x80077028)
    toggle(ctx, cheat::hud_shown);
    goto common_end;
MIPS_LABEL(0x80077048)
    charge(ctx, 3);
    if (lw(ctx, player) != 0) {
        sh(ctx, lw(ctx, player) + player_health, lhu(ctx, full_health));
        charge(ctx, 4);
    }
    goto common_end;
MIPS_LABEL(0x80077068)
    toggle(ctx, cheat::l2_enemy_step);
    goto common_end;
MIPS_LABEL(0x80077088)
    toggle(ctx, cheat::free_flight);
    goto common_end;
MIPS_LABEL(0x800770a8)
    toggle(ctx, cheat::lives_kept);
    goto common_end;
MIPS_LABEL(0x800770c8)
    toggle(ctx, cheat::readouts);
    goto common_end;
MIPS_LABEL(0x800770e8)
    toggle(ctx, cheat::pause_line);
    goto common_end;
MIPS_LABEL(0x800770f8)
    toggle(ctx, cheat::no_loading);
    goto common_end;
MIPS_LABEL(0x80077118)
    toggle(ctx, cheat::enemy_entry);
    goto common_end;
MIPS_LABEL(0x80077138)
    {
        u32 v = lw(ctx, cheat::level_select) ^ 1;
        sw(ctx, cheat::level_select, v);
        sw(ctx, cheat::main_menu_extra, v);
        sw(ctx, cheat::title_text, v);
        sw(ctx, cheat::pause_line, v);
        charge(ctx, 10);
    }
common_end:
    set(ctx, a0, menu_sound);
    set(ctx, a1, menu_volume);
    set(ctx, a2, 0);
    charge(ctx, 4);
    CALL(sound_play, CHOSEN(0x8007716c));
    set(ctx, v0, 1);
    epilogue(ctx, cheat_code_input_frame);
    charge(ctx, 4);
}
void cheat_code_input(CpuContext* ctx) { cheat_code_input_body(ctx, cheat_code_input_addr); }
MIPS_ENTRY_COPIES(cheat_code_input_LABELS)
