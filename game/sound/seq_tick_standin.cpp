// Stand-ins until the sequencer lands: nothing plays.
#include "game/sound/seq_tick.h"

void seq_tick(CpuContext*) {}
