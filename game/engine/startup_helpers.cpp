#include "game/engine/startup_helpers.h"

#include "game/startup/bios_stubs.h"
#include "runtime/cop0.h"

using namespace kit;

namespace {
constexpr u32 saved_gp = 0x800a3b60;
constexpr u32 fatal_text = 0x800a3b18;  // game data
}  // namespace

FRAME_CHOSEN(fatal_message_exit, 24, ra, 16);

// Prints the game's message with gp as saved, then makes the BIOS call A0h A0h.
void fatal_message_exit(CpuContext* ctx) {
    prologue(ctx, fatal_message_exit_frame);
    set(ctx, t0, 0x800a0000);
    load_word(ctx, gp, saved_gp);
    set(ctx, a0, fatal_text);
    charge(ctx, 7);
    CALL(bios_printf, CHOSEN(0x800713d0));
    charge(ctx, 2);
    CALL(bios_warm_boot, CHOSEN(0x800713d8));
    epilogue(ctx, fatal_message_exit_frame);
    charge(ctx, 4);
}

// a0 = 526, then BREAK 1030; the host logs the break and execution goes on.
void break_stub(CpuContext* ctx) {
    set(ctx, a0, 526);
    charge(ctx, 2);
    mips_break(ctx, 0x80071cb4, 1030);
    charge(ctx, 2);
}

void gp_restore(CpuContext* ctx) {
    set(ctx, t0, saved_gp);
    load_word(ctx, gp, ctx->r[t0]);
    charge(ctx, 5);
}

// Keeps gp in its word; v0 = sp.
void gp_save(CpuContext* ctx) {
    set(ctx, t0, saved_gp);
    store_word(ctx, gp, ctx->r[t0]);
    move(ctx, v0, sp);
    charge(ctx, 6);
}
