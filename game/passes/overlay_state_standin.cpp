// Stand-ins until the overlay passes land: there is nothing to reset.
#include "game/passes/overlay_state.h"

void screen_message_clear(CpuContext*) {}
void fade_slots_init(CpuContext*) {}
void screen_tint_reset(CpuContext*) {}
