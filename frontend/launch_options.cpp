#include "frontend/launch_options.h"

s32 renderer_override = -1;
s32 chapter_request = -1;
std::vector<u64> screenshot_frames;
std::string screenshot_prefix;
