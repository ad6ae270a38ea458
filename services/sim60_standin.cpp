// Stand-in until the 60 Hz simulation lands: it follows --sim60 only; a known
// level already makes instructions cheap, as it will with the simulation.
#include "runtime/cpu_context.h"
#include "services/sim60.h"

u8 sim60_forced = 0;
std::string sim60_level;
u8 sim60_demo = 0;

void sim60_update_level() {
    sim60_active = sim60_forced ? 1 : 0;
    cycle_factor = sim60_active || !sim60_level.empty() ? 1 : 8;
}
