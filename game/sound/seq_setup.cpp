#include "game/sound/seq_setup.h"

#include "game/gpu_lib/display_env.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_reset.h"
#include "game/sound/seq_tick_drivers.h"
#include "game/spu_lib1/spu_init.h"
#include "game/spu_lib1/spu_reverb.h"
#include "game/spu_lib2/spu_common_attr.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace seq;

namespace {

// The mixer record built in the input routines' frames.
constexpr u32 mixer = 16, mixer_bytes = 0x28;
constexpr u32 mix_mask = 0x00, mix_cd_l = 0x10, mix_cd_r = 0x12, mix_cd_reverb = 0x14, mix_cd_on = 0x18;
constexpr u32 mix_ext_l = 0x1c, mix_ext_r = 0x1e, mix_ext_reverb = 0x20, mix_ext_on = 0x24;

constexpr u32 tick_mode_table = 0x800a42e4;
constexpr u32 tick_mode_dispatch = 0x8008f3f8;
constexpr u32 reverb_work_area_type = 7;

}  // namespace

// The library started: interrupt callbacks, the sound chip library, the
// reverb work area cleared, the library's registers and words reset.
FRAME_CHOSEN(seq_init, 24, ra, 16);

void seq_init(CpuContext* ctx) {
    prologue(ctx, seq_init_frame);
    charge(ctx, 2);
    CALL(intr_callbacks_init, CHOSEN(0x8008e11c));
    charge(ctx, 1);
    CALL(spu_init, CHOSEN(0x8008e124));
    set(ctx, a0, reverb_work_area_type);
    charge(ctx, 2);
    CALL(spu_reverb_area_clear, CHOSEN(0x8008e12c));
    charge(ctx, 1);
    CALL(seq_reset, CHOSEN(0x8008e134));
    epilogue(ctx, seq_init_frame);
    charge(ctx, 4);
}

// a0 = input (0 CD, 1 external), a1 = switch (0 heard, 1 to reverb), a2 =
// the value (0 off): one field of a mixer record applied.
FRAME_CHOSEN(seq_input_switch_set, 64, ra, 56);

void seq_input_switch_set(CpuContext* ctx) {
    prologue(ctx, seq_input_switch_set_frame);
    u32 rec_at = ctx->r[sp] + mixer;
    u32 input = ctx->r[a0] & 0xff, sw_kind = ctx->r[a1] & 0xff;
    charge(ctx, 6);
    u32 mask = 0, field = 0;
    if (input == 0) {
        if (sw_kind == 0) mask = 0x200, field = mix_cd_on;
        else if (sext8(sw_kind) == 1) mask = 0x100, field = mix_cd_reverb;
    } else if (input == 1) {
        if (sw_kind == 0) mask = 0x2000, field = mix_ext_on;
        else if (sext8(sw_kind) == 1) mask = 0x1000, field = mix_ext_reverb;
    }
    charge(ctx, 6);
    if (mask != 0) sw(ctx, rec_at + field, ctx->r[a2]);
    sw(ctx, rec_at + mix_mask, mask);
    set(ctx, a0, rec_at);
    charge(ctx, 4);
    CALL(spu_common_attr_set, CHOSEN(0x8008e9e4));
    epilogue(ctx, seq_input_switch_set_frame);
    charge(ctx, 4);
}

// a0 = input, a1 = left, a2 = right (0-127, above 127 taken as 127): the
// input's volume pair, each v x 258.
FRAME_CHOSEN(seq_input_volume_set, 64, ra, 56);

void seq_input_volume_set(CpuContext* ctx) {
    prologue(ctx, seq_input_volume_set_frame);
    u32 rec_at = ctx->r[sp] + mixer;
    auto level = [](u32 v) {
        s32 x = s32(sext16(v));
        if (x > 127) x = 127;
        return (u32(x) * 258) & 0xffff;
    };
    u32 l = level(ctx->r[a1]), r = level(ctx->r[a2]);
    u32 input = ctx->r[a0] & 0xff;
    charge(ctx, 16);
    if (input == 0) {
        sw(ctx, rec_at + mix_mask, 0xc0);
        sh(ctx, rec_at + mix_cd_l, l);
        sh(ctx, rec_at + mix_cd_r, r);
    } else if (sext8(input) == 1) {
        sw(ctx, rec_at + mix_mask, 0xc00);
        sh(ctx, rec_at + mix_ext_l, l);
        sh(ctx, rec_at + mix_ext_r, r);
    } else {
        sw(ctx, rec_at + mix_mask, 0);  // never passed by the game
    }
    set(ctx, a0, rec_at);
    charge(ctx, 6);
    CALL(spu_common_attr_set, CHOSEN(0x8008f154));
    epilogue(ctx, seq_input_volume_set_frame);
    charge(ctx, 4);
}

