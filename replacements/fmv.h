// Replacement movies as the SPU sees them: whether one plays and its sound.
#pragma once
#include "runtime/types.h"

bool fmv_replacement_active();
// The next stereo pair of the playing replacement movie's sound; false (and
// nothing written) when the movie has no sound.
bool fmv_audio_sample(s16& left, s16& right);
