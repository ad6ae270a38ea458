// Timed messages, the screen tint and the colour fade slots.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001b708, screen_message_clear)
MIPS_FN(0x8001b788, screen_message_add)
MIPS_FN(0x8001b7c4, screen_message_step)
MIPS_FN(0x8001bac0, fade_slots_init)
MIPS_FN(0x8001bb68, fade_slots_step)
MIPS_FN(0x8001be54, screen_tint_reset)
MIPS_FN(0x8001bf34, screen_tint_step)
