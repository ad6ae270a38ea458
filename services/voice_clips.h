// Voice-clip tracking: which of the game's voice clips the drive's XA sectors
// belong to. The voice files interleave 16 channels sector by sector; a clip is
// one channel of one bank.
#pragma once
#include "runtime/cpu_context.h"

// When the sector is the first sector of a voice clip on that channel, records
// the clip as the one playing (for subtitles); otherwise nothing.
void voice_track_sector(u32 lba, u32 channel);
// True when the sector lies inside a voice clip on that channel; `end_sector`
// then holds the first sector on that channel past the clip. False, with
// `end_sector` unchanged, otherwise.
bool voice_clip_from_sector(u32 lba, u32 channel, u32& end_sector);
// Forgets what belongs to the game heap and RAM before a reset: the short
// form (full 0) at the entry of the game's level run, the full form (full 1)
// after a state load or a rewind step.
void voice_reset_after_load(u8 full);
// Once per game frame: the one-liners' step.
void voice_per_frame(CpuContext* ctx);
