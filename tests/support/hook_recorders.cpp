#include "tests/support/hook_recorders.h"

#include "runtime/service_hooks.h"

FrameServicesSeen frame_services_seen;
std::deque<std::string> game_texts_seen;

void hook_recorders_install() {
    frame_services_seen = FrameServicesSeen{};
    game_texts_seen.clear();
    service_hooks.frame_services = [](CpuContext* ctx, u32 site) {
        frame_services_seen.calls++;
        frame_services_seen.last_site = site;
        if (frame_services_seen.probe) frame_services_seen.probe(ctx);
    };
    service_hooks.game_text = [](const std::string& text) {
        game_texts_seen.push_back(text);
        if (game_texts_seen.size() > 256) game_texts_seen.pop_front();
    };
}
