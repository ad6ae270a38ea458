// Stand-in until the game services land: counts the calls and offers no service.
#include "services/frame_services.h"
#include "services/frame_services_standin.h"

FrameServicesStandin frame_services_standin;

void frame_services_hook(CpuContext* ctx, u32 site) {
    frame_services_standin.calls++;
    frame_services_standin.last_site = site;
    if (frame_services_standin.probe) frame_services_standin.probe(ctx);
}
