#include "runtime/gte_tables.h"

#include <cmath>
#include <cstring>

ProjectedVertexEntry projected_vertex_entries[projected_vertex_slots];
ShadowTableCounters projected_vertex_counters{1, 0, 0};
PreciseVectorEntry precise_vector_entries[precise_vector_slots];
ShadowTableCounters precise_vector_counters{1, 0, 0};

namespace {

u32 projected_slot(u32 key) { return (key * 0x9E3779B1u) >> 17; }
u32 next_projected(u32 slot) { return (slot + 1) & (projected_vertex_slots - 1); }
u32 precise_slot(u64 key) { return u32((key * 0x9E3779B97F4A7C15ull) >> 50); }
u32 next_precise(u32 slot) { return (slot + 1) & (precise_vector_slots - 1); }

template <typename Entry, size_t N>
void new_frame(Entry (&entries)[N], ShadowTableCounters& c) {
    if (c.used == 0) return;
    c.used = 0;
    if (++c.generation == 0) {
        std::memset(entries, 0, sizeof entries);
        c.generation = 1;
    }
}

}  // namespace

int projected_vertex_find(u32 xy, ProjectedVertex* out, int n) {
    if (n <= 0) return 0;
    u32 key = xy & 0x07FF07FFu;
    u32 generation = projected_vertex_counters.generation;
    int found = 0;
    for (u32 slot = projected_slot(key);; slot = next_projected(slot)) {
        const ProjectedVertexEntry& e = projected_vertex_entries[slot];
        if (e.generation != generation) break;
        if (e.key != key) continue;
        out[found++] = ProjectedVertex{e.x, e.y, e.w, e.sequence};
        if (found == n) break;
    }
    return found;
}

void projected_vertex_record(u32 sxy, float x, float y, float w) {
    ShadowTableCounters& c = projected_vertex_counters;
    if (c.used >= projected_vertex_limit) return;
    u32 key = sxy & 0x07FF07FFu;
    u32 sequence = ++c.sequence;
    for (u32 slot = projected_slot(key);; slot = next_projected(slot)) {
        ProjectedVertexEntry& e = projected_vertex_entries[slot];
        if (e.generation != c.generation) {
            e = ProjectedVertexEntry{key, c.generation, x, y, w, sequence};
            c.used++;
            return;
        }
        if (e.key == key && std::fabs(double(e.w) - w) <= 0.002 * e.w && std::fabs(double(e.x) - x) < 0.05 &&
            std::fabs(double(e.y) - y) < 0.05) {
            e.x = x;
            e.y = y;
            e.w = w;
            e.sequence = sequence;
            return;
        }
    }
}

const PreciseVectorEntry* precise_vector_find(u64 key) {
    u32 generation = precise_vector_counters.generation;
    for (u32 slot = precise_slot(key);; slot = next_precise(slot)) {
        const PreciseVectorEntry& e = precise_vector_entries[slot];
        if (e.generation != generation) return nullptr;
        if (e.key == key) return &e;
    }
}

void precise_vector_record(u64 key, double x, double y, double z) {
    ShadowTableCounters& c = precise_vector_counters;
    if (c.used >= precise_vector_limit) return;
    u32 sequence = ++c.sequence;
    for (u32 slot = precise_slot(key);; slot = next_precise(slot)) {
        PreciseVectorEntry& e = precise_vector_entries[slot];
        bool dead = e.generation != c.generation;
        if (dead || e.key == key) {
            if (dead) c.used++;
            e = PreciseVectorEntry{key, c.generation, sequence, x, y, z};
            return;
        }
    }
}

void shadow_tables_new_frame() {
    new_frame(projected_vertex_entries, projected_vertex_counters);
    new_frame(precise_vector_entries, precise_vector_counters);
}

void shadow_tables_clear() {
    std::memset(projected_vertex_entries, 0, sizeof projected_vertex_entries);
    std::memset(precise_vector_entries, 0, sizeof precise_vector_entries);
    projected_vertex_counters = ShadowTableCounters{1, 0, 0};
    precise_vector_counters = ShadowTableCounters{1, 0, 0};
}
