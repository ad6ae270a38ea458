#include "game/spu_lib1/spu_voice_setup.h"

#include "game/spu_lib1/spu_lib_words.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 voices = 24;

u32 slot_of(u32 voice) { return seq_voice_slots + voice_slot::bytes * voice; }

// The halfword of a two-halfword voice queue that holds voice v, and v's bit in it.
u32 queue_half(u32 queue, u32 v) { return queue + (v < 16 ? 0 : 2); }
u32 queue_bit(u32 v) { return 1u << (v < 16 ? v : v - 16); }

}  // namespace

// a0 = voice mask: queues the key on of the managed voices among them (those
// below seq_voice_count) and takes them out of the key-off queue.
void spu_key_on_queue(CpuContext* ctx) {
    charge(ctx, 3);
    for (u32 v = 0; v < lbu(ctx, seq_voice_count); v++) {
        charge(ctx, 5);
        if (ctx->r[a0] & (1u << v)) {
            u32 on = queue_half(seq_key_on_queue, v), off = queue_half(seq_key_off_queue, v);
            sh(ctx, on, lhu(ctx, on) | queue_bit(v));
            sh(ctx, off, lhu(ctx, off) & ~queue_bit(v));
            charge(ctx, 10);
        }
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = the voices to change, a1 = their reverb (bit set on, clear off), in the
// sequencer's lasting reverb mask; voices outside a0 keep theirs.
void spu_reverb_queue_set(CpuContext* ctx) {
    charge(ctx, 2);
    for (u32 v = 0; v < voices; v++) {
        charge(ctx, 5);
        if (ctx->r[a0] & (1u << v)) {
            u32 half = queue_half(seq_reverb_voices, v);
            u32 kept = lhu(ctx, half) & ~queue_bit(v);
            sh(ctx, half, ctx->r[a1] & (1u << v) ? kept | queue_bit(v) : kept);
            charge(ctx, 9);
        }
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = voice, a1 = address of a VoiceAttrRequest: queues the fields its mask
// selects (0 = all six), each value stored before its dirty bit is set.
// A voice above 23 has no queue: nothing is written.
void spu_voice_attr_queue(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] >= voices) {
        charge(ctx, 2);
        return;
    }
    u32 queue = seq_attr_queue + queued_attr::bytes * ctx->r[a0];
    u32 dirty = seq_attr_dirty + ctx->r[a0];
    set(ctx, t0, lhu(ctx, ctx->r[a1] + attr_request::mask));
    charge(ctx, 8);
    struct Field {
        u32 mask_bit, from, to, dirty_bit, keep;
    };
    static constexpr Field fields[] = {
        {attr_request::mask_volume_l, attr_request::volume_l, queued_attr::volume_l, queued_attr::dirty_volume_l, 0x7FFF},
        {attr_request::mask_volume_r, attr_request::volume_r, queued_attr::volume_r, queued_attr::dirty_volume_r, 0x7FFF},
        {attr_request::mask_adsr_low, attr_request::adsr_low, queued_attr::adsr_low, queued_attr::dirty_adsr_low, 0xFFFF},
        {attr_request::mask_adsr_high, attr_request::adsr_high, queued_attr::adsr_high, queued_attr::dirty_adsr_high,
         0xFFFF},
        {attr_request::mask_pitch, attr_request::pitch, queued_attr::pitch, queued_attr::dirty_pitch, 0xFFFF},
        {attr_request::mask_start, attr_request::start, queued_attr::start, queued_attr::dirty_start, 0xFFFF},
    };
    for (const Field& field : fields) {
        charge(ctx, 3);
        if (ctx->r[t0] == 0 || (ctx->r[t0] & field.mask_bit) != 0) {
            sh(ctx, queue + field.to, lhu(ctx, ctx->r[a1] + field.from) & field.keep);
            sb(ctx, dirty, lbu(ctx, dirty) | field.dirty_bit);
            charge(ctx, 7);
        }
    }
    charge(ctx, 2);
}

// a0 = bank slot (low 16 bits), a1 = program (low 16 bits, signed). Returns
// the program's tone-block index, -1 for a slot above 15 or not open, or a
// program that is negative or not below spu_bank_capacity.
void spu_program_tone_block(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xFFFF);
    set(ctx, a1, sext16(ctx->r[a1]));
    charge(ctx, 5);
    if (ctx->r[a0] >= bank_slots || slt(ctx->r[a1], 0) || !slt(ctx->r[a1], lh(ctx, spu_bank_capacity)) ||
        lbu(ctx, spu_bank_state + ctx->r[a0]) == bank_free) {
        set(ctx, v0, 0xFFFFFFFFu);
        charge(ctx, 12);
        return;
    }
    set(ctx, v0, lh(ctx, lw(ctx, spu_bank_programs + 4 * ctx->r[a0]) + bank_program::bytes * ctx->r[a1] +
                             bank_program::tone_block));
    charge(ctx, 16);
}

// a0 = voice, a1 = address of a VoiceSlotInit: the voice's slot takes its
// fields and the owner 33. A voice above 23 has no slot: nothing is written.
void spu_voice_slot_set(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] >= voices) {
        charge(ctx, 2);
        return;
    }
    u32 slot = slot_of(ctx->r[a0]);
    u32 init = ctx->r[a1];
    static constexpr u32 halves[][2] = {
        {slot_init::sample, voice_slot::sample},   {slot_init::bank, voice_slot::bank},
        {slot_init::pitch, voice_slot::pitch},     {slot_init::note, voice_slot::note},
        {slot_init::tone, voice_slot::tone},       {slot_init::program, voice_slot::program},
        {slot_init::tone_block, voice_slot::tone_block}, {slot_init::seq_word, voice_slot::seq_word},
    };
    for (const auto& h : halves) sh(ctx, slot + h[1], lhu(ctx, init + h[0]));
    sb(ctx, slot + voice_slot::seq_byte, lbu(ctx, init + slot_init::seq_byte));
    set(ctx, v0, voice_slot::owner_effect);
    sh(ctx, slot + voice_slot::owner, ctx->r[v0]);
    charge(ctx, 26);
}

// a0 = voice, a1 = bank << 8 | program, a2 = note: 0 when the voice's slot
// holds that bank, program and note, else -1 (also for a voice above 23).
void spu_voice_slot_match(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] >= voices) {
        set(ctx, v0, 0xFFFFFFFFu);
        charge(ctx, 2);
        return;
    }
    u32 slot = slot_of(ctx->r[a0]);
    bool same = lh(ctx, slot + voice_slot::bank) == sra(ctx->r[a1], 8) &&
                lh(ctx, slot + voice_slot::program) == (ctx->r[a1] & 0xFF) &&
                lh(ctx, slot + voice_slot::note) == sext16(ctx->r[a2]);
    set(ctx, v0, same ? 0 : 0xFFFFFFFFu);
    charge(ctx, 18);
}
