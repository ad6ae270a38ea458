#include "game/startup/dir_first.h"

#include "game/startup/bios_stubs.h"

using namespace kit;

namespace {

constexpr u32 device_table_word = 0x80000150;  // kernel: the device table
constexpr u32 device_table_size = 0x80000154;  // kernel: its size in bytes
constexpr u32 device_entry_size = 80;
constexpr u32 device_name_field = 0;    // address of the device's name, 0 = empty entry
constexpr u32 device_first_field = 52;  // the device's first-file function
constexpr u32 dir_saved_first_fn = 0x801029c8;
constexpr u32 dir_device_name = 0x801029d0;

// Walks the device table from its start, leaving s0 at the first entry whose
// name equals dir_device_name (string compares return to `ret`) and s1 at the
// table's end. True when one matched.
bool device_find(CpuContext* ctx, u32 ret) {
    set(ctx, s0, lw(ctx, device_table_word));
    divu(ctx, lw(ctx, device_table_size), device_entry_size);
    set(ctx, s1, ctx->r[s0] + ctx->lo * device_entry_size);
    charge(ctx, 10);
    for (;;) {
        charge(ctx, 3);
        if (!sltu(ctx->r[s0], ctx->r[s1])) return false;
        set(ctx, a0, lw(ctx, ctx->r[s0] + device_name_field));
        charge(ctx, 3);
        if (ctx->r[a0] != 0) {
            set(ctx, a1, dir_device_name);
            charge(ctx, 3);
            CALL(bios_strcmp, ret);
            charge(ctx, 2);
            if (ctx->r[v0] == 0) return true;
        }
        set(ctx, s0, ctx->r[s0] + device_entry_size);
        charge(ctx, 2);
        loop_edge(ctx);
    }
}

}  // namespace

FRAME_CHOSEN(dir_first, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = path (device name first), a1 = directory-entry buffer. Returns 0 when
// the device is not in the table; otherwise patches the device's first-file
// function to dir_first_device_hook and returns the result of B0h 42h.
void dir_first(CpuContext* ctx) {
    prologue(ctx, dir_first_frame);
    move(ctx, s2, a0);
    move(ctx, s3, a1);
    charge(ctx, 9);
    // The device name: the bytes from ';' upwards (signed), so digits, ':',
    // the end of the string and bytes 0x80-0xff all stop it.
    u32 n = 0;
    for (;;) {
        set(ctx, v0, lb(ctx, ctx->r[s2] + n));
        charge(ctx, 5);
        if (slt(ctx->r[v0], 59)) break;
        sb(ctx, dir_device_name + n, ctx->r[v0]);
        n++;
        charge(ctx, 3);
        loop_edge(ctx);
    }
    sb(ctx, dir_device_name + n, 0);
    charge(ctx, 2);
    if (!device_find(ctx, NAMED_CALL(bios_strcmp, 0x80085fa0))) {
        set(ctx, v0, 0);
        charge(ctx, 2);
    } else {
        sw(ctx, dir_saved_first_fn, lw(ctx, ctx->r[s0] + device_first_field));
        charge(ctx, 4);
        device_find(ctx, NAMED_CALL(bios_strcmp, 0x80086048));
        set(ctx, v0, dir_first_device_hook_addr);
        sw(ctx, ctx->r[s0] + device_first_field, ctx->r[v0]);
        move(ctx, a0, s2);
        move(ctx, a1, s3);
        charge(ctx, 5);
        bios_call(ctx, 0xB0, 0x42, 0x8008606c);
    }
    epilogue(ctx, dir_first_frame);
    charge(ctx, 7);
}

FRAME_CHOSEN(dir_first_device_hook, 48, ra, 40, s5, 36, s4, 32, s2, 24, s1, 20, s0, 16);

// Called by the kernel in place of the device's first-file function with a0 =
// control block, a1, a2: marks the block, puts the device's own function back
// and calls it with the same arguments.
void dir_first_device_hook(CpuContext* ctx) {
    prologue(ctx, dir_first_device_hook_frame);
    move(ctx, s2, a0);
    move(ctx, s4, a1);
    move(ctx, s5, a2);
    charge(ctx, 12);
    if (lw(ctx, ctx->r[s2]) == 0) {
        set(ctx, v0, 1);
        sw(ctx, ctx->r[s2], ctx->r[v0]);
        charge(ctx, 2);
    }
    if (device_find(ctx, NAMED_CALL(bios_strcmp, 0x80086128))) {
        sw(ctx, ctx->r[s0] + device_first_field, lw(ctx, dir_saved_first_fn));
        charge(ctx, 3);
    }
    move(ctx, a0, s2);
    move(ctx, a1, s4);
    move(ctx, a2, s5);
    charge(ctx, 5);
    call_reg(ctx, lw(ctx, dir_saved_first_fn), 0x80086164);
    epilogue(ctx, dir_first_device_hook_frame);
    charge(ctx, 8);
}
