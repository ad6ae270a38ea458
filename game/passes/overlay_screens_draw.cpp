// The 2-D screens over the game picture, once per drawn frame: the HUD's
// backing panel, the text wave while paused, the run banner, the final-death
// title, then the page the pause menu or the level end shows, chosen through
// the game's table of screen bodies. Every body ends at the common exit.
#include "game/draw2d/flame_texture.h"
#include "game/draw2d/text_draw.h"
#include "game/draw2d/text_state.h"
#include "game/menus/menu_draw.h"
#include "game/object_core/empty_method.h"
#include "game/passes/overlay_passes.h"
#include "game/printf/print_format.h"
#include "runtime/device_ports.h"

using namespace kit;

// sp+16..+28 the callees' stack arguments, sp+32 the 104-byte text buffer.
FRAME_CHOSEN(overlay_screens_draw, 152, s0, 136, s1, 140, ra, 144);

namespace {

constexpr u32 text_buffer = 32, text_buffer_size = 104;

constexpr u32 hud_option = 0x800ff33c;
constexpr u32 pause_word = 0x800ff008;
constexpr u32 run_banner_on = 0x800ff81c;
constexpr u32 vblank_count = 0x800ff64c;
constexpr u32 player_list = 0x800ff5a0;
constexpr u32 player_health = 218;  // s16
constexpr u32 lives = 0x800ff874;
constexpr u32 title_drop = 0x800ff038;  // s16 y of the final-death title
constexpr u32 screen_number = 0x800ff080;
constexpr u32 screen_table = 0x800a05e4;
constexpr u32 banner_text = 0x800a556c, final_death_text = 0x800a54e8;
constexpr u32 final_death_image = 0x38b9e52b;

constexpr u32 menu_main = 0x800ff084, menu_second = 0x800ff088, menu_list = 0x800ff024, menu_slots = 0x800ff028;
constexpr u32 menu_x = 12, menu_y = 16;
constexpr u32 shake_amplitude = 0x800ff00c, shake_phase = 0x800ff010;
constexpr u32 sine_table = 0x800f863c;
constexpr u32 typed_title = 0x800ff030, typed_count = 0x800ff034;
constexpr u32 score_flag = 0x800ff040, score_shown = 0x800ffb58, score_blink = 0x800ff044;
constexpr u32 score_format = 0x800ff08c, score_buffer = 0x800ffd30, score_label = 0x800a5558;
constexpr u32 frame_word = 0x800ff2f0;

// draw_string of the text at `text` at (x, y), options 0, `fifth` and 256.
void text_at(CpuContext* ctx, u32 x, u32 y, u32 text, u32 ret, u32 fifth = 0) {
    set(ctx, a0, x);
    set(ctx, a1, y);
    set(ctx, a2, text);
    set(ctx, a3, 0);
    set(ctx, v0, 256);
    sw(ctx, ctx->r[sp] + 16, fifth);
    sw(ctx, ctx->r[sp] + 20, ctx->r[v0]);
    charge(ctx, 8);
    kit::call(ctx, draw_string_addr, draw_string, ret);
}

// The same for the text a text word of the game's data names.
void line(CpuContext* ctx, u32 x, u32 y, u32 word, u32 ret) {
    charge(ctx, 2);
    text_at(ctx, x, y, lw(ctx, word), ret);
}

void colour(CpuContext* ctx, u32 r, u32 g, u32 b, u32 ret) {
    set(ctx, a0, r);
    set(ctx, a1, g);
    set(ctx, a2, b);
    set(ctx, a3, 0);
    charge(ctx, 4);
    kit::call(ctx, text_set_color_addr, text_set_color, ret);
}

void with_a0(CpuContext* ctx, u32 value, u32 callee_addr, NativeFn callee, u32 ret) {
    set(ctx, a0, value);
    charge(ctx, 2);
    kit::call(ctx, callee_addr, callee, ret);
}

void plain(CpuContext* ctx, u32 callee_addr, NativeFn callee, u32 ret) { kit::call(ctx, callee_addr, callee, ret); }

// Blinking lines show while the frame word / 10 (truncated) is odd.
bool blink_on(CpuContext* ctx) {
    div(ctx, lw(ctx, frame_word), 10);
    charge(ctx, 6);
    return (ctx->lo & 1) != 0;
}

}  // namespace

