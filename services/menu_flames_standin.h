// The stand-in menu-flames repair declines every packet unless a test gives
// it an answer.
#pragma once
#include <functional>

#include "services/menu_flames.h"

extern std::function<bool(CpuContext*, u32, std::vector<GpuListWord>&)> menu_flames_standin_answer;
