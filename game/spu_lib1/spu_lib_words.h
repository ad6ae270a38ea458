// The sound chip library's words in game RAM, the SPU registers it uses and
// the records it shares with the sequencer library and the game's sound code.
// Both halves of the library (game/spu_lib1, game/spu_lib2) and the sound
// code (game/sound) name these words and fields from here.
//
// Words from 0x800fd1c4 to 0x800fd983 are the executable's initialised data
// (those marked "game data" are only read: their values come from the disc);
// words from 0x80104584 on are uninitialised data, cleared by the entry code.
#pragma once
#include "runtime/types.h"

namespace spulib {

// ---- Library state -----------------------------------------------------------

constexpr u32 spu_transfer_event = 0x800fd1c4;     // descriptor of the transfer-end event
constexpr u32 spu_keyed_on_mask = 0x800fd1c8;      // voices keyed on and not keyed off since
constexpr u32 spu_transfer_mode_arg = 0x800fd1cc;  // the mode last given to spu_transfer_mode_set
constexpr u32 spu_reverb_on = 0x800fd1d0;          // 1 while the reverb master is switched on
constexpr u32 spu_reverb_area_start = 0x800fd1d8;  // work-area start of the current type, 8-byte units
constexpr u32 spu_reverb_state = 0x800fd1e0;       // SpuReverbState, 16 bytes (reverb_state below)
constexpr u32 spu_voice_sample_note = 0x800fd1f8;  // 24 halfwords: centre note << 8 | fine tune
constexpr u32 spu_events_installed = 0x800fd22c;   // 1 while the completion routine and the event are set up
constexpr u32 spu_reg_base = 0x800fd23c;           // game data: address of the SPU register block
constexpr u32 spu_dma_addr_reg_ptr = 0x800fd240;   // game data: DMA channel 4 memory-address register
constexpr u32 spu_dma_block_reg_ptr = 0x800fd244;  // game data: DMA channel 4 block-control register
constexpr u32 spu_dma_chan_reg_ptr = 0x800fd248;   // game data: DMA channel 4 channel-control register
constexpr u32 spu_dma_ctrl_reg_ptr = 0x800fd24c;   // game data: the DMA control register
constexpr u32 spu_bus_timing_ptr = 0x800fd250;     // game data: the sound bus's memory-control word
constexpr u32 spu_transfer_addr = 0x800fd254;      // u16: sound-RAM address of the next transfer, 8-byte units
constexpr u32 spu_transfer_mode = 0x800fd258;      // 0 = write by DMA, other = through the data port
constexpr u32 spu_addr_round = 0x800fd260;         // non-zero: byte addresses are rounded up to the unit
constexpr u32 spu_addr_shift = 0x800fd264;         // byte address >> shift = register units (3)
constexpr u32 spu_addr_unit = 0x800fd268;          // the unit in bytes (8)
constexpr u32 spu_addr_mask = 0x800fd26c;          // unit - 1 (7)
constexpr u32 spu_transfer_idle = 0x800fd270;      // 1 = no transfer outstanding
constexpr u32 spu_reset_block = 0x800fd27c;        // game data: 16 bytes written to sound RAM 0x1000
constexpr u32 spu_dma_dir = 0x800fd28c;            // 0 = DMA writes sound RAM, 1 = reads it
constexpr u32 spu_dma_ram_addr = 0x800fd290;       // RAM address of the last DMA
constexpr u32 spu_dma_blocks = 0x800fd294;         // 64-byte blocks of the last DMA
constexpr u32 spu_ram_table_limit = 0x800fd29c;    // s32: entries of the block table
constexpr u32 spu_ram_table_last = 0x800fd2a0;     // s32: index of the table's tail entry
constexpr u32 spu_ram_table = 0x800fd2a4;          // address of the block table; 0 = none
constexpr u32 spu_reverb_clear_block = 0x800fd2ac; // game data: 1,024 bytes copied by the work-area clear
constexpr u32 spu_reverb_area_table = 0x800fd6ac;  // game data: 10 words, work-area start of each type
constexpr u32 spu_reverb_presets = 0x800fd6dc;     // game data: 10 SpuReverbPreset records of 68 bytes

// ---- Words shared with the sequencer library ---------------------------------

constexpr u32 seq_busy = 0x80104584;           // 1 while the sequencer's tick must not act
constexpr u32 seq_key_on_queue = 0x80104e18;   // 2 x u16: voices 0-15, then 16-23 in bits 0-7
constexpr u32 seq_reverb_voices = 0x80104e1c;  // 2 x u16, same form
constexpr u32 seq_noise_queue = 0x80104e20;    // 2 x u16, same form
constexpr u32 seq_voice_slots = 0x80104e28;    // 24 VoiceSlot records of 54 bytes
constexpr u32 seq_attr_dirty = 0x80105338;     // 24 bytes: queued fields per voice
constexpr u32 seq_attr_queue = 0x80105358;     // 24 QueuedVoiceAttr records of 16 bytes
constexpr u32 seq_silent_ring = 0x801054e0;    // 16 words: voices found silent
constexpr u32 seq_key_off_queue = 0x80105520;  // 2 x u16, same form as the key-on queue
constexpr u32 seq_voice_count = 0x8010561c;    // u8: voices the sequencer manages, at most 24

// ---- Sound-bank slots (16) -------------------------------------------------------

constexpr u32 bank_slots = 16;
constexpr u32 spu_bank_programs = 0x80105540;   // 16 words: address of each bank's program records
constexpr u32 spu_bank_headers = 0x80105580;    // 16 words: address of each bank's image
constexpr u32 spu_bank_tones = 0x801055c8;      // 16 words: address of each bank's tone records
constexpr u32 spu_bank_capacity = 0x8010560a;   // s16: program capacity of the bank opened last
constexpr u32 spu_bank_state = 0x80105640;      // 16 bytes: 0 free, 1 reserved or transferred, 2 opened
constexpr u32 spu_bank_data_size = 0x80105658;  // 16 words: byte size of each bank's sample data
constexpr u32 spu_bank_count = 0x80105698;      // u16: slots in use
constexpr u32 spu_bank_sram_addr = 0x801056a0;  // 16 words: sound-RAM byte address of each bank's samples

enum BankState : u32 { bank_free = 0, bank_reserved = 1, bank_transferred = 1, bank_opened = 2 };

// The block table that the sequencer library hands to spu_ram_table_init.
constexpr u32 seq_ram_table = 0x801056e8;
constexpr u32 seq_ram_table_limit = 32;

// ---- Game data the library prints and jumps through --------------------------------

constexpr u32 text_wait_gave_up = 0x800a4304;  // a format with one string argument
constexpr u32 text_reset_wait = 0x800a4314;    // names the reset's status wait
constexpr u32 text_port_chunk_wait = 0x800a4324;  // names the data port's wait after a chunk
constexpr u32 text_port_end_wait = 0x800a4338;    // names the data port's final wait
constexpr u32 main_volume_modes_left = 0x800a4354;   // 8 case labels
constexpr u32 main_volume_modes_right = 0x800a4374;  // 8 case labels
constexpr u32 voice_volume_modes_left = 0x800a4394;  // 7 case labels (modes 1-7)
constexpr u32 voice_volume_modes_right = 0x800a43b4; // 7 case labels

// ---- The transfer-end event and the waits ------------------------------------------

constexpr u32 transfer_event_class = 0xF0000009;
constexpr u32 transfer_event_spec = 0x20;
constexpr u32 transfer_event_mode = 0x2000;  // marked ready when delivered, no handler

// A wait reads once, then counts and reads again while the wanted state is not
// there, and gives up when the count passes this: 3,841 readings in all.
constexpr u32 wait_limit = 0xF00;

// ---- SPU registers: offsets from the address in spu_reg_base ---------------------

namespace reg {
constexpr u32 voice(u32 n) { return 16 * n; }
constexpr u32 voice_volume_l = 0x0, voice_volume_r = 0x2, voice_pitch = 0x4, voice_start = 0x6;
constexpr u32 voice_adsr_low = 0x8, voice_adsr_high = 0xA, voice_envelope = 0xC, voice_repeat = 0xE;
constexpr u32 main_volume_l = 0x180, main_volume_r = 0x182;
constexpr u32 reverb_volume_l = 0x184, reverb_volume_r = 0x186;
constexpr u32 key_on = 0x188, key_on_hi = 0x18A, key_off = 0x18C, key_off_hi = 0x18E;
constexpr u32 pitch_mod = 0x190, pitch_mod_hi = 0x192;
constexpr u32 noise_on = 0x194, noise_on_hi = 0x196;
constexpr u32 reverb_on = 0x198, reverb_on_hi = 0x19A;
constexpr u32 reverb_start = 0x1A2;
constexpr u32 transfer_addr = 0x1A6, data_port = 0x1A8, control = 0x1AA, transfer_control = 0x1AC;
constexpr u32 status = 0x1AE;
constexpr u32 cd_volume_l = 0x1B0, cd_volume_r = 0x1B2, ext_volume_l = 0x1B4, ext_volume_r = 0x1B6;
constexpr u32 reverb_config = 0x1C0;  // 32 halfwords

// Halfword indices (offset / 2) of the registers that routines name by index.
constexpr u32 index_reverb_start = 0xD1;
constexpr u32 index_noise_on = 0xCA, index_noise_on_hi = 0xCB;
constexpr u32 index_reverb_on = 0xCC, index_reverb_on_hi = 0xCD;

// Control register: the transfer-mode field and the values it takes.
constexpr u32 transfer_mode_clear = 0xFFCF;
constexpr u32 transfer_mode_field = 0x30;
constexpr u32 transfer_mode_port = 0x10, transfer_mode_dma_write = 0x20, transfer_mode_dma_read = 0x30;
constexpr u32 control_reverb_master = 0x80;
// Status register.
constexpr u32 status_busy = 0x400;
constexpr u32 status_low_bits = 0x7FF;
}  // namespace reg

// ---- Records ----------------------------------------------------------------------------

// SpuRamBlock: one entry of the sound-RAM block table, 8 bytes.
namespace ram_block {
constexpr u32 word = 0;  // flags in bits 28-31, byte address in bits 0-27
constexpr u32 size = 4;  // bytes, a multiple of the unit
constexpr u32 bytes = 8;
constexpr u32 free_flag = 0x80000000;
constexpr u32 tail_flag = 0x40000000;  // the rest of sound RAM; always at the last index
constexpr u32 address_mask = 0x0FFFFFFF;
constexpr u32 deleted = 0x2FFFFFFF;    // exists only inside the tidy pass
constexpr u32 managed_start = 0x1010;  // nothing below is handed out
}  // namespace ram_block

// SoundBankImage: the header image of a sound bank, which stays in main RAM.
namespace bank_image {
constexpr u32 magic = 0;           // bits 8-31: magic_id; bits 0-7: a format letter
constexpr u32 version = 4;         // s32
constexpr u32 program_count = 18;  // u16
constexpr u32 sample_count = 22;   // u8: the highest sample number
constexpr u32 programs = 32;       // capacity BankProgram records, then 16 tone records of 32 bytes per program
constexpr u32 magic_id = 0x564142;
constexpr u32 letter_wide = 0x70;  // with version 5 or more: 128 programs
constexpr u32 tone_block_bytes = 512;
}  // namespace bank_image

// BankProgram: 16 bytes.
namespace bank_program {
constexpr u32 tone_count = 0;        // u8
constexpr u32 tone_block = 8;        // u32: programs before this one that have tones
constexpr u32 sample_addr_even = 12; // u16: entry 2k of the sample address list, for record k
constexpr u32 sample_addr_odd = 14;  // u16: entry 2k + 1
constexpr u32 bytes = 16;
}  // namespace bank_program

// VoiceSlot: the sequencer library's record of one voice, 54 bytes.
namespace voice_slot {
constexpr u32 sample = 0, age = 2, pitch = 4, env_level = 6, seq_word = 8, seq_byte = 10;
constexpr u32 note = 14, owner = 16, tone_block = 18, program = 20, tone = 22, bank = 24, priority = 26;
constexpr u32 state = 29;  // u8: 0 free, 1 in use, 2 in use playing noise
constexpr u32 callback_flag = 30, callback_flag_2 = 42;
constexpr u32 bytes = 54;
constexpr u32 owner_effect = 33;  // voices set up for a sound effect
}  // namespace voice_slot

// QueuedVoiceAttr: one voice's queued settings, 16 bytes, with the dirty bits of seq_attr_dirty.
namespace queued_attr {
constexpr u32 volume_l = 0, volume_r = 2, pitch = 4, start = 6, adsr_low = 8, adsr_high = 10;
constexpr u32 bytes = 16;
constexpr u32 dirty_volume_l = 0x01, dirty_volume_r = 0x02, dirty_pitch = 0x04, dirty_start = 0x08;
constexpr u32 dirty_adsr_low = 0x10, dirty_adsr_high = 0x20;
}  // namespace queued_attr

// VoiceAttrRequest: the caller's record of spu_voice_attr_queue, 14 bytes.
namespace attr_request {
constexpr u32 volume_l = 0, volume_r = 2, pitch = 4, mask = 6, start = 8, adsr_low = 10, adsr_high = 12;
constexpr u32 mask_volume_l = 0x01, mask_volume_r = 0x02, mask_adsr_low = 0x04, mask_adsr_high = 0x08;
constexpr u32 mask_start = 0x10, mask_pitch = 0x20;
}  // namespace attr_request

// VoiceSlotInit: the caller's record of spu_voice_slot_set, 17 bytes.
namespace slot_init {
constexpr u32 sample = 0, bank = 2, pitch = 4, note = 6, tone = 8, program = 10, tone_block = 12;
constexpr u32 seq_word = 14, seq_byte = 16;
}  // namespace slot_init

// SpuVoiceAttr: the record of spu_voice_attr_set; a mask of 0 applies every field.
namespace voice_attr {
constexpr u32 voice_mask = 0, mask = 4, volume_l = 8, volume_r = 10, volume_mode_l = 12, volume_mode_r = 14;
constexpr u32 pitch = 20, note = 22, sample_note = 24, start_addr = 28, repeat_addr = 32;
constexpr u32 attack_mode = 36, sustain_mode = 40, release_mode = 44;
constexpr u32 attack_rate = 48, decay_rate = 50, sustain_rate = 52, release_rate = 54, sustain_level = 56;
constexpr u32 adsr_low = 58, adsr_high = 60;
constexpr u32 mask_volume_l = 0x0001, mask_volume_r = 0x0002, mask_volume_mode_l = 0x0004;
constexpr u32 mask_volume_mode_r = 0x0008, mask_pitch = 0x0010, mask_note = 0x0020, mask_sample_note = 0x0040;
constexpr u32 mask_start_addr = 0x0080, mask_attack_mode = 0x0100, mask_sustain_mode = 0x0200;
constexpr u32 mask_release_mode = 0x0400, mask_attack = 0x0800, mask_decay = 0x1000, mask_sustain_rate = 0x2000;
constexpr u32 mask_release = 0x4000, mask_sustain_level = 0x8000, mask_repeat_addr = 0x10000;
constexpr u32 mask_adsr_low = 0x20000, mask_adsr_high = 0x40000;
}  // namespace voice_attr

// SpuCommonAttr: the record of spu_common_attr_set, 40 bytes; a mask of 0 applies every field.
namespace common_attr {
constexpr u32 mask = 0, main_volume_l = 4, main_volume_r = 6, main_volume_mode_l = 8, main_volume_mode_r = 10;
constexpr u32 cd_volume_l = 16, cd_volume_r = 18, cd_reverb = 20, cd_enable = 24;
constexpr u32 ext_volume_l = 28, ext_volume_r = 30, ext_reverb = 32, ext_enable = 36;
constexpr u32 mask_main_volume_l = 0x0001, mask_main_volume_r = 0x0002, mask_main_mode_l = 0x0004;
constexpr u32 mask_main_mode_r = 0x0008, mask_cd_volume_l = 0x0040, mask_cd_volume_r = 0x0080;
constexpr u32 mask_cd_reverb = 0x0100, mask_cd_enable = 0x0200, mask_ext_volume_l = 0x0400;
constexpr u32 mask_ext_volume_r = 0x0800, mask_ext_reverb = 0x1000, mask_ext_enable = 0x2000;
}  // namespace common_attr

// SpuReverbAttr: the record of spu_reverb_attr_set, 20 bytes; a mask of 0 applies every field.
namespace reverb_attr {
constexpr u32 mask = 0, type = 4, depth_l = 8, depth_r = 10, delay = 12, feedback = 16;
constexpr u32 mask_type = 0x01, mask_depth_l = 0x02, mask_depth_r = 0x04, mask_delay = 0x08, mask_feedback = 0x10;
constexpr u32 type_clear = 0x100;  // clear the type's work area after setting it
constexpr u32 types = 10;
}  // namespace reverb_attr

// SpuReverbState: spu_reverb_state, the reverb settings last applied.
namespace reverb_state {
constexpr u32 type = spu_reverb_state + 0, depth_l = spu_reverb_state + 4, depth_r = spu_reverb_state + 6;
constexpr u32 delay = spu_reverb_state + 8, feedback = spu_reverb_state + 12;
}  // namespace reverb_state

// SpuReverbPreset: 68 bytes, a register mask (0 = all 32) and the 32 register values.
namespace reverb_preset {
constexpr u32 mask = 0, regs = 4, bytes = 68;
}  // namespace reverb_preset

}  // namespace spulib
