// Stand-ins until the title state machine lands: the front end asks for
// itself again (result 1) and no text roll is shown.
#include "game/title/front_end.h"

void front_end_run(CpuContext* ctx) {
    kit::set(ctx, kit::v0, 1);
    kit::charge(ctx, 2);
}
void text_roll_run(CpuContext*) {}
