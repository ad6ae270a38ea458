#include "runtime/sim60_switches.h"

u32 sim60_active = 0;
u32 frontend_extra_pass = 0;
