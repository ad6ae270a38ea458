#include "frontend/toast.h"

#include "platform/sdl_clock.h"
#include "runtime/log.h"

std::string toast_text;
u64 toast_until_ns = 0;

void show_toast(const std::string& text) {
    toast_text = text;
    toast_until_ns = sdl_ticks_ns() + 2500000000ull;
    log_line(log_host, "%s", text.c_str());
}
