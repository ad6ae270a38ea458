// Stand-ins until the memory-card set-up lands: no card is set up.
#include "game/pause/card_save.h"

void card_init(CpuContext*) {}
