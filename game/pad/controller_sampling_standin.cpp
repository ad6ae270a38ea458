// Stand-ins until controller sampling lands: no button is ever seen pressed.
#include "game/pad/controller_sampling.h"

void controller_process(CpuContext*) {}
