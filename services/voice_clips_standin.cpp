// Stand-in voice-clip tracking until the game services land: the voice files'
// rules over a bank table that tests fill instead of the game's.
#include "services/voice_clips.h"
#include "services/voice_clips_standin.h"
#include "services/per_frame_standins.h"

VoiceClipsStandin voice_clips_standin;

namespace {

// The row and channel of a sector of the voice files; false outside them or
// off the sector's channel.
bool voice_row(u32 lba, u32 channel, u32& row) {
    if (lba < voice_files_lba || (lba - voice_files_lba) % 16 != channel) return false;
    row = (lba - voice_files_lba) / 16;
    return true;
}

}  // namespace

void voice_track_sector(u32 lba, u32 channel) {
    VoiceClipsStandin& v = voice_clips_standin;
    v.tracked++;
    v.last_lba = lba;
    v.last_channel = channel;
    u32 row;
    if (!voice_row(lba, channel, row)) return;
    for (size_t b = 0; b < v.banks.size(); b++) {
        if (v.banks[b].first_row == row && v.banks[b].length[channel] > 0) {
            v.bank = int(b);
            v.clip = channel;
            return;
        }
    }
}

bool voice_clip_from_sector(u32 lba, u32 channel, u32& end_sector) {
    u32 row;
    if (!voice_row(lba, channel, row)) return false;
    for (const VoiceBank& bank : voice_clips_standin.banks) {
        const u32 length = bank.length[channel];
        if (row >= bank.first_row && row - bank.first_row < length) {
            end_sector = channel + (bank.first_row + length) * 16 + voice_files_lba;
            return true;
        }
    }
    return false;
}

void voice_reset_after_load(u8 full) {
    voice_clips_standin.resets++;
    voice_clips_standin.last_reset_full = full;
}

void voice_per_frame(CpuContext*) { per_frame_standins.voice_at = ++per_frame_standins.steps; }
