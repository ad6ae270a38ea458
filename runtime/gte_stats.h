// How often each GTE command ran since the last statistics line, and the
// back-face and projection counters printed with it once per frame.
#pragma once
#include "runtime/types.h"

struct GteStats {
    u32 command[64];
    u32 nclip_positive;
    u32 nclip_negative;
    u32 nclip_zero;
    u32 projection_errors;
    u32 divide_overflows;
};
extern GteStats gte_stats;

// The command's name ("RTPS", ...), or null for a number the unit does not know.
const char* gte_command_name(u32 number);

// Logs "gte: ...| nclip +P -N 0:Z | rtp err=E divov=D" under gpu and clears the counters.
void gte_stats_print();
