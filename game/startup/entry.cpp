#include "game/startup/entry.h"

#include "game/engine/game_main.h"
#include "runtime/cop0.h"

using namespace kit;

namespace {

constexpr u32 bss_start = 0x800ffb50;  // the zero-initialised data, up to bss_end
constexpr u32 bss_end = 0x80108740;
constexpr u32 init_list_done = 0x800f7130;
constexpr u32 heap_base_word = 0x800f7134;
constexpr u32 heap_size_word = 0x800f7138;
constexpr u32 stack_size_word = 0x800f7154;
constexpr u32 ram_size_word = 0x800f7158;
constexpr u32 entry_ra_save = 0x800ffd2c;
constexpr u32 init_list = 0x80010000;  // ten routine addresses, the first words of the text
constexpr u32 init_list_count = 10;
constexpr u32 fini_list = 0x80010028;  // empty

}  // namespace

FRAME(init_list_run, 16, s0, 4, s1, 8, ra, 12);
FRAME(fini_list_run, 16, s0, 4, s1, 8, ra, 12);

// Clears the zero-initialised data, puts the stack at the top of RAM, hands the
// RAM between the data and the stack to the BIOS heap and calls game_main.
// Returns to the host only if game_main returns.
void sdk_entry(CpuContext* ctx) {
    set(ctx, v0, bss_start);
    set(ctx, v1, bss_end);
    charge(ctx, 4);
    for (;;) {  // the first word is cleared before the first compare
        sw(ctx, ctx->r[v0], 0);
        set(ctx, v0, ctx->r[v0] + 4);
        charge(ctx, 4);
        if (!sltu(ctx->r[v0], ctx->r[v1])) break;
        loop_edge(ctx);
    }
    set(ctx, v0, lw(ctx, ram_size_word) - 8);
    set(ctx, t0, 0x80000000);
    set(ctx, sp, ctx->r[v0] | ctx->r[t0]);
    set(ctx, v1, lw(ctx, stack_size_word));
    set(ctx, a0, bss_end & 0x1fffffff);
    set(ctx, a1, ctx->r[v0] - (ctx->r[v1] + ctx->r[a0]));
    sw(ctx, heap_size_word, ctx->r[a1]);
    set(ctx, a0, ctx->r[a0] | ctx->r[t0]);
    sw(ctx, heap_base_word, ctx->r[a0]);
    sw(ctx, entry_ra_save, ctx->r[ra]);
    set(ctx, gp, 0x800feebc);
    move(ctx, fp, sp);
    set(ctx, a0, ctx->r[a0] + 4);
    charge(ctx, 22);
    bios_call(ctx, 0xA0, 0x39, 0x8008622c);  // the heap: A0h 39h, made inline
    set(ctx, ra, lw(ctx, entry_ra_save));
    charge(ctx, 4);
    CALL(game_main, 0x80086240);
    // game_main came back: the BREAK 1 after the call is logged and execution
    // runs on into init_list_run, whose list has run by now; then back to the host.
    mips_break(ctx, 0x80086240, 1);
    charge(ctx, 1);
    init_list_run(ctx);
}

// Calls the ten global initialisers once, in address order, with whatever a0-a3
// hold. Later calls find the list done and call nothing.
void init_list_run(CpuContext* ctx) {
    prologue(ctx, init_list_run_frame);
    charge(ctx, 7);
    if (lw(ctx, init_list_done) == 0) {
        set(ctx, v0, 1);
        sw(ctx, init_list_done, ctx->r[v0]);
        set(ctx, s0, init_list);
        set(ctx, s1, init_list_count);
        charge(ctx, 6);
        for (;;) {
            set(ctx, t0, lw(ctx, ctx->r[s0]));
            set(ctx, s0, ctx->r[s0] + 4);
            set(ctx, s1, ctx->r[s1] - 1);
            charge(ctx, 5);
            call_reg(ctx, ctx->r[t0], 0x80086294);
            charge(ctx, 2);
            if (ctx->r[s1] == 0) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, init_list_run_frame);
    charge(ctx, 5);
}

// The finaliser walk: its list is empty, so it calls nothing.
void fini_list_run(CpuContext* ctx) {
    prologue(ctx, fini_list_run_frame);
    charge(ctx, 7);
    if (lw(ctx, init_list_done) != 0) {
        set(ctx, s0, fini_list);
        set(ctx, s1, 0);
        charge(ctx, 4);
    }
    epilogue(ctx, fini_list_run_frame);
    charge(ctx, 5);
}
