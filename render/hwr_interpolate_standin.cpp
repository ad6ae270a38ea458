// Stand-in until the replay of recorded frames lands: no back end can draw a
// recorded frame again (unless a test says so), so frame interpolation stays off.
#include "render/hwr_backend.h"
#include "render/hwr_interpolate_standin.h"

HwrInterpolateStandin hwr_interpolate_standin;

u32 hwr_backend_interpolate(s32 slot, float t, s32& out_w, s32& out_h) {
    hwr_interpolate_standin.calls.push_back({slot, t});
    out_w = hwr_interpolate_standin.image ? hwr_interpolate_standin.width : 0;
    out_h = hwr_interpolate_standin.image ? hwr_interpolate_standin.height : 0;
    return hwr_interpolate_standin.image;
}

bool hwr_interpolation_available() { return hwr_interpolate_standin.available; }
