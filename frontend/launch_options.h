// Values the command line hands to the front end.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

// 1 vulkan, 0 opengl, -1 the saved setting.
extern s32 renderer_override;
// A chapter to start, stored as N + 999; -1 for none.
extern s32 chapter_request;
extern std::vector<u64> screenshot_frames;
extern std::string screenshot_prefix;
