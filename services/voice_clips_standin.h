// What the stand-in voice-clip tracking reads and records, for tests to drive
// and inspect: the banks a test sets in place of the game's table in RAM.
#pragma once
#include <vector>

#include "runtime/types.h"

constexpr u32 voice_files_lba = 15704;  // the first sector of the interleaved voice files

struct VoiceBank {
    u32 first_row = 0;     // rows of 16 sectors from voice_files_lba
    u32 length[16] = {};   // each clip's length in rows; 0: no clip on that channel
};

struct VoiceClipsStandin {
    std::vector<VoiceBank> banks;
    int bank = -1;        // the clip recorded as playing, -1 none
    u32 clip = 0;
    u64 tracked = 0;      // calls of voice_track_sector
    u32 last_lba = 0;     // the arguments of the last of them
    u32 last_channel = 0;
    u64 resets = 0;       // calls of voice_reset_after_load
    u8 last_reset_full = 0;
};
extern VoiceClipsStandin voice_clips_standin;
