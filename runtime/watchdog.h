// The freeze and stall watchdog thread.
#pragma once

void watchdog_start();