void overlay_screens_draw_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, overlay_screens_draw_LABELS)
    device_ports.hook_prim_buffer_mark(ctx, 1);
    prologue(ctx, overlay_screens_draw_frame);
    charge(ctx, 8);
    if (lw(ctx, hud_option) != 0) {
        set(ctx, a0, 19);
        set(ctx, a1, 190);
        set(ctx, a2, 194);
        set(ctx, a3, 42);
        for (u32 k = 0; k < 4; k++) sw(ctx, ctx->r[sp] + 16 + 4 * k, 0);
        charge(ctx, 10);
        CALL(rect_flat_draw, CHOSEN(0x800168cc));
    }
    charge(ctx, 3);
    if (lw(ctx, pause_word) != 0) {
        CALL(empty_method, CHOSEN(0x800168dc));
        CALL(text_wave_update, CHOSEN(0x800168e4));
    }
    with_a0(ctx, 0, text_set_mode_addr, text_set_mode, CHOSEN_CALL(text_set_mode, 0x800168ec));
    charge(ctx, 6);
    if (lw(ctx, run_banner_on) != 0 && (lw(ctx, vblank_count) & 0x20) != 0) {
        colour(ctx, 128, 128, 128, CHOSEN_CALL(text_set_color, 0x80016914));
        with_a0(ctx, 256, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x8001691c));
        line(ctx, 256, 35, banner_text, CHOSEN_CALL(draw_string, 0x80016938));
    }
    // The final-death title: the player down with one life left. It drops 8
    // pixels a frame from where game_reset put it and stops at 120.
    set(ctx, v1, lw(ctx, player_list));
    charge(ctx, 3);
    if (ctx->r[v1] != 0 && s32(lh(ctx, ctx->r[v1] + player_health)) <= 0 && lw(ctx, lives) == 1) {
        charge(ctx, 6);
        CALL(flame_texture_active, CHOSEN(0x8001696c));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, final_death_image);
            set(ctx, a1, 64);
            set(ctx, a2, 64);
            set(ctx, a3, 127);
            charge(ctx, 5);
            CALL(flame_texture_create, CHOSEN(0x8001698c));
        }
        colour(ctx, 128, 128, 128, CHOSEN_CALL(text_set_color, 0x800169a4));
        with_a0(ctx, 384, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x800169ac));
        charge(ctx, 3);
        text_at(ctx, 256, lh(ctx, title_drop), lw(ctx, final_death_text), CHOSEN_CALL(draw_string, 0x800169d0), 128);
        u32 y = lhu(ctx, title_drop) + 8;
        sh(ctx, title_drop, y);
        charge(ctx, 6);
        if (s32(lh(ctx, title_drop)) >= 121) {
            sh(ctx, title_drop, 120);
            charge(ctx, 2);
        }
    }
    with_a0(ctx, 256, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x80016a2c));
    // Screens 1-22 name their bodies in the game's table; any other number
    // draws none.
    set(ctx, v1, lw(ctx, screen_number) - 1);
    charge(ctx, 4);
    if (ctx->r[v1] > 21) goto L_0x80017350;
    {
        const u32 target = lw(ctx, screen_table + 4 * ctx->r[v1]);
        charge(ctx, 5);
        MIPS_DISPATCH(0x80016a50, target, overlay_screens_draw_LABELS)
    }

