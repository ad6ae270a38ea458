// Stand-in until the watchdog lands.
#include "runtime/watchdog.h"

void watchdog_start() {}
