#include "game/spu_lib2/spu_voice_attr.h"

#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/spu_lib2/spu_pitch.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 voices = 24;
constexpr u32 sweep_modes = 7;  // modes 1-7
constexpr u32 left_dispatch = 0x800972e0, right_dispatch = 0x800973c0;
constexpr u32 delay_product = 16, delay_count = 20;  // the delay's two words in the frame
constexpr u32 delay_passes = 2;

bool selected(u32 mask, u32 bit) { return mask == 0 || (mask & bit) != 0; }
u32 clamp_to(u32 v, u32 top) { return v >= top ? top - 1 : v; }

// A sweep's rate: the volume as a signed halfword, 0-127.
u32 sweep_rate(CpuContext* ctx, u32 field) {
    s32 v = s32(lh(ctx, field));
    return u32(v > 127 ? 127 : v < 0 ? 0 : v);
}

// One field-wise envelope change: the register read anew, `keep` of it kept, `bits` put in.
void envelope_change(CpuContext* ctx, u32 offset, u32 keep, u32 bits) {
    set(ctx, v0, reg_read(ctx, offset));
    reg_write(ctx, offset, (ctx->r[v0] & keep) | bits);
    charge(ctx, 8);
}

// The whole ADSR words, then attack, decay, sustain rate, release and
// sustain level, each a read-modify-write of its register.
void envelope_apply(CpuContext* ctx, u32 rec, u32 mask, u32 r) {
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_adsr_low)) {
        reg_write(ctx, r + reg::voice_adsr_low, lhu(ctx, rec + voice_attr::adsr_low));
        charge(ctx, 5);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_adsr_high)) {
        reg_write(ctx, r + reg::voice_adsr_high, lhu(ctx, rec + voice_attr::adsr_high));
        charge(ctx, 5);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_attack)) {
        u32 rate = clamp_to(lhu(ctx, rec + voice_attr::attack_rate), 128);
        u32 mode = selected(mask, voice_attr::mask_attack_mode) && lw(ctx, rec + voice_attr::attack_mode) == 5 ? 0x80 : 0;
        charge(ctx, 9);
        envelope_change(ctx, r + reg::voice_adsr_low, 0x00FF, (mode | rate) << 8);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_decay)) {
        u32 rate = clamp_to(lhu(ctx, rec + voice_attr::decay_rate), 16);
        charge(ctx, 4);
        envelope_change(ctx, r + reg::voice_adsr_low, 0xFF0F, rate << 4);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_sustain_rate)) {
        u32 rate = clamp_to(lhu(ctx, rec + voice_attr::sustain_rate), 128);
        u32 mode = 0x100;
        charge(ctx, 6);
        if (selected(mask, voice_attr::mask_sustain_mode)) {
            s32 m = s32(lw(ctx, rec + voice_attr::sustain_mode));
            mode = m == 5 ? 0x200 : m == 7 ? 0x300 : m == 1 ? 0 : 0x100;
            charge(ctx, 8);
        }
        envelope_change(ctx, r + reg::voice_adsr_high, 0x003F, (mode | rate) << 6);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_release)) {
        u32 rate = clamp_to(lhu(ctx, rec + voice_attr::release_rate), 32);
        u32 mode =
            selected(mask, voice_attr::mask_release_mode) && lw(ctx, rec + voice_attr::release_mode) == 7 ? 0x20 : 0;
        charge(ctx, 9);
        envelope_change(ctx, r + reg::voice_adsr_high, 0xFFC0, mode | rate);
    }
    charge(ctx, 3);
    if (selected(mask, voice_attr::mask_sustain_level)) {
        u32 level = clamp_to(lhu(ctx, rec + voice_attr::sustain_level), 16);
        charge(ctx, 4);
        envelope_change(ctx, r + reg::voice_adsr_low, 0xFFF0, level);
    }
}

}  // namespace

// a0 = address of a SpuVoiceAttr: applies the attributes its mask selects
// (0 = all) to every voice of its voice mask, voice 0 first, then a short
// delay; v0 = 0. The record is held in s0, the mask in s1 and the voice in
// s2 (its registers at 16 x s2), so a label entered on its own continues the
// current voice's volume write, its later attributes and the voices after it,
// and closes the frame.
FRAME_CHOSEN(spu_voice_attr_set, 40, ra, 36, s2, 32, s1, 28, s0, 24);

void spu_voice_attr_set_body(CpuContext* ctx, u32 entry) {
    const Frame& f = spu_voice_attr_set_frame;
    MIPS_ENTER(entry, spu_voice_attr_set_LABELS)
    prologue(ctx, f);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, ctx->r[s0] + voice_attr::mask));
    set(ctx, s2, 0);
    charge(ctx, 10);

