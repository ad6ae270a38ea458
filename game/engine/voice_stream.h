// The per-frame service of the voice clips streamed from the disc: it follows
// the drive's position, stops a clip at its end sector or on a drive error,
// ticks the sequencer and runs the reverb-depth delay.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800662a0, voice_stream_service)

namespace voice {

constexpr u32 xa_base_sector = 0x800ff2ac;  // first sector of the voice file
constexpr u32 holdoff = 0x800ff2b0;         // frames before the next clip may start
constexpr u32 active = 0x800ff2b8;          // non-zero while a clip plays
constexpr u32 done = 0x800ff2bc;            // 1 once the clip ended
constexpr u32 end_sector = 0x800ff2d0;
constexpr u32 sector = 0x800ff2d4;          // the drive position last read back
constexpr u32 cd_result = 0x800ff2d8;       // 8-byte drive parameter and reply block
constexpr u32 reverb_delay = 0x800ff6cc;    // frames until the reverb depth is set

}  // namespace voice