MIPS_LABEL(0x80016a58)
    // The heading, then the main menu with its shake: the amplitude falls by
    // 2 a frame while the phase turns 690/4096; the menu's x is 256 plus
    // amplitude x cosine.
    plain(ctx, menu_heading_draw_addr, menu_heading_draw, CHOSEN_CALL(menu_heading_draw, 0x80016a60));
    set(ctx, v0, lw(ctx, shake_amplitude));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, shake_amplitude, ctx->r[v0] - 2);
        sw(ctx, shake_phase, lw(ctx, shake_phase) + 690);
        charge(ctx, 6);
        if (s32(ctx->r[v0] - 2) < 0) {
            sw(ctx, shake_amplitude, 0);
            sw(ctx, shake_phase, 0);
            charge(ctx, 2);
        }
    }
    {
        const u32 cosine = lh(ctx, sine_table + 4 * (lw(ctx, shake_phase) & 4095) + 2);
        mult(ctx, cosine, lw(ctx, shake_amplitude));
        u32 product = ctx->lo;
        if (s32(product) < 0) product += 4095;
        set(ctx, a0, lw(ctx, menu_main));
        sw(ctx, ctx->r[a0] + menu_x, 256 + sra(product, 12));
        charge(ctx, 14);
    }
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80016ad8));
    charge(ctx, 3);
    if (lw(ctx, hud_option) != 0) {
        plain(ctx, menu_footer_pair_right_draw_addr, menu_footer_pair_right_draw,
              CHOSEN_CALL(menu_footer_pair_right_draw, 0x80016af0));
    } else {
        plain(ctx, menu_footer_right_draw_addr, menu_footer_right_draw, CHOSEN_CALL(menu_footer_right_draw, 0x80016b00));
    }
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016b10)
    set(ctx, a0, lw(ctx, menu_second));
    charge(ctx, 3);
    if (ctx->r[a0] != 0)
        plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80016b20));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016b28)
    plain(ctx, menu_heading_draw_addr, menu_heading_draw, CHOSEN_CALL(menu_heading_draw, 0x80016b30));
    plain(ctx, menu_footers_draw_addr, menu_footers_draw, CHOSEN_CALL(menu_footers_draw, 0x80016b38));
    colour(ctx, 149, 20, 20, CHOSEN_CALL(text_set_color, 0x80016b48));
    line(ctx, 256, 95, 0x800a559c, CHOSEN_CALL(draw_string, 0x80016b60));
    set(ctx, a0, lw(ctx, menu_list));
    sw(ctx, ctx->r[a0] + menu_y, 135);
    charge(ctx, 4);
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80016b78));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016b80)
    plain(ctx, menu_heading_draw_addr, menu_heading_draw, CHOSEN_CALL(menu_heading_draw, 0x80016b88));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80016b90));
    if (blink_on(ctx)) {
        line(ctx, 256, 171, 0x800a5564, CHOSEN_CALL(draw_string, 0x80016bc8));
        line(ctx, 256, 197, 0x800a5568, CHOSEN_CALL(draw_string, 0x80016be8));
    }
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016bf4)
    // The typed title so far, from where the whole title starts when centred.
    // The count is held to what the buffer takes.
    {
        const u32 buffer = ctx->r[sp] + text_buffer;
        auto count = [ctx] {
            const s32 n = s32(lw(ctx, typed_count));
            return n < 0 ? 0 : n > s32(text_buffer_size - 1) ? text_buffer_size - 1 : u32(n);
        };
        charge(ctx, 3);
        if (count() > 0) {
            for (u32 i = 0;; i++) {
                sb(ctx, buffer + i, lbu(ctx, lw(ctx, typed_title) + i));
                charge(ctx, 7);
                if (i + 1 >= count()) break;
                loop_edge(ctx);
            }
        }
        sb(ctx, buffer + count(), 0);
        charge(ctx, 4);
    }
    with_a0(ctx, 192, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x80016c40));
    colour(ctx, 128, 128, 128, CHOSEN_CALL(text_set_color, 0x80016c50));
    with_a0(ctx, 1, text_set_mode_addr, text_set_mode, CHOSEN_CALL(text_set_mode, 0x80016c58));
    with_a0(ctx, lw(ctx, typed_title), text_width_addr, text_width, CHOSEN_CALL(text_width, 0x80016c64));
    charge(ctx, 3);
    text_at(ctx, 256 - sra(ctx->r[v0], 1), 34, ctx->r[sp] + text_buffer, CHOSEN_CALL(draw_string, 0x80016c94));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016ca0)
    colour(ctx, 149, 20, 20, CHOSEN_CALL(text_set_color, 0x80016cb0));
    line(ctx, 256, 103, 0x800a5550, CHOSEN_CALL(draw_string, 0x80016cc8));
    set(ctx, a0, lw(ctx, menu_list));
    sw(ctx, ctx->r[a0] + menu_y, 143);
    charge(ctx, 4);
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80016ce0));
    plain(ctx, menu_footer_right_draw_addr, menu_footer_right_draw, CHOSEN_CALL(menu_footer_right_draw, 0x80016ce8));