// a0 = record area, a1 = handles, a2 = sub-sequences per handle: the record
// table laid out, the handles past the count marked taken and every record
// reset (status 0, no chain, no fade or tempo change, volume pairs 127).
void seq_table_setup(CpuContext* ctx) {
    u32 handles = sext16(ctx->r[a1]), subs = sext16(ctx->r[a2]);
    sh(ctx, handle_count, handles);
    sh(ctx, sub_count, subs);
    charge(ctx, 8);
    for (u32 h = 0; slt(h, handles); h++) {
        sw(ctx, record_blocks + 4 * h, ctx->r[a0] + h * subs * rec::bytes);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    if (slt(handles, max_handles)) {
        for (u32 h = handles; h < max_handles; h++) {
            sw(ctx, open_mask, lw(ctx, open_mask) | (1u << h));
            charge(ctx, 6);
            loop_edge(ctx);
        }
    }
    for (u32 h = 0; slt(h, lh(ctx, handle_count)); h++) {
        for (u32 s = 0; slt(s, lh(ctx, sub_count)); s++) {
            u32 r = record_at(ctx, h, s);
            sw(ctx, r + rec::status, 0);
            sb(ctx, r + rec::chain_handle, rec::no_chain);
            sb(ctx, r + rec::chain_sub, 0);
            for (u32 f : {rec::fade_total, rec::fade_done, 0x4cu, rec::tempo_ticks}) sh(ctx, r + f, 0);
            for (u32 f : {rec::fade_length, rec::fade_ticks, rec::tempo_target, rec::tempo_left, 0xa4u}) sw(ctx, r + f, 0);
            for (u32 f : {rec::volume_l, rec::volume_r, rec::saved_l, rec::saved_r}) sh(ctx, r + f, 127);
            charge(ctx, 30);
            loop_edge(ctx);
        }
        charge(ctx, 4);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = the tick mode, with 0x1000 as the no-tick flag: a rate above 5 is
// taken as given, a negative one as 60, modes 0-5 through the game's jump
// table (the cases read the video standard from a0).
FRAME(seq_tick_mode_set, 24, s0, 16, ra, 20);

void seq_tick_mode_set_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, seq_tick_mode_set_LABELS)
    prologue(ctx, seq_tick_mode_set_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(video_mode_get, CHOSEN(0x8008f3a0));
    move(ctx, a0, v0);
    charge(ctx, 3);
    if (ctx->r[s0] & 0x1000) {
        sw(ctx, no_tick_flag, 1);
        sw(ctx, tick_mode, ctx->r[s0] & 0xfff);
        charge(ctx, 4);
    } else {
        sw(ctx, no_tick_flag, 0);
        sw(ctx, tick_mode, ctx->r[s0]);
        charge(ctx, 3);
    }
    set(ctx, v1, lw(ctx, tick_mode));
    charge(ctx, 4);
    if (s32(ctx->r[v1]) > 5) {
        sw(ctx, tick_rate, ctx->r[v1]);
        charge(ctx, 2);
        goto done;
    }
    charge(ctx, 2);
    if (s32(ctx->r[v1]) < 0) {
        sw(ctx, tick_rate, 60);
        charge(ctx, 3);
        goto done;
    }
    set(ctx, v0, lw(ctx, tick_mode_table + 4 * ctx->r[v1]));
    charge(ctx, 5);
    MIPS_DISPATCH(tick_mode_dispatch, ctx->r[v0], seq_tick_mode_set_LABELS)
MIPS_LABEL(0x8008f410)
    sw(ctx, tick_rate, 50);
    sw(ctx, tick_mode, ctx->r[a0] == 1 ? 5 : 50);
    charge(ctx, 9);
    goto done;
MIPS_LABEL(0x8008f434)
    sw(ctx, tick_rate, 60);
    sw(ctx, tick_mode, ctx->r[a0] == 0 ? 5 : 60);
    charge(ctx, 8);
    goto done;
MIPS_LABEL(0x8008f454)
    sw(ctx, tick_rate, 120);
    charge(ctx, 4);
    goto done;
MIPS_LABEL(0x8008f464)
    sw(ctx, tick_rate, 240);
    charge(ctx, 4);
    goto done;
MIPS_LABEL(0x8008f474)
    sw(ctx, tick_rate, ctx->r[a0] == 1 ? 50 : 60);
    charge(ctx, 6);
    goto done;
MIPS_LABEL(0x8008f48c)
    sw(ctx, tick_rate, ctx->r[a0] == 1 ? 50 : 60);
    charge(ctx, 6);
done:
    epilogue(ctx, seq_tick_mode_set_frame);
    charge(ctx, 4);
}
void seq_tick_mode_set(CpuContext* ctx) { seq_tick_mode_set_body(ctx, seq_tick_mode_set_addr); }
MIPS_ENTRY_COPIES(seq_tick_mode_set_LABELS)

// a0 = voices to drive: 1-24 (low byte) stored and returned, else -1.
void seq_voice_count_set(CpuContext* ctx) {
    u32 n = ctx->r[a0] & 0xff;
    charge(ctx, 4);
    if (((n - 1) & 0xff) >= voices) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 2);
        return;
    }
    sb(ctx, voice_count, n);
    set(ctx, v0, sext8(n));
    charge(ctx, 5);
}

// The tick driver installed for the mode set (a0 = 0: the vertical-blank
// callback in mode 5).
void seq_tick_start(CpuContext* ctx) {
    set(ctx, a0, 0);
    charge(ctx, 2);
    seq_tick_install(ctx);
}
