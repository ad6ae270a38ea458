// The sequencer's per-frame tick as far as the voice set-up routines need it,
// until the sequencer library is built: the voices' envelope levels copied
// into their slots, the queued attributes applied voice by voice with
// spu_voice_attr_set, the key off and key on queues keyed, the reverb and
// noise masks written whole, the one-frame queues emptied.
#pragma once
#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_voice_masks.h"
#include "game/spu_lib2/spu_voice_attr.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace spu_test {

constexpr u32 tick_record = 0x801e0000;  // the tick's SpuVoiceAttr

inline u32 queue_mask(u32 queue) { return ram_read16(queue) | (u32(ram_read16(queue + 2) & 0xFF) << 16); }

inline void seq_tick_double(CpuContext* ctx) {
    if (ram_read32(seq_busy) == 1) return;
    ram_write32(seq_busy, 1);
    for (u32 v = 0; v < ram_read8(seq_voice_count); v++)
        ram_write16(seq_voice_slots + voice_slot::bytes * v + voice_slot::env_level,
                    spu_register(reg::voice(v) + reg::voice_envelope));
    for (u32 v = 0; v < 24; v++) {
        u32 dirty = ram_read8(seq_attr_dirty + v);
        u32 q = seq_attr_queue + queued_attr::bytes * v;
        for (u32 i = 0; i < 64; i += 4) ram_write32(tick_record + i, 0);
        u32 mask = 0;
        if (dirty & queued_attr::dirty_volume_l) {
            mask |= voice_attr::mask_volume_l | voice_attr::mask_volume_r;
            ram_write16(tick_record + voice_attr::volume_l, ram_read16(q + queued_attr::volume_l));
            ram_write16(tick_record + voice_attr::volume_r, ram_read16(q + queued_attr::volume_r));
        }
        if (dirty & queued_attr::dirty_pitch) {
            mask |= voice_attr::mask_pitch;
            ram_write16(tick_record + voice_attr::pitch, ram_read16(q + queued_attr::pitch));
        }
        if (dirty & queued_attr::dirty_start) {
            mask |= voice_attr::mask_start_addr;
            ram_write32(tick_record + voice_attr::start_addr, u32(ram_read16(q + queued_attr::start)) * 8);
        }
        if (dirty & queued_attr::dirty_adsr_low) {
            mask |= voice_attr::mask_adsr_low | voice_attr::mask_adsr_high;
            ram_write16(tick_record + voice_attr::adsr_low, ram_read16(q + queued_attr::adsr_low));
            ram_write16(tick_record + voice_attr::adsr_high, ram_read16(q + queued_attr::adsr_high));
        }
        if (mask != 0) {
            ram_write32(tick_record + voice_attr::voice_mask, 1u << v);
            ram_write32(tick_record + voice_attr::mask, mask);
            run(ctx, spu_voice_attr_set_addr, tick_record);
        }
        ram_write8(seq_attr_dirty + v, 0);
    }
    run(ctx, spu_key_on_off_addr, 0, queue_mask(seq_key_off_queue));
    run(ctx, spu_key_on_off_addr, 1, queue_mask(seq_key_on_queue));
    run(ctx, spu_reverb_voices_set_addr, 8, queue_mask(seq_reverb_voices));
    run(ctx, spu_noise_voices_set_addr, 8, queue_mask(seq_noise_queue));
    for (u32 q : {seq_key_off_queue, seq_key_on_queue, seq_noise_queue}) ram_write32(q, 0);
    ram_write32(seq_busy, 0);
}

}  // namespace spu_test
