// The timed notice over the game: a prefix, the prompts of an action and a
// suffix in one line at the bottom of the picture for 4 seconds.
#pragma once
#include <string>

#include "runtime/types.h"

struct Notice {
    std::string prefix;
    std::string suffix;
    s32 action = -1;  // input action row; -1 for none
    u64 end_ns = 0;   // clock time at which it ends
};
extern Notice notice;

// Starts a notice, replacing any notice still showing.
void notice_show(s32 action, const std::string& prefix, const std::string& suffix);
// Whether the notice shows at clock time `now_ns`.
bool notice_active(u64 now_ns);
