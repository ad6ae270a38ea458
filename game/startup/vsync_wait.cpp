#include "game/startup/vsync_wait.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_words.h"
#include "runtime/service_hooks.h"

using namespace kit;

namespace {

constexpr u32 status_interlaced = 1u << 22;
constexpr u32 status_field = 1u << 31;

// Reads the line counter until two reads in a row agree, keeping each pass's
// first read in the word `keep`. The agreed value is left in v0.
void line_counter_settle(CpuContext* ctx, u32 keep) {
    set(ctx, v1, lw(ctx, intr::vsync_line_ptr));
    charge(ctx, 3);
    for (;;) {
        sw(ctx, keep, lw(ctx, ctx->r[v1]));
        set(ctx, v0, lw(ctx, ctx->r[v1]));
        charge(ctx, 8);
        if (ctx->r[v0] == lw(ctx, keep)) return;
        loop_edge(ctx);
    }
}

}  // namespace

FRAME(vsync_wait, 40, ra, 32, s1, 28, s0, 24);
FRAME(vsync_wait_until, 32, ra, 24);

// a0 = mode. Mode < 0: returns vsync_count at once. Mode 1: returns the lines
// counted since the last waiting call. Mode 0 waits for the next vertical
// blank; mode n >= 2 waits until n - 1 vertical blanks have passed since the
// last waiting call, then for one more. Waiting calls return that line delta.
void vsync_wait(CpuContext* ctx) {
    // The host's per-frame services (state loads and saves among them) come
    // first, before the mode, sp or ra are looked at.
    service_hooks.frame_services(ctx, vsync_wait_addr);
    prologue(ctx, vsync_wait_frame);
    set(ctx, s0, lw(ctx, lw(ctx, intr::vsync_status_ptr)));
    charge(ctx, 9);
    line_counter_settle(ctx, ctx->r[sp] + 16);
    set(ctx, s1, (ctx->r[v0] - lw(ctx, intr::vsync_last_lines)) & 0xffff);
    s32 mode = s32(ctx->r[a0]);
    charge(ctx, 6);
    if (mode < 0) {
        set(ctx, v0, lw(ctx, intr::vsync_count));
        charge(ctx, 3);
    } else if (mode == 1) {
        move(ctx, v0, s1);
        charge(ctx, 3);
    } else {
        u32 extra = mode > 0 ? u32(mode - 1) : 0;
        set(ctx, a0, lw(ctx, intr::vsync_last_count) + extra);
        set(ctx, a1, extra);
        charge(ctx, 8);
        CALL(vsync_wait_until, 0x800863e4);
        set(ctx, s0, lw(ctx, lw(ctx, intr::vsync_status_ptr)));
        set(ctx, a0, lw(ctx, intr::vsync_count) + 1);
        set(ctx, a1, 1);
        charge(ctx, 9);
        CALL(vsync_wait_until, 0x80086408);
        if (ctx->r[s0] & status_interlaced) {
            // Interlaced: wait for the other field as well.
            for (;;) {
                set(ctx, v0, lw(ctx, lw(ctx, intr::vsync_status_ptr)));
                charge(ctx, 6);
                if ((ctx->r[v0] ^ ctx->r[s0]) & status_field) break;
                loop_edge(ctx);
            }
        }
        sw(ctx, intr::vsync_last_count, lw(ctx, intr::vsync_count));
        charge(ctx, 5);
        line_counter_settle(ctx, intr::vsync_last_lines);
        move(ctx, v0, s1);
        charge(ctx, 1);
    }
    epilogue(ctx, vsync_wait_frame);
    charge(ctx, 5);
}

// a0 = target count, a1 = time-out factor. Polls vsync_count (compared signed)
// until it reaches the target, at most a1 x 524,288 times; a time-out prints
// the game's message and switches the automatic acknowledges of the controller
// driver and of root counter 3 off.
void vsync_wait_until(CpuContext* ctx) {
    prologue(ctx, vsync_wait_until_frame);
    sw(ctx, ctx->r[sp] + 16, ctx->r[a1] << 19);
    charge(ctx, 8);
    if (slt(lw(ctx, intr::vsync_count), ctx->r[a0])) {
        for (;;) {
            u32 left = lw(ctx, ctx->r[sp] + 16) - 1;
            sw(ctx, ctx->r[sp] + 16, left);
            charge(ctx, 8);
            if (left == 0xffffffffu) {
                set(ctx, a0, intr::text_vsync_timeout);
                charge(ctx, 2);
                CALL(bios_puts, 0x800864f8);
                set(ctx, a0, 0);
                bios_call(ctx, 0xB0, 0x5B, 0x80086500);
                set(ctx, a0, 3);
                set(ctx, a1, 0);
                charge(ctx, 2);
                bios_call(ctx, 0xC0, 0x0A, 0x8008650c);
                break;
            }
            if (!slt(lw(ctx, intr::vsync_count), ctx->r[a0])) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, vsync_wait_until_frame);
    charge(ctx, 4);
}
