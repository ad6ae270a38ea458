// Stand-in until the hardware renderer lands: none ever runs, so every picture
// comes from the software rasteriser.
#include "render/hw_renderer.h"
#include "render/hw_renderer_standin.h"

HwRendererStandin hw_renderer_standin;

namespace {
s32 msaa_request = 1;
}

bool hw_renderer_active() { return false; }
s32 hwr_scale() { return 0; }
s32 hwr_msaa_request() { return msaa_request; }
void hwr_set_msaa_request(s32 n) { msaa_request = n < 2 ? 1 : n > 8 ? 8 : n; }
s32 hwr_msaa_samples() { return hw_renderer_standin.msaa_samples; }

void hwr_set_filter(bool on) {
    hw_renderer_standin.filter = on;
    hw_renderer_standin.filter_calls++;
}
