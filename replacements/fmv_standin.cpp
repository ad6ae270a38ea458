// Stand-in replacement movies until they land: none plays unless a test says so.
#include "replacements/fmv.h"
#include "replacements/fmv_standin.h"

FmvStandin fmv_standin;

bool fmv_replacement_active() { return fmv_standin.active; }

bool fmv_audio_sample(s16& left, s16& right) {
    if (!fmv_standin.has_sound) return false;
    left = fmv_standin.left;
    right = fmv_standin.right;
    fmv_standin.samples_given++;
    return true;
}

void fmv_on_sector(u32 lba) {
    fmv_standin.sectors_seen++;
    fmv_standin.last_sector = lba;
}
