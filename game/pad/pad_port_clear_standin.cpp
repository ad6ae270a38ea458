// Stand-in until the controller port records land: no actuator runs.
#include "game/pad/pad_port_clear.h"

void pad_port_clear(CpuContext*) {}
