// Stand-in vertex motion cache: records the GTE's calls for tests and knows
// no vertex of an earlier frame.
#include "render/vertex_cache_standin.h"

#include <algorithm>

VertexCacheStandin vertex_cache_standin;

void vertex_cache_store_entry(const s16 rotation[9], const s32 translation[3], u32 site) {
    VertexCacheEntryCall c{};
    std::copy(rotation, rotation + 9, c.rotation.begin());
    std::copy(translation, translation + 3, c.translation.begin());
    c.site = site;
    vertex_cache_standin.entries.push_back(c);
}

void vertex_cache_store(s16 vx, s16 vy, s16 vz, float x, float y, float w, const s16 rotation[9],
                        const s32 translation[3], float h) {
    VertexCacheStoreCall c{vx, vy, vz, x, y, w, {}, {}, h};
    std::copy(rotation, rotation + 9, c.rotation.begin());
    std::copy(translation, translation + 3, c.translation.begin());
    vertex_cache_standin.stores.push_back(c);
}

bool vertex_cache_lookup(float, float, float, float*, float*, float*) { return false; }

void vertex_cache_new_frame() { vertex_cache_standin.generations++; }
