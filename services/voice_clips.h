// Voice-clip tracking: which of the game's voice clips the drive's XA sectors
// belong to. The voice files interleave 16 channels sector by sector; a clip is
// one channel of one bank.
#pragma once
#include "runtime/types.h"

// When the sector is the first sector of a voice clip on that channel, records
// the clip as the one playing (for subtitles); otherwise nothing.
void voice_track_sector(u32 lba, u32 channel);
// True when the sector lies inside a voice clip on that channel; `end_sector`
// then holds the first sector on that channel past the clip. False, with
// `end_sector` unchanged, otherwise.
bool voice_clip_from_sector(u32 lba, u32 channel, u32& end_sector);
