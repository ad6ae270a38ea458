// CD-XA streams and voice clips: the voice file's place on the disc, the
// drive's XA mode, a bank's start, the clips played by bank and clip (the
// clip being the XA channel) and their volume, and the state words the
// game's voice-stream service and the host's voice services share.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002fab4, xa_delay)
MIPS_FN(0x8002fad0, xa_mode_setup)
MIPS_FN(0x8002fb18, xa_state_set)
MIPS_FN(0x8002fb24, voice_level_set)
MIPS_FN(0x8002fb34, voice_volume_at)
MIPS_FN(0x8002fbb4, xa_file_locate)
MIPS_FN(0x8002fbe4, xa_stream_start)
MIPS_FN(0x8002fc64, voice_clip_request)
MIPS_FN(0x8002fd2c, voice_clip_play)

namespace xa {

constexpr u32 base_sector = 0x800ff2ac;      // first sector of the voice file
constexpr u32 voice_cooldown = 0x800ff2b0;   // no clip starts while not 0
constexpr u32 enable = 0x800ff2b4;           // xa_stream_start acts while not 0
constexpr u32 voice_streaming = 0x800ff2b8;  // 1 while a clip plays
constexpr u32 voice_ready = 0x800ff2bc;      // no clip starts while 0
constexpr u32 mode_ok = 0x800ff2c0;          // the drive's XA mode is set
constexpr u32 request_bank = 0x800ff2c4;     // the last request played
constexpr u32 request_clip = 0x800ff2c8;
constexpr u32 request_frame = 0x800ff2cc;  // frame counter at that request
constexpr u32 voice_end_sector = 0x800ff2d0;
constexpr u32 voice_sector = 0x800ff2d4;
constexpr u32 result = 0x800ff2d8;  // 8-byte drive result, status first

constexpr u32 voice_level = 0x800ecc7c;  // s16
constexpr u32 bank_rows = 0x800a5f80;    // 22 words: each bank's first row of 16 sectors
constexpr u32 clip_rows = 0x800a5fd8;    // 22 x 16 words: each clip's length in rows, -1 none
constexpr u32 voice_file_name = 0x800a1998;
constexpr u32 banks = 22;

// Words of others that mean the drive is busy with other work.
constexpr u32 file_read_busy = 0x800ff700;
constexpr u32 load_queue = 0x800eadb8;  // 16-byte entries, byte 13: still pending
constexpr u32 load_queue_index = 0x800ff79c;
constexpr u32 movie_busy = 0x800ff250;
constexpr u32 frame_counter = 0x800ff64c;

}  // namespace xa
