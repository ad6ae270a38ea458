// Replacement movies as the devices see them: whether one plays, its sound,
// and the drive's reads that it follows.
#pragma once
#include "runtime/types.h"

bool fmv_replacement_active();
// The next stereo pair of the playing replacement movie's sound; false (and
// nothing written) when the movie has no sound.
bool fmv_audio_sample(s16& left, s16& right);
// Told of every sector the drive reads whole while reading.
void fmv_on_sector(u32 lba);
