// Stand-ins until the overlay passes land: there is nothing to reset or step,
// and no message is shown.
#include "game/passes/overlay_state.h"

void screen_message_clear(CpuContext*) {}
void screen_message_add(CpuContext*) {}
void fade_slots_init(CpuContext*) {}
void screen_tint_reset(CpuContext*) {}
void screen_message_step(CpuContext*) {}
void fade_slots_step(CpuContext*) {}
void screen_tint_step(CpuContext*) {}
