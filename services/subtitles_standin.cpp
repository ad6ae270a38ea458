// Stand-in until the subtitle and one-liner service lands: no string is turned.
#include "services/subtitles.h"

float voice_clip_state(u32) { return 0.0f; }
