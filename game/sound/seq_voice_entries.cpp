#include "game/sound/seq_voice_entries.h"

#include "game/sound/seq_words.h"
#include "game/spu_lib1/spu_reverb.h"
#include "game/spu_lib2/spu_voice_levels.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 minus_one = 0xffffffffu;

// The staged volumes of voice v and their flags.
void volumes_stage(CpuContext* ctx, u32 v, u32 left, u32 right) {
    u32 at = staging::record(v);
    sh(ctx, at + staging::volume_r, right);
    sh(ctx, at + staging::volume_l, left);
    u32 flags = voice_staging_flags + v;
    sb(ctx, flags, lbu(ctx, flags) | staging::flag_volume_l | staging::flag_volume_r);
}

}  // namespace

// a0 = voice (low 16 bits): keyed off at the next tick, under seq busy.
// v0 = 0; -1 while busy (nothing changed) or for a voice above 23.
FRAME_CHOSEN(seq_voice_key_off, 24, ra, 16);

void seq_voice_key_off(CpuContext* ctx) {
    prologue(ctx, seq_voice_key_off_frame);
    charge(ctx, 5);
    if (lw(ctx, busy) == 1) {
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_key_off_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, busy, 1);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 4);
    if (ctx->r[a0] >= voices) {
        sw(ctx, busy, 0);
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_key_off_frame);
        charge(ctx, 5);
        return;
    }
    sh(ctx, note::voice, ctx->r[a0]);
    charge(ctx, 2);
    CALL(seq_voice_key_off_current, CHOSEN(0x80090088));
    sw(ctx, busy, 0);
    set(ctx, v0, 0);
    epilogue(ctx, seq_voice_key_off_frame);
    charge(ctx, 5);
}

// The current voice (NoteContext) is freed in its record and joins the
// key-off mask; every voice of the key-off mask leaves the key-on mask.
void seq_voice_key_off_current(CpuContext* ctx) {
    u32 v = lhu(ctx, note::voice);
    u32 record = voice::record(v);
    sb(ctx, record + voice::state, 0);
    sh(ctx, record + voice::pitch, 0);
    sh(ctx, record + voice::sample, 0);
    u32 low = v < 16 ? 1u << v : 0, high = v < 16 ? 0 : 1u << (v - 16);
    for (u32 half : {0u, 2u}) {
        u32 off = lhu(ctx, voice_keyoff_mask + half) | (half ? high : low);
        sh(ctx, voice_keyoff_mask + half, off);
        sh(ctx, voice_keyon_mask + half, lhu(ctx, voice_keyon_mask + half) & ~off);
    }
    charge(ctx, 30);
}

// a0 = left, a1 = right depth (0-127): both depths of the reverb record,
// scaled to 0-0x7fff, applied. v0 = what the reverb set returns.
FRAME_CHOSEN(seq_reverb_depth_set, 24, ra, 16);

void seq_reverb_depth_set(CpuContext* ctx) {
    prologue(ctx, seq_reverb_depth_set_frame);
    sw(ctx, reverb::mask, reverb::mask_depth_l | reverb::mask_depth_r);
    sh(ctx, reverb::depth_l, u32(s32(sext16(ctx->r[a0])) * 32767 / 127));
    sh(ctx, reverb::depth_r, u32(s32(sext16(ctx->r[a1])) * 32767 / 127));
    set(ctx, a0, reverb_attr);
    charge(ctx, 30);
    CALL(spu_reverb_attr_set, CHOSEN(0x80090124));
    epilogue(ctx, seq_reverb_depth_set_frame);
    charge(ctx, 3);
}

// a0 = reverb type 0-9, or its negation (low 16 bits): stored with 0x100
// added when negated and applied; type 0 switches the reverb master off.
// v0 = the type without sign, or -1 (nothing written) above 9.
FRAME_CHOSEN(seq_reverb_type_set, 24, ra, 20, s0, 16);

