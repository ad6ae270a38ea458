// Stand-ins until the script library's generator lands: it is not seeded.
#include "game/script/script_random.h"

void random2_seed(CpuContext*) {}
