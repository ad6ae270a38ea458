// Stand-in until the screen tint lands: a0-a2 = red, green, blue, a3 =
// frames, sp+16 = priority, sp+20 = word. No tint starts.
#include "game/passes/screen_tint.h"

using namespace kit;

void screen_tint_start(CpuContext* ctx) { charge(ctx, 2); }