void seq_reverb_type_set(CpuContext* ctx) {
    prologue(ctx, seq_reverb_type_set_frame);
    set(ctx, a0, sext16(ctx->r[a0]));
    u32 negated = slt(ctx->r[a0], 0);
    set(ctx, s0, (negated ? 0 - ctx->r[a0] : ctx->r[a0]) & 0xffff);
    charge(ctx, 8);
    if (ctx->r[s0] >= reverb::types) {
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_reverb_type_set_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, reverb::mask, reverb::mask_type);
    sw(ctx, reverb::type, ctx->r[s0] | (negated ? reverb::type_negated : 0));
    charge(ctx, 7);
    if (ctx->r[s0] == 0) {
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(spu_reverb_enable, CHOSEN(0x800901a8));
    }
    set(ctx, a0, reverb_attr);
    charge(ctx, 2);
    CALL(spu_reverb_attr_set, CHOSEN(0x800901bc));
    set(ctx, v0, sext16(ctx->r[s0]));
    epilogue(ctx, seq_reverb_type_set_frame);
    charge(ctx, 5);
}

// v0 = the stored reverb type word as a signed halfword.
void seq_reverb_type_get(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, reverb::type));
    charge(ctx, 4);
}

// The reverb master switch on.
FRAME_CHOSEN(seq_reverb_on, 24, ra, 16);

void seq_reverb_on(CpuContext* ctx) {
    prologue(ctx, seq_reverb_on_frame);
    set(ctx, a0, 1);
    charge(ctx, 3);
    CALL(spu_reverb_enable, CHOSEN(0x800901fc));
    epilogue(ctx, seq_reverb_on_frame);
    charge(ctx, 3);
}

// a0 = voice, a1/a2 = addresses of the left/right halfword: the voice's
// volume registers as signed volumes. v0 = 0, or -1 above voice 23.
FRAME_CHOSEN(seq_voice_volume_read, 24, ra, 16);

void seq_voice_volume_read(CpuContext* ctx) {
    prologue(ctx, seq_voice_volume_read_frame);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 4);
    if (ctx->r[a0] >= voices) {
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_volume_read_frame);
        charge(ctx, 4);
        return;
    }
    CALL(spu_voice_volume_get, CHOSEN(0x80090230));
    set(ctx, v0, 0);
    epilogue(ctx, seq_voice_volume_read_frame);
    charge(ctx, 4);
}

// a0 = voice, a1 = left, a2 = right: staged as given. v0 = 0, or -1 above 23.
void seq_voice_volume_set_raw(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 3);
    if (ctx->r[a0] >= voices) {
        set(ctx, v0, minus_one);
        charge(ctx, 2);
        return;
    }
    volumes_stage(ctx, ctx->r[a0], ctx->r[a1], ctx->r[a2]);
    set(ctx, v0, 0);
    charge(ctx, 14);
}

// a0 = voice, a1/a2 = addresses of the left/right halfword: the voice's
// volumes on the 0-127 scale (register value / 129). v0 = 0, or -1 above 23.
FRAME_CHOSEN(seq_voice_volume_get, 40, ra, 28, s1, 24, s0, 20);

void seq_voice_volume_get(CpuContext* ctx) {
    prologue(ctx, seq_voice_volume_get_frame);
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 5);
    if (ctx->r[a0] >= voices) {
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_volume_get_frame);
        charge(ctx, 5);
        return;
    }
    move(ctx, s0, a1);
    move(ctx, s1, a2);
    set(ctx, a1, ctx->r[sp] + 16);
    set(ctx, a2, ctx->r[sp] + 18);
    charge(ctx, 4);
    CALL(spu_voice_volume_get, CHOSEN(0x800902f0));
    sh(ctx, ctx->r[s0], u32(s32(lh(ctx, ctx->r[sp] + 16)) / 129));
    sh(ctx, ctx->r[s1], u32(s32(lh(ctx, ctx->r[sp] + 18)) / 129));
    set(ctx, v0, 0);
    epilogue(ctx, seq_voice_volume_get_frame);
    charge(ctx, 20);
}

// a0 = voice, a1 = left, a2 = right (0-127): staged x 129. v0 = 0, or -1 above 23.
void seq_voice_volume_set(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xffff);
    charge(ctx, 3);
    if (ctx->r[a0] >= voices) {
        set(ctx, v0, minus_one);
        charge(ctx, 2);
        return;
    }
    volumes_stage(ctx, ctx->r[a0], sext16(ctx->r[a1]) * 129, sext16(ctx->r[a2]) * 129);
    set(ctx, v0, 0);
    charge(ctx, 20);
}

void seq_damper_off(CpuContext* ctx) {
    sh(ctx, damper, 0);
    charge(ctx, 4);
}

void seq_damper_on(CpuContext* ctx) {
    sh(ctx, damper, 2);
    charge(ctx, 4);
}
