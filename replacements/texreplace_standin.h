// What the stand-in texture replacement was told, for tests to inspect.
#pragma once
#include <vector>

#include "replacements/texreplace.h"

struct TexreplRect {
    s32 x, y, w, h;
    bool operator==(const TexreplRect&) const = default;
};
struct TexreplStandin {
    std::vector<TexreplRect> writes;
    std::vector<TexreplRect> changes;
    int clears = 0;
};
extern TexreplStandin texrepl_standin;
