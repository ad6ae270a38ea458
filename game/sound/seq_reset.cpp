#include "game/sound/seq_reset.h"

#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/seq_words.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "game/spu_lib1/spu_transfer_flag.h"
#include "game/spu_lib2/spu_voice_attr.h"

using namespace kit;
using namespace seq;
namespace va = spulib::voice_attr;

namespace {

constexpr u32 spu_voice_regs = 0x1f801c00;
constexpr u32 spu_control_regs = 0x1f801d80;
constexpr u32 record_at = 16;  // the SpuVoiceAttr in seq_voice_table_init's frame

}  // namespace

// Every SPU voice's eight registers and the sixteen control registers from
// 0x1f801d80 take the game's defaults (16-bit stores); the voice manager
// starts with 24 voices; the work area is cleared; tick rate 60, no sequence
// open, not busy.
FRAME_CHOSEN(seq_reset, 24, ra, 16);

void seq_reset(CpuContext* ctx) {
    prologue(ctx, seq_reset_frame);
    charge(ctx, 4);
    u32 reg = spu_voice_regs;
    for (u32 v = 0; v < voices; v++) {
        for (u32 k = 0; k < 8; k++) {
            sh(ctx, reg, lhu(ctx, voice_defaults + 2 * k));
            reg += 2;
            charge(ctx, 6);
            loop_edge(ctx);
        }
        charge(ctx, 3);
    }
    for (u32 k = 0; k < 16; k++) {
        sh(ctx, spu_control_regs + 2 * k, lhu(ctx, spu_control_defaults + 2 * k));
        charge(ctx, 6);
        loop_edge(ctx);
    }
    set(ctx, a0, voices);
    charge(ctx, 2);
    CALL(seq_voice_table_init, CHOSEN(0x8008e0b0));
    for (u32 block = 0; block < work_area_bytes / 64; block++) {
        for (u32 w = 16; w-- > 0;) sw(ctx, work_area + 64 * block + 4 * w, 0);
        charge(ctx, 20);
        loop_edge(ctx);
    }
    sw(ctx, tick_rate, 60);
    sw(ctx, open_mask, 0);
    sw(ctx, busy, 0);
    epilogue(ctx, seq_reset_frame);
    charge(ctx, 8);
}

// a0 = voices to drive (low byte; 24 or more, or negative, means 24): the
// staging cleared, the driven voices' records and SPU voices made neutral
// and keyed off, the reverb record, masks and library words at their start
// values, then one voice tick.
FRAME_CHOSEN(seq_voice_table_init, 88, ra, 80, s1, 76, s0, 72);

void seq_voice_table_init(CpuContext* ctx) {
    prologue(ctx, seq_voice_table_init_frame);
    move(ctx, s0, a0);
    set(ctx, a0, 0);
    charge(ctx, 5);
    CALL(spu_transfer_pending_set, CHOSEN(0x80090a80));
    sh(ctx, damper, 0);
    set(ctx, a0, sram_table_blocks);
    set(ctx, a1, sram_table);
    charge(ctx, 5);
    CALL(spu_ram_table_init, CHOSEN(0x80090a9c));

    for (u32 i = 0; i < voices * staging::bytes / 2; i++) sh(ctx, voice_staging + 2 * i, 0);
    for (u32 i = 0; i < voices; i++) sb(ctx, voice_staging_flags + i, 0);
    sh(ctx, bank_count, 0);
    for (u32 i = 0; i < banks; i++) sb(ctx, bank_status + i, 0);
    charge(ctx, 5 * (voices * staging::bytes / 2 + voices + banks) + 4);

    u32 n = ctx->r[s0] & 0xff;
    sb(ctx, voice_count, sext8(n) < voices ? n : voices);
    charge(ctx, 7);

    u32 rec = ctx->r[sp] + record_at;
    sw(ctx, rec + va::mask, va::mask_volume_l | va::mask_volume_r | va::mask_pitch | va::mask_start_addr |
                                va::mask_adsr_low | va::mask_adsr_high);
    sh(ctx, rec + va::volume_l, 0);
    sh(ctx, rec + va::volume_r, 0);
    sh(ctx, rec + va::pitch, 0x1000);
    sw(ctx, rec + va::start_addr, 0x1000);
    sh(ctx, rec + va::adsr_low, 0x80ff);
    sh(ctx, rec + va::adsr_high, 0x4000);
    set(ctx, s0, 0);
    charge(ctx, 14);

    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        set(ctx, s1, voice::record(ctx->r[s0]));
        u32 r = ctx->r[s1];
        sh(ctx, r + voice::age, 24);
        sh(ctx, r + voice::sample, 0xff);
        sb(ctx, r + voice::state, 0);
        sh(ctx, r + voice::pitch, 0);
        sh(ctx, r + voice::level, 0);
        sh(ctx, r + voice::owner, 0xffff);
        sh(ctx, r + voice::tone_block, 0);
        sh(ctx, r + voice::program, 0);
        sh(ctx, r + voice::tone, 0xff);
        sh(ctx, r + voice::velocity, 0);
        sh(ctx, r + voice::channel, 0);
        sb(ctx, r + voice::pan, 0x40);
        for (u32 off : {30u, 32u, 34u, 36u, 42u, 44u, 46u, 48u, 50u, 38u}) sh(ctx, r + off, 0);
        sw(ctx, ctx->r[sp] + record_at + va::voice_mask, 1u << ctx->r[s0]);
        set(ctx, a0, ctx->r[sp] + record_at);
        charge(ctx, 40);
        CALL(spu_voice_attr_set, CHOSEN(0x80090c40));
        sh(ctx, note::voice, ctx->r[s0]);
        charge(ctx, 2);
        CALL(seq_voice_key_off_current, CHOSEN(0x80090c50));
        set(ctx, s0, (ctx->r[s0] + 1) & 0xffff);
        charge(ctx, 6);
        loop_edge(ctx);
    }

    sw(ctx, reverb::mask, 0);
    sh(ctx, reverb::depth_l, 0x3fff);
    sh(ctx, reverb::depth_r, 0x3fff);
    sw(ctx, reverb::type, 0);
    sh(ctx, voice_keyon_mask, 0);
    sh(ctx, voice_keyon_mask + 2, 0);
    sh(ctx, voice_keyoff_mask, 0);
    sh(ctx, voice_reverb_mask, 0);
    sh(ctx, voice_reverb_mask + 2, 0);
    sh(ctx, voice_noise_mask, 0);
    sh(ctx, voice_noise_mask + 2, 0);
    sb(ctx, voice_release_scan_off, 0);
    sh(ctx, mono_flag, 0);
    sh(ctx, programs_per_bank, 128);
    charge(ctx, 22);
    CALL(seq_voices_tick, CHOSEN(0x80090d90));
    epilogue(ctx, seq_voice_table_init_frame);
    charge(ctx, 4);
}
