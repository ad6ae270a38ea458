// The pause menu, run once per game tick.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80017914, pause_menu_run)
