// Stand-in until the root counters land.
#include "runtime/timers.h"

void timers_reset() {}
void timers_scanline(CpuContext*) {}
