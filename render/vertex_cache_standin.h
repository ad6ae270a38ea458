// Stand-in vertex motion cache until the hardware renderer lands: it records
// the calls it is given (tests read them).
#pragma once
#include <array>
#include <vector>

#include "render/vertex_cache.h"

struct VertexCacheEntryCall {
    std::array<s16, 9> rotation;
    std::array<s32, 3> translation;
    u32 site;
};

struct VertexCacheStoreCall {
    s16 vx, vy, vz;
    float x, y, w;
    std::array<s16, 9> rotation;
    std::array<s32, 3> translation;
    float h;
};

struct VertexCacheStandin {
    std::vector<VertexCacheEntryCall> entries;
    std::vector<VertexCacheStoreCall> stores;
    int generations = 0;  // new frames started
};
extern VertexCacheStandin vertex_cache_standin;
