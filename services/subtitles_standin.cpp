// Stand-in until the subtitle and one-liner service lands: no string is
// turned and no subtitle shown; the per-frame step is only counted.
#include "services/per_frame_standins.h"
#include "services/subtitles.h"

float voice_clip_state(u32) { return 0.0f; }

void subtitles_on_clip(CpuContext*) { per_frame_standins.subtitles_at = ++per_frame_standins.steps; }
