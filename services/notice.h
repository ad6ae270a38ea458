// Notices: a short text the game's own screen messages show ("Checkpoint",
// "Auto Saved").
#pragma once
#include <string>

#include "runtime/cpu_context.h"

void notice_show(CpuContext* ctx, const std::string& text);
