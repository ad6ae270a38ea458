// The sequencer library's words in game RAM and the records of its voice
// manager and sound banks. Every routine of game/sound names them from here.
//
// Words below 0x80100000 are the executable's initialised data (their values
// come with the game from the disc); words from 0x801044f0 on are
// uninitialised data, cleared by the entry code before the game's main runs.
#pragma once
#include "runtime/types.h"

namespace seq {

// ---- Initialised data ------------------------------------------------------------

constexpr u32 reserved_voices = 0x800fd01c;        // u32 voice mask skipped by the voice loops
constexpr u32 voice_defaults = 0x800fd028;         // 8 x u16: one SPU voice's registers
constexpr u32 spu_control_defaults = 0x800fd038;   // 16 x u16: SPU registers 0x1f801d80-0x1f801d9e
constexpr u32 tick_mode = 0x800fd05c;              // u32
constexpr u32 no_tick_flag = 0x800fd060;           // u32
constexpr u32 tick_routine = 0x800fd064;           // u32: MIPS address the tick drivers call
constexpr u32 saved_vblank_handler = 0x800fd068;   // u32
constexpr u32 tick_by_callback = 0x800fd06c;       // u8
constexpr u32 tick_half_rate = 0x800fd06d;         // u8
constexpr u32 tick_irq = 0x800fd06e;               // s8: 127 = none
constexpr u32 tick_half_phase = 0x800fd070;        // u32
constexpr u32 irq_registers = 0x800fd07c;          // u32: address of the interrupt status/mask pair
constexpr u32 counter_registers = 0x800fd080;      // u32: address of the root counters, 16 bytes each
constexpr u32 counter_irq_bits = 0x800fd084;       // u32 per counter: its interrupt-mask bit
constexpr u32 semitone_table = 0x800fd09c;         // 12 x u16 pitch factors
constexpr u32 fine_table = 0x800fd0b4;             // 128 x u16 pitch factors

// ---- Uninitialised data ------------------------------------------------------------

constexpr u32 event_table = 0x801044f0;      // 37 x u32 handler addresses
constexpr u32 busy = 0x80104584;             // u32: 1 while the voices are being changed
constexpr u32 open_mask = 0x80104588;        // u32
constexpr u32 tick_rate = 0x8010458c;        // u32: ticks a second
constexpr u32 record_blocks = 0x80104590;    // 32 x u32
constexpr u32 work_area = 0x80104610;        // 2,048 bytes
constexpr u32 work_area_bytes = 2048;
constexpr u32 handle_count = 0x80104e10;     // s16
constexpr u32 sub_count = 0x80104e12;        // s16
constexpr u32 voice_keyon_mask = 0x80104e18;   // 2 x u16 (voices 0-15, then 16-23)
constexpr u32 voice_reverb_mask = 0x80104e1c;  // 2 x u16
constexpr u32 voice_noise_mask = 0x80104e20;   // 2 x u16
constexpr u32 voice_table = 0x80104e28;        // 24 VoiceRecords
constexpr u32 voice_staging_flags = 0x80105338;  // 24 x u8
constexpr u32 voice_hook_b = 0x80105350;       // u32: MIPS address
constexpr u32 voice_staging = 0x80105358;      // 24 VoiceStaging records
constexpr u32 voice_hook_a = 0x801054d8;       // u32: MIPS address
constexpr u32 voice_silence_index = 0x801054dc;  // u32 0-15
constexpr u32 voice_silence_ring = 0x801054e0;   // 16 x u32
constexpr u32 voice_keyoff_mask = 0x80105520;  // 2 x u16
constexpr u32 reverb_attr = 0x80105528;        // ReverbAttrRecord
constexpr u32 bank_programs = 0x80105540;      // 16 x u32: each bank's program table
constexpr u32 bank_headers = 0x80105580;       // 16 x u32: each bank's BankHeader
constexpr u32 damper = 0x801055c0;             // u16: 0 or 2
constexpr u32 bank_tones = 0x801055c8;         // 16 x u32: each bank's tone table
constexpr u32 mono_flag = 0x80105608;          // s16
constexpr u32 programs_per_bank = 0x8010560a;  // s16
constexpr u32 current_programs = 0x8010560c;   // u32: program table of the selected bank
constexpr u32 current_header = 0x80105614;     // u32: BankHeader of the selected bank
constexpr u32 current_tones = 0x80105618;      // u32: tone table of the selected bank
constexpr u32 voice_count = 0x8010561c;        // s8: voices driven, at most 24
constexpr u32 bank_status = 0x80105640;        // 16 x u8: 1 = open
constexpr u32 voice_release_scan_off = 0x80105650;  // u8
constexpr u32 bank_count = 0x80105698;         // u16: banks open
constexpr u32 sram_table = 0x801056e8;         // sound-memory allocation table
constexpr u32 sram_table_blocks = 32;

constexpr u32 voices = 24;
constexpr u32 banks = 16;

// A voice set kept as two halfwords: the low one holds voices 0-15, the
// high one voices 16-23 in its low byte.
constexpr u32 mask_half(u32 mask, u32 v) { return mask + (v < 16 ? 0 : 2); }
constexpr u32 mask_bit(u32 v) { return 1u << (v < 16 ? v : v - 16); }

// ---- VoiceRecord: 54 bytes at voice_table + 54 v -----------------------------------

namespace voice {
constexpr u32 sample = 0, age = 2, pitch = 4, level = 6, velocity = 8, pan = 10, channel = 12, key = 14;
constexpr u32 owner = 16, tone_block = 18, program = 20, tone = 22, bank = 24, priority = 26, state = 29;
constexpr u32 hook_a = 30, reserved_a = 32, hook_b = 42, reserved_b = 44;
constexpr u32 bytes = 54;
constexpr u32 state_free = 0, state_on = 1, state_noise = 2;
constexpr u32 owner_none = 33;  // a voice started outside any sequence
constexpr u32 record(u32 v) { return voice_table + bytes * v; }
}  // namespace voice

// ---- VoiceStaging: 16 bytes at voice_staging + 16 v, flags at voice_staging_flags + v

namespace staging {
constexpr u32 volume_l = 0, volume_r = 2, pitch = 4, start = 6, adsr1 = 8, adsr2 = 10;
constexpr u32 bytes = 16;
constexpr u32 flag_volume_l = 0x01, flag_volume_r = 0x02, flag_pitch = 0x04, flag_start = 0x08;
constexpr u32 flag_adsr1 = 0x10, flag_adsr2 = 0x20;
constexpr u32 record(u32 v) { return voice_staging + bytes * v; }
}  // namespace staging

// ---- NoteContext: the note being started -------------------------------------------------

namespace note {
constexpr u32 tone_count = 0x80105620, bank = 0x80105621, key = 0x80105622, fine = 0x80105623;
constexpr u32 volume = 0x80105624, pan = 0x80105625, program = 0x80105626, tone_block = 0x80105627;
constexpr u32 program_volume = 0x8010562a, program_pan = 0x8010562b, tone = 0x8010562c;
constexpr u32 tone_volume = 0x8010562d, tone_pan = 0x8010562e, tone_priority = 0x8010562f;
constexpr u32 centre_key = 0x80105630, centre_fine = 0x80105631, tone_mode = 0x80105632;
constexpr u32 owner = 0x80105634, sample = 0x80105636, voice = 0x80105638;
}  // namespace note

// ---- ReverbAttrRecord at reverb_attr ---------------------------------------------------

namespace reverb {
constexpr u32 mask = reverb_attr + 0, type = reverb_attr + 4, depth_l = reverb_attr + 8;
constexpr u32 depth_r = reverb_attr + 10, delay = reverb_attr + 12, feedback = reverb_attr + 16;
constexpr u32 mask_type = 1, mask_depth_l = 2, mask_depth_r = 4;
constexpr u32 type_negated = 0x100;
constexpr u32 types = 10;
}  // namespace reverb

// ---- Sound banks -------------------------------------------------------------------------

// BankHeader: 32 bytes at the start of a bank's attribute part.
namespace bank_header {
constexpr u32 magic = 0x00, version = 0x04, total_size = 0x0c, program_count = 0x12;
constexpr u32 sample_count = 0x16, master_volume = 0x18;
constexpr u32 bytes = 32;
// The attribute part of a bank file: header, 128 program records and the
// tone blocks of p programs (with their sample-size table).
constexpr u32 attribute_bytes(u32 programs) { return 0xa20 + 0x200 * programs; }
}  // namespace bank_header

// ProgramRecord: 16 bytes, indexed by program number.
namespace program {
constexpr u32 tone_count = 0x00, volume = 0x01, pan = 0x04, tone_block = 0x08;
constexpr u32 sample_odd = 0x0c, sample_even = 0x0e;  // record k: samples 2k+1 and 2k+2, 8-byte units
constexpr u32 bytes = 16;
}  // namespace program

// ToneRecord: 32 bytes, 16 per tone block.
namespace tone {
constexpr u32 priority = 0x00, mode = 0x01, volume = 0x02, pan = 0x03, centre_key = 0x04, centre_fine = 0x05;
constexpr u32 key_low = 0x06, key_high = 0x07, bend_down = 0x0c, bend_up = 0x0d;
constexpr u32 adsr1 = 0x10, adsr2 = 0x12, sample = 0x16;
constexpr u32 bytes = 32;
constexpr u32 block_bytes = 512;
constexpr u32 mode_reverb = 0x04;
}  // namespace tone

// ---- The game's sound state ----------------------------------------------------------------

constexpr u32 effects_bank_id = 0x800ff69c;
constexpr u32 level_bank_id = 0x800ff6a0;
constexpr u32 music_bank_id = 0x800ff6a4;
constexpr u32 effects_bank_block = 0x800ff6d0;
constexpr u32 level_bank_block = 0x800ff6d4;
constexpr u32 music_bank_block = 0x800ff6d8;
constexpr u32 effects_level = 0x800ecc7a;       // s16: 0x4000 = full
constexpr u32 effect_rows = 0x800e53a8;         // SoundEffectRow: u32 sound word, u8 note
constexpr u32 effect_row_bytes = 8;
constexpr u32 effect_pitches = 0x80100738;      // 24 x u16: the pitch each voice was started with
constexpr u32 music_data_block = 0x800ff6a8;    // heap block of the sequence data, 0 = none
constexpr u32 music_handle = 0x800ff6ac;        // s16 sequence handle, -1 = none
constexpr u32 sound_paused = 0x800ff6b0;        // 1 while every sound is paused
constexpr u32 music_suspended = 0x800ff6b4;     // 1: the next resume continues the piece
constexpr u32 music_stopped = 0x800ff6b8;       // 1: the next resume plays it from its start
constexpr u32 sound_script_word = 0x800ff6bc;   // u32, kept for the scripts
constexpr u32 reverb_depth_delay = 0x800ff6cc;  // u32 sound-service calls until the depth is set
constexpr u32 music_resume_skip = 0x800ffc20;   // 1: the resume of all sound leaves the music
constexpr u32 music_level = 0x800ecc78;         // s16: the music volume, 0-127
constexpr u32 voice_saved_left = 0x800e5ba8;    // 24 x u16
constexpr u32 voice_saved_right = 0x800e5bd8;   // 24 x u16
constexpr u32 record_area = 0x80100688;         // the game's one sequence record

}  // namespace seq
