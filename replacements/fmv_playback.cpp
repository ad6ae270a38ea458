#include "replacements/fmv_playback.h"

FmvPlayback fmv_playback;
