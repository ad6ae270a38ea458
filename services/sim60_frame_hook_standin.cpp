// Stand-in until the 60 Hz simulation draws its half-way frames: the hook only
// starts the precise geometry's frame and lets the drawer run.
#include "render/precise_frame.h"
#include "runtime/speculative_run.h"
#include "services/sim60.h"
#include "services/sim60_frame_hook.h"

s32 sim60_frame_hook(CpuContext*) {
    if (!in_speculative_run() && !sim60_drawing) precise_frame_reset();
    return 0;
}
