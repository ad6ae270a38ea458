#include "game/engine/menu_methods.h"

#include "game/engine/zeroed_alloc.h"

using namespace kit;

FRAME_CHOSEN(menu_destroy_copy, 24, ra, 16);

namespace {
constexpr u32 menu_class = 0x800a05d4;
constexpr u32 selected = 6;     // header byte: the selected line
constexpr u32 line_text = 24;   // the first line's text address; lines are 28 bytes
constexpr u32 line_size = 28;
}  // namespace

// a0 = a menu: v0 = the text address of its selected line.
void menu_selected_text(CpuContext* ctx) {
    set(ctx, v1, lbu(ctx, ctx->r[a0] + selected));
    set(ctx, v0, lw(ctx, ctx->r[a0] + line_text + line_size * ctx->r[v1]));
    charge(ctx, 9);
}

void menu_selected_index(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, ctx->r[a0] + selected));
    charge(ctx, 3);
}

// Header byte +8 = the low byte of a1.
void menu_byte8_set(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 8, ctx->r[a1] & 0xff);
    charge(ctx, 2);
}

void menu_byte9_set(CpuContext* ctx) {
    set(ctx, v0, 1);
    sb(ctx, ctx->r[a0] + 9, ctx->r[v0]);
    charge(ctx, 3);
}

void menu_byte7_clear(CpuContext* ctx) {
    sb(ctx, ctx->r[a0] + 7, 0);
    charge(ctx, 2);
}

void menu_byte7_set(CpuContext* ctx) {
    set(ctx, v0, 1);
    sb(ctx, ctx->r[a0] + 7, ctx->r[v0]);
    charge(ctx, 3);
}

// a0 = a menu, a1 = flags: the menu class record goes back into +0; with
// flag 1 the menu's block is freed.
void menu_destroy_copy(CpuContext* ctx) {
    prologue(ctx, menu_destroy_copy_frame);
    sw(ctx, ctx->r[a0], menu_class);
    charge(ctx, 6);
    if (ctx->r[a1] & 1) {
        charge(ctx, 1);
        CALL(game_free, CHOSEN(0x80018e68));
    }
    epilogue(ctx, menu_destroy_copy_frame);
    charge(ctx, 3);
}
