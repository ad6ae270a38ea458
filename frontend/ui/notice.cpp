#include "frontend/ui/notice.h"

#include "frontend/rewind_hint.h"
#include "platform/sdl_clock.h"

Notice notice;

void notice_show(s32 action, const std::string& prefix, const std::string& suffix) {
    notice.prefix = prefix;
    notice.suffix = suffix;
    notice.action = action;
    notice.end_ns = sdl_ticks_ns() + 4000000000ull;
}

bool notice_active(u64 now_ns) { return notice.action >= 0 && now_ns < notice.end_ns; }

void notify_rewind_hint() { notice_show(15, "Hold", "to rewind"); }
