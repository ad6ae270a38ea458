#include "game/sound/seq_open.h"

#include "game/sound/seq_events.h"
#include "game/sound/seq_record.h"
#include "game/spu_lib1/spu_init.h"
#include "game/startup/bios_stubs.h"
#include "runtime/cop0.h"

using namespace kit;
using namespace seq;

namespace {

// Format strings of the game's data: no free handle, a version byte other
// than 1, a kind byte other than 0x53 and 0x70.
constexpr u32 no_handle_message = 0x800a4274;
constexpr u32 version_message = 0x800a42a4;
constexpr u32 kind_message = 0x800a42bc;

constexpr u32 tempo_break_pc = 0x8008e3b4, step_break_pc = 0x8008e4a8, slow_break_pc = 0x8008e508;
constexpr u32 microseconds_a_minute = 60000000;
constexpr u32 break_divide_by_zero = 7 << 10;

}  // namespace

// a0 = address of the sequence data, a1 = bank id. Takes the lowest free
// handle and reads the header into its first record; v0 = the handle, or -1
// when every handle is taken or the header is refused. A refused header gives
// the handle back, so that the caller, which gets no handle, loses none.
FRAME_CHOSEN(seq_open, 32, ra, 24, s2, 20, s1, 16);

void seq_open(CpuContext* ctx) {
    prologue(ctx, seq_open_frame);
    move(ctx, a2, a0);
    set(ctx, s1, sext16(ctx->r[a1]));
    u32 mask = lw(ctx, open_mask);
    charge(ctx, 8);
    if (mask == 0xffffffffu) {
        set(ctx, a0, no_handle_message);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8008e17c));
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, seq_open_frame);
        charge(ctx, 6);
        return;
    }
    set(ctx, s2, 0);
    charge(ctx, 1);
    for (;;) {
        charge(ctx, 5);
        if ((mask & (1u << ctx->r[s2])) == 0) break;
        set(ctx, s2, ctx->r[s2] + 1);
        if (ctx->r[s2] >= max_handles) break;  // cannot happen: a bit is clear
        loop_edge(ctx);
    }
    sw(ctx, open_mask, lw(ctx, open_mask) | (1u << ctx->r[s2]));
    move(ctx, a0, s2);
    move(ctx, a1, s1);
    charge(ctx, 7);
    CALL(seq_header_read, CHOSEN(0x8008e1ec));
    charge(ctx, 3);
    if (sext16(ctx->r[v0]) == 0xffffffffu) {
        sw(ctx, open_mask, lw(ctx, open_mask) & ~(1u << ctx->r[s2]));
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 6);
    } else {
        move(ctx, v0, s2);
        charge(ctx, 1);
    }
    epilogue(ctx, seq_open_frame);
    charge(ctx, 5);
}

// a0 = handle, a1 = bank id, a2 = address of the sequence data: resets the
// handle's first record and reads the header (kind 0x53 or 0x70, version 1,
// resolution, tempo) and the first delta time into it, with the per-tick
// step: step mode when at least six sequence ticks fall in a sequencer tick
// (tenths of a tick a call, rounded), slow mode below (calls per tenth).
// v0 = 0, or -1 after printing the refusal's message.
FRAME_CHOSEN(seq_header_read, 32, ra, 24, s1, 20, s0, 16);

