// Stand-in until the replay of recorded frames lands: no back end can draw a
// recorded frame again, so frame interpolation stays off.
#include "render/hwr_backend.h"

u32 hwr_backend_interpolate(s32, float, s32& out_w, s32& out_h) {
    out_w = out_h = 0;
    return 0;
}

bool hwr_interpolation_available() { return false; }