MIPS_LABEL(0x80016cf0)
    // The whole typed title centred, then the score line: the number blinks
    // four frames off, four on while a full score's countdown runs.
    with_a0(ctx, 192, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x80016cf8));
    colour(ctx, 128, 128, 128, CHOSEN_CALL(text_set_color, 0x80016d08));
    with_a0(ctx, 0, text_set_mode_addr, text_set_mode, CHOSEN_CALL(text_set_mode, 0x80016d10));
    line(ctx, 256, 34, typed_title, CHOSEN_CALL(draw_string, 0x80016d2c));
    charge(ctx, 3);
    if (lw(ctx, score_flag) == 0) goto L_0x80017350;
    with_a0(ctx, 256, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x80016d40));
    with_a0(ctx, 1, text_set_mode_addr, text_set_mode, CHOSEN_CALL(text_set_mode, 0x80016d48));
    line(ctx, 166, 68, score_label, CHOSEN_CALL(draw_string, 0x80016d64));
    set(ctx, s0, lw(ctx, score_shown));
    charge(ctx, 4);
    if (ctx->r[s0] == 100) {
        set(ctx, v0, lw(ctx, score_blink));
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            sw(ctx, score_blink, ctx->r[v0] - 1);
            charge(ctx, 2);
        }
        charge(ctx, 4);
        if ((lw(ctx, score_blink) & 4) != 0) goto L_0x80017350;
    }
    set(ctx, a0, score_buffer);
    set(ctx, a1, score_format);
    move(ctx, a2, s0);
    charge(ctx, 4);
    CALL(print_format, CHOSEN(0x80016dc8));
    text_at(ctx, 270, 68, score_buffer, CHOSEN_CALL(draw_string, 0x80016de4));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016dec)
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x80016df4));
    line(ctx, 256, 90, 0x800a56b4, CHOSEN_CALL(draw_string, 0x80016e10));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80016e18));
    line(ctx, 256, 140, 0x800a56ac, CHOSEN_CALL(draw_string, 0x80016e2c));
    line(ctx, 256, 166, 0x800a56b0, CHOSEN_CALL(draw_string, 0x80016e44));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016e4c)
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80016e54));
    line(ctx, 256, 90, 0x800a5664, CHOSEN_CALL(draw_string, 0x80016e6c));
    line(ctx, 256, 116, 0x800a5668, CHOSEN_CALL(draw_string, 0x80016e84));
    line(ctx, 256, 142, 0x800a566c, CHOSEN_CALL(draw_string, 0x80016e9c));
    line(ctx, 256, 168, 0x800a5670, CHOSEN_CALL(draw_string, 0x80016eb4));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016ec0)
    plain(ctx, menu_footers_draw_addr, menu_footers_draw, CHOSEN_CALL(menu_footers_draw, 0x80016ec8));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80016ed0));
    line(ctx, 256, 35, 0x800a5688, CHOSEN_CALL(draw_string, 0x80016ee8));
    line(ctx, 256, 61, 0x800a568c, CHOSEN_CALL(draw_string, 0x80016f00));
    line(ctx, 256, 87, 0x800a5690, CHOSEN_CALL(draw_string, 0x80016f18));
    line(ctx, 256, 113, 0x800a5694, CHOSEN_CALL(draw_string, 0x80016f30));
    set(ctx, a0, lw(ctx, menu_list));
    sw(ctx, ctx->r[a0] + menu_y, 148);
    charge(ctx, 4);
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80016f48));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016f54)
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x80016f5c));
    if (blink_on(ctx)) line(ctx, 256, 110, 0x800a56a8, CHOSEN_CALL(draw_string, 0x80016fa0));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80016fa8));
    line(ctx, 256, 140, 0x800a56ac, CHOSEN_CALL(draw_string, 0x80016fc0));
    line(ctx, 256, 166, 0x800a56b0, CHOSEN_CALL(draw_string, 0x80016fd8));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80016fe8)
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x80016ff0));
    if (blink_on(ctx)) line(ctx, 256, 110, 0x800a5700, CHOSEN_CALL(draw_string, 0x80017034));
    line(ctx, 256, 140, 0x800a5590, CHOSEN_CALL(draw_string, 0x8001705c));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x8001706c)
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80017074));
    line(ctx, 256, 90, 0x800a56f4, CHOSEN_CALL(draw_string, 0x80017080));
    line(ctx, 256, 116, 0x800a56f8, CHOSEN_CALL(draw_string, 0x80017094));
    line(ctx, 256, 142, 0x800a56fc, CHOSEN_CALL(draw_string, 0x800170a8));
    line(ctx, 256, 170, 0x800a5590, CHOSEN_CALL(draw_string, 0x800170bc));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x800170c4)
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x800170cc));
    with_a0(ctx, 192, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x800170d4));
    line(ctx, 256, 67, 0x800a56bc, CHOSEN_CALL(draw_string, 0x800170e8));
    line(ctx, 256, 85, 0x800a56c0, CHOSEN_CALL(draw_string, 0x800170fc));
    line(ctx, 256, 103, 0x800a56c4, CHOSEN_CALL(draw_string, 0x80017110));
    line(ctx, 256, 121, 0x800a56c8, CHOSEN_CALL(draw_string, 0x80017124));
    line(ctx, 256, 139, 0x800a56cc, CHOSEN_CALL(draw_string, 0x80017138));
    line(ctx, 256, 157, 0x800a56d0, CHOSEN_CALL(draw_string, 0x8001714c));
    with_a0(ctx, 256, text_set_scale_addr, text_set_scale, CHOSEN_CALL(text_set_scale, 0x80017154));
    line(ctx, 256, 188, 0x800a5590, CHOSEN_CALL(draw_string, 0x80017190));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80017198)
    plain(ctx, menu_footers_draw_addr, menu_footers_draw, CHOSEN_CALL(menu_footers_draw, 0x800171a0));
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x800171a8));
    line(ctx, 256, 40, 0x800a56dc, CHOSEN_CALL(draw_string, 0x800171c0));
    line(ctx, 256, 66, 0x800a56e0, CHOSEN_CALL(draw_string, 0x800171d8));
    line(ctx, 256, 92, 0x800a56e4, CHOSEN_CALL(draw_string, 0x800171f0));
    set(ctx, a0, lw(ctx, menu_list));
    charge(ctx, 2);
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80017204));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x8001720c)
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x80017214));
    line(ctx, 256, 110, 0x800a56e8, CHOSEN_CALL(draw_string, 0x8001722c));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80017234));
    line(ctx, 256, 140, 0x800a56ac, CHOSEN_CALL(draw_string, 0x8001724c));
    line(ctx, 256, 166, 0x800a56b0, CHOSEN_CALL(draw_string, 0x80017264));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x8001726c)
    plain(ctx, text_colour_green_addr, text_colour_green, CHOSEN_CALL(text_colour_green, 0x80017274));
    line(ctx, 256, 110, 0x800a5704, CHOSEN_CALL(draw_string, 0x80017288));
    line(ctx, 256, 140, 0x800a5590, CHOSEN_CALL(draw_string, 0x8001729c));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x800172a4)
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x800172ac));
    line(ctx, 256, 110, 0x800a56ec, CHOSEN_CALL(draw_string, 0x800172c4));
    line(ctx, 256, 136, 0x800a56f0, CHOSEN_CALL(draw_string, 0x800172dc));
    line(ctx, 256, 170, 0x800a5590, CHOSEN_CALL(draw_string, 0x80017304));
    charge(ctx, 1);
    goto L_0x80017350;

MIPS_LABEL(0x80017310)
    plain(ctx, menu_footers_draw_addr, menu_footers_draw, CHOSEN_CALL(menu_footers_draw, 0x80017318));
    plain(ctx, text_colour_red_addr, text_colour_red, CHOSEN_CALL(text_colour_red, 0x80017320));
    line(ctx, 256, 25, 0x800a5554, CHOSEN_CALL(draw_string, 0x80017338));
    set(ctx, a0, lw(ctx, menu_slots));
    charge(ctx, 2);
    plain(ctx, menu_page_draw_addr, menu_page_draw, CHOSEN_CALL(menu_page_draw, 0x80017348));
    charge(ctx, 1);

MIPS_LABEL(0x80017350)
    epilogue(ctx, overlay_screens_draw_frame);
    charge(ctx, 5);
}

void overlay_screens_draw(CpuContext* ctx) { overlay_screens_draw_body(ctx, overlay_screens_draw_addr); }