void seq_header_read(CpuContext* ctx) {
    prologue(ctx, seq_header_read_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s0, record_at(ctx, ctx->r[s1], 0));
    u32 r = ctx->r[s0];
    u32 data = ctx->r[a2];
    sb(ctx, r + rec::bank, ctx->r[a1]);
    for (u32 f : {rec::resolution, rec::open_step, rec::mute}) sh(ctx, r + f, 0);
    for (u32 f : {rec::first_time, rec::elapsed, rec::header_tempo, rec::next_time}) sw(ctx, r + f, 0);
    for (u32 b = rec::play_state; b <= 0x1f; b++) sb(ctx, r + b, 0);
    for (u32 b : {rec::passes, rec::header_a, rec::header_b}) sb(ctx, r + b, 0);
    sb(ctx, r + rec::repeat, 1);
    charge(ctx, 30);
    for (u32 c = 0; c < 16; c++) {
        sb(ctx, r + rec::program + c, c);
        sb(ctx, r + rec::pan + c, 64);
        sh(ctx, r + rec::channel_volume + 2 * c, 127);
        charge(ctx, 8);
        if (c < 15) loop_edge(ctx);
    }
    sh(ctx, r + rec::timing, 1);
    sw(ctx, r + rec::read, data);
    u32 kind = lbu(ctx, data + data::kind);
    charge(ctx, 8);
    if (kind != data::kind_a && kind != data::kind_b) {
        set(ctx, a0, kind_message);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8008e344));
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, seq_header_read_frame);
        charge(ctx, 5);
        return;
    }
    sw(ctx, r + rec::read, data + data::resolution);
    u32 version = lbu(ctx, data + data::version);
    charge(ctx, 5);
    if (version != data::version_1) {
        set(ctx, a0, version_message);
        charge(ctx, 2);
        CALL(bios_printf, CHOSEN(0x8008e370));
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, seq_header_read_frame);
        charge(ctx, 5);
        return;
    }
    u32 resolution = (lbu(ctx, data + data::resolution) << 8) | lbu(ctx, data + data::resolution + 1);
    sh(ctx, r + rec::resolution, resolution);
    u32 tempo = (lbu(ctx, data + data::tempo) << 16) | (lbu(ctx, data + data::tempo + 1) << 8) |
                lbu(ctx, data + data::tempo + 2);
    div(ctx, microseconds_a_minute, tempo);
    charge(ctx, 20);
    if (tempo == 0) mips_break(ctx, tempo_break_pc, break_divide_by_zero);
    u32 bpm = ctx->lo;
    if (!(s32(tempo >> 1) >= s32(ctx->hi))) bpm += 1;
    sw(ctx, r + rec::header_tempo, bpm);
    sw(ctx, r + rec::tempo, bpm);
    sb(ctx, r + rec::header_a, lbu(ctx, data + data::extra_a));
    sb(ctx, r + rec::header_b, lbu(ctx, data + data::extra_b));
    sw(ctx, r + rec::read, data + data::header_bytes);
    move(ctx, a0, s1);
    set(ctx, a1, 0);
    charge(ctx, 16);
    CALL(seq_delta_read, CHOSEN(0x8008e41c));
    r = ctx->r[s0];
    sw(ctx, r + rec::first_time, ctx->r[v0]);
    sw(ctx, r + rec::next_time, ctx->r[v0]);
    u32 at = lw(ctx, r + rec::read);
    sw(ctx, r + rec::start, at);
    sw(ctx, r + rec::pass_start, at);
    sw(ctx, r + rec::loop_start, at);
    sw(ctx, r + rec::loop_end, 0);
    u32 rate = lw(ctx, tick_rate);
    u32 p = lh(ctx, r + rec::resolution) * bpm;
    charge(ctx, 16);
    if (p * 10 >= rate * 60) {
        sh(ctx, r + rec::timing, 0xffff);
        divu(ctx, p * 10, rate * 60);
        charge(ctx, 6);
        if (rate * 60 == 0) mips_break(ctx, step_break_pc, break_divide_by_zero);
        u32 step = ctx->lo;
        if (ctx->hi > rate * 30) step += 1;
        sh(ctx, r + rec::step, step);
        charge(ctx, 8);
    } else {
        divu(ctx, rate * 600, p);
        charge(ctx, 6);
        if (p == 0) mips_break(ctx, slow_break_pc, break_divide_by_zero);
        sh(ctx, r + rec::timing, ctx->lo);
        sh(ctx, r + rec::step, ctx->lo);
        charge(ctx, 4);
    }
    sh(ctx, r + rec::open_step, lhu(ctx, r + rec::step));
    set(ctx, v0, 0);
    epilogue(ctx, seq_header_read_frame);
    charge(ctx, 7);
}

// Stops the sound chip library: spu_quit with the registers as given.
FRAME_CHOSEN(seq_spu_quit, 24, ra, 16);

void seq_spu_quit(CpuContext* ctx) {
    prologue(ctx, seq_spu_quit_frame);
    charge(ctx, 2);
    CALL(spu_quit, CHOSEN(0x8008e71c));
    epilogue(ctx, seq_spu_quit_frame);
    charge(ctx, 4);
}
