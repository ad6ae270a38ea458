// Sequence data as the sequencer reads it and the per-sub-sequence record
// that holds a playing sequence's whole state.
//
// SequenceData: a 15-byte header (multi-byte fields big-endian) followed by
// the delta time before the first event and the event stream: events, each
// followed by a variable-length delta time in ticks of the resolution.
//
// SequenceRecord: 176 bytes per sub-sequence, little-endian. Handle h (0-31)
// owns a block of seq_sub_count records; the block's address is word h of
// seq_record_blocks. A sequence id is the 16-bit value (sub << 8) | handle;
// id 33 marks a note played outside any sequence.
#pragma once
#include "game/sound/seq_words.h"
#include "runtime/kit.h"

namespace seq {

namespace data {
constexpr u32 kind = 0, version = 7, resolution = 8, tempo = 10, extra_a = 13, extra_b = 14;
constexpr u32 header_bytes = 15;  // the first delta time follows
constexpr u32 kind_a = 0x53, kind_b = 0x70, version_1 = 1;
}  // namespace data

// Event status kinds (high four bits of a status byte; low four: channel).
namespace event {
constexpr u32 note = 0x90, control = 0xb0, program = 0xc0, bend = 0xe0, meta = 0xf0;
constexpr u32 running_meta = 0xff;  // running status kept for any status 0xf0-0xff
constexpr u32 end_of_track = 0x2f;  // meta type
}  // namespace event

// SeqEventTable: 37 words of handler addresses (0 = none).
namespace slot {
constexpr u32 note = 0, program = 4, bend = 8, meta = 12, control = 16;
constexpr u32 data_entry = 24, volume = 28, pan = 32, expression = 36, damper = 40;
constexpr u32 nrpn_low = 44, nrpn_high = 48, rpn_low = 52, rpn_high = 56, effects = 60, reset = 64;
constexpr u32 words = 37;
}  // namespace slot

namespace rec {
constexpr u32 read = 0x00, start = 0x04, pass_start = 0x08, loop_start = 0x0c, loop_end = 0x10;
constexpr u32 play_state = 0x14, cleared_15 = 0x15, running = 0x16, channel = 0x17, pass_clear = 0x1c;
constexpr u32 repeat = 0x20, passes = 0x21, chain_handle = 0x22, chain_sub = 0x23;
constexpr u32 header_a = 0x24, header_b = 0x25, bank = 0x26;
constexpr u32 pan = 0x27, program = 0x37;  // + channel, bytes
constexpr u32 fade_total = 0x48, fade_done = 0x4a, tempo_ticks = 0x4e, resolution = 0x50;
constexpr u32 timing = 0x52, step = 0x54, open_step = 0x56, volume_l = 0x58, volume_r = 0x5a;
constexpr u32 saved_l = 0x5c, saved_r = 0x5e;
constexpr u32 channel_volume = 0x60;  // + 2 x channel, halfwords
constexpr u32 mute = 0x80, first_time = 0x84, elapsed = 0x88, header_tempo = 0x8c, next_time = 0x90;
constexpr u32 tempo = 0x94, status = 0x98, fade_length = 0x9c, fade_ticks = 0xa0;
constexpr u32 tempo_left = 0xa8, tempo_target = 0xac;
constexpr u32 bytes = 176;
constexpr u32 no_chain = 0xff;
}  // namespace rec

namespace status {
constexpr u32 playing = 0x001, pause_pending = 0x002, stop_pending = 0x004, resume_pending = 0x008;
constexpr u32 fade_up = 0x010, fade_down = 0x020, tempo_up = 0x040, tempo_down = 0x080;
constexpr u32 replay_refused = 0x100, finished = 0x200, loop_section = 0x400;
}  // namespace status

constexpr u32 direct_id = voice::owner_none;  // 33: a note outside any sequence
constexpr u32 max_handles = 32;

// The sequence id of handle h, sub-sequence s, sign-extended from 16 bits.
inline u32 sequence_id(u32 h, u32 s) { return kit::sext16((s << 8) | h); }

// The record of handle h, sub-sequence s (both as the routine holds them).
inline u32 record_at(CpuContext* ctx, u32 h, u32 s) {
    return kit::lw(ctx, record_blocks + 4 * h) + rec::bytes * s;
}

// The record of a sequence id: handle in the low byte, sub-sequence above.
inline u32 record_of_id(CpuContext* ctx, u32 id) { return record_at(ctx, id & 0xff, (id >> 8) & 0xff); }

}  // namespace seq