voice:
    charge(ctx, 5);
    if (((lw(ctx, ctx->r[s0] + voice_attr::voice_mask) >> ctx->r[s2]) & 1) == 0) goto next;
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_pitch)) {
        reg_write(ctx, reg::voice(ctx->r[s2]) + reg::voice_pitch, lhu(ctx, ctx->r[s0] + voice_attr::pitch));
        charge(ctx, 6);
    }
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_sample_note)) {
        sh(ctx, spu_voice_sample_note + 2 * ctx->r[s2], lhu(ctx, ctx->r[s0] + voice_attr::sample_note));
        charge(ctx, 5);
    }
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_note)) {
        set(ctx, v0, lhu(ctx, spu_voice_sample_note + 2 * ctx->r[s2]));
        set(ctx, v1, lhu(ctx, ctx->r[s0] + voice_attr::note));
        set(ctx, a0, ctx->r[v0] >> 8);
        set(ctx, a1, ctx->r[v0] & 0xFF);
        set(ctx, a2, ctx->r[v1] >> 8);
        set(ctx, a3, ctx->r[v1] & 0xFF);
        charge(ctx, 10);
        CALL(spu_note_to_pitch, CHOSEN(0x80097294));
        reg_write(ctx, reg::voice(ctx->r[s2]) + reg::voice_pitch, ctx->r[v0]);
        charge(ctx, 4);
    }

    charge(ctx, 3);
    if (!selected(ctx->r[s1], voice_attr::mask_volume_l)) goto right;
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_volume_mode_l)) {
        set(ctx, v0, lhu(ctx, ctx->r[s0] + voice_attr::volume_mode_l) - 1);
        charge(ctx, 4);
        if (ctx->r[v0] < sweep_modes) {
            set(ctx, v0, lw(ctx, voice_volume_modes_left + 4 * ctx->r[v0]));
            charge(ctx, 5);
            MIPS_DISPATCH(left_dispatch, ctx->r[v0], spu_voice_attr_set_LEFT)
        }
    }
    set(ctx, v1, 0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + voice_attr::volume_l) & 0x7FFF);
    charge(ctx, 4);
    goto left_write;
MIPS_LABEL(0x800972e8)
    set(ctx, v1, 0x8000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x800972f0)
    set(ctx, v1, 0x9000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x800972f8)
    set(ctx, v1, 0xA000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80097300)
    set(ctx, v1, 0xB000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80097308)
    set(ctx, v1, 0xC000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80097310)
    set(ctx, v1, 0xD000);
    charge(ctx, 2);
    goto left_sweep;
MIPS_LABEL(0x80097318)
    set(ctx, v1, 0xE000);
    charge(ctx, 2);
left_sweep:
    set(ctx, v0, sweep_rate(ctx, ctx->r[s0] + voice_attr::volume_l));
    charge(ctx, 7);
left_write:
    reg_write(ctx, reg::voice(ctx->r[s2]) + reg::voice_volume_l, ctx->r[v1] | ctx->r[v0]);
    charge(ctx, 5);

right:
    charge(ctx, 3);
    if (!selected(ctx->r[s1], voice_attr::mask_volume_r)) goto addresses;
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_volume_mode_r)) {
        set(ctx, v0, lhu(ctx, ctx->r[s0] + voice_attr::volume_mode_r) - 1);
        charge(ctx, 4);
        if (ctx->r[v0] < sweep_modes) {
            set(ctx, v0, lw(ctx, voice_volume_modes_right + 4 * ctx->r[v0]));
            charge(ctx, 5);
            MIPS_DISPATCH(right_dispatch, ctx->r[v0], spu_voice_attr_set_RIGHT)
        }
    }
    set(ctx, v1, 0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + voice_attr::volume_r) & 0x7FFF);
    charge(ctx, 4);
    goto right_write;
MIPS_LABEL(0x800973c8)
    set(ctx, v1, 0x8000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973d0)
    set(ctx, v1, 0x9000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973d8)
    set(ctx, v1, 0xA000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973e0)
    set(ctx, v1, 0xB000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973e8)
    set(ctx, v1, 0xC000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973f0)
    set(ctx, v1, 0xD000);
    charge(ctx, 2);
    goto right_sweep;
MIPS_LABEL(0x800973f8)
    set(ctx, v1, 0xE000);
    charge(ctx, 2);
right_sweep:
    set(ctx, v0, sweep_rate(ctx, ctx->r[s0] + voice_attr::volume_r));
    charge(ctx, 7);
right_write:
    reg_write(ctx, reg::voice(ctx->r[s2]) + reg::voice_volume_r, ctx->r[v1] | ctx->r[v0]);
    charge(ctx, 5);

addresses:
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_start_addr)) {
        set(ctx, a0, 8 * ctx->r[s2] + 3);
        set(ctx, a1, lw(ctx, ctx->r[s0] + voice_attr::start_addr));
        charge(ctx, 4);
        CALL(spu_addr_convert, CHOSEN(0x80097450));
    }
    charge(ctx, 3);
    if (selected(ctx->r[s1], voice_attr::mask_repeat_addr)) {
        set(ctx, a0, 8 * ctx->r[s2] + 7);
        set(ctx, a1, lw(ctx, ctx->r[s0] + voice_attr::repeat_addr));
        charge(ctx, 4);
        CALL(spu_addr_convert, CHOSEN(0x80097478));
    }
    envelope_apply(ctx, ctx->r[s0], ctx->r[s1], reg::voice(ctx->r[s2]));

next:
    set(ctx, s2, ctx->r[s2] + 1);
    charge(ctx, 3);
    if (ctx->r[s2] < voices) {
        loop_edge(ctx);
        goto voice;
    }

    // The delay: a word of the frame from 1, multiplied by 13 on each pass,
    // the passes counted in another.
    set(ctx, v0, 1);
    sw(ctx, ctx->r[sp] + delay_product, ctx->r[v0]);
    sw(ctx, ctx->r[sp] + delay_count, 0);
    charge(ctx, 3);
    for (;;) {
        set(ctx, v0, slt(lw(ctx, ctx->r[sp] + delay_count), delay_passes));
        charge(ctx, 3);
        if (ctx->r[v0] == 0) break;
        set(ctx, v0, lw(ctx, ctx->r[sp] + delay_product) * 13);
        sw(ctx, ctx->r[sp] + delay_product, ctx->r[v0]);
        set(ctx, v0, lw(ctx, ctx->r[sp] + delay_count) + 1);
        sw(ctx, ctx->r[sp] + delay_count, ctx->r[v0]);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 5);
}

void spu_voice_attr_set(CpuContext* ctx) { spu_voice_attr_set_body(ctx, spu_voice_attr_set_addr); }
MIPS_ENTRY_COPIES(spu_voice_attr_set_LABELS)
