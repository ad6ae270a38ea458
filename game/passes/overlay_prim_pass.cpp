// The screen tint drawn: one full-screen semi-transparent polygon in the
// tint's colour and, linked after it so that the GPU meets it first, the
// draw mode that adds it (colour tint) or subtracts it (fade to black).
#include "game/passes/overlay_passes.h"
#include "game/passes/screen_tint.h"
#include "runtime/device_ports.h"

using namespace kit;

namespace {

constexpr u32 frame_current = 0x800ff660;
constexpr u32 prim_pointer = 0x800ff668;
constexpr u32 prim_limit = 0x800ff374;
constexpr u32 ot_table = 112;          // the frame record's 4,096 entries
constexpr u32 last_linkable = 4094;    // entry index + 1 must stay in the table

// The primitive whose tag is at `tag` becomes the first of entry `entry`.
void link_first(CpuContext* ctx, u32 entry, u32 tag) {
    sw(ctx, tag, (lw(ctx, tag) & 0xff000000u) | (lw(ctx, entry) & 0x00ffffffu));
    sw(ctx, entry, (lw(ctx, entry) & 0xff000000u) | (tag & 0x00ffffffu));
}

}  // namespace

void overlay_prim_pass(CpuContext* ctx) {
    device_ports.hook_prim_buffer_mark(ctx, 3);
    const u32 flash = lw(ctx, tint::flash_active);
    charge(ctx, 5);
    if (lw(ctx, tint::frames) == 0 && flash == 0) {
        charge(ctx, 2);
        return;
    }
    // An index past the table's end would link outside it: the last entry
    // that still has one after it is used instead.
    u32 index = lw(ctx, tint::ot_index);
    if (index > last_linkable) index = last_linkable;
    const u32 entry = lw(ctx, frame_current) + ot_table + 4 * (index + 1);
    const u32 p = lw(ctx, prim_pointer);
    charge(ctx, 10);
    if (lw(ctx, prim_limit) < p + 32) {
        charge(ctx, 2);
        return;
    }
    sw(ctx, prim_pointer, p + 32);
    sb(ctx, p + 3, 5);
    sb(ctx, p + 4, lbu(ctx, tint::colour + 2));
    sb(ctx, p + 5, lbu(ctx, tint::colour + 4 + 2));
    sb(ctx, p + 6, lbu(ctx, tint::colour + 8 + 2));
    sb(ctx, p + 7, 0x2a);
    static constexpr u16 corners[8] = {0, 0, 512, 0, 0, 240, 512, 240};
    for (u32 i = 0; i < 8; i++) sh(ctx, p + 8 + 2 * i, corners[i]);
    link_first(ctx, entry, p);
    sw(ctx, p + 24, 0x01000000);
    sw(ctx, p + 28, flash != 0 ? 0xe1000640u : 0xe1000620u);
    link_first(ctx, entry, p + 24);
    charge(ctx, 50);
}
