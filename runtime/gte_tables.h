// The two per-frame lookup tables that the precise projection fills:
// projected vertices by integer screen position (read by the GPU port), and
// unrounded vectors by their rounded IR1-IR3 (read back when the game builds a
// rotation matrix from projected vectors). Both are open-addressed with
// generation stamps, so a new frame costs one increment.
#pragma once
#include "runtime/types.h"

// A precise vertex: screen position, view depth and the order it was projected in.
struct ProjectedVertex {
    float x;
    float y;
    float w;
    u32 sequence;
};
static_assert(sizeof(ProjectedVertex) == 16);

struct ProjectedVertexEntry {
    u32 key;         // packed screen position & 0x07FF07FF
    u32 generation;
    float x;
    float y;
    float w;
    u32 sequence;
};
static_assert(sizeof(ProjectedVertexEntry) == 24);

struct PreciseVectorEntry {
    u64 key;         // IR1 | IR2 << 16 | IR3 << 32 (16 bits each)
    u32 generation;
    u32 sequence;
    double x;
    double y;
    double z;
};
static_assert(sizeof(PreciseVectorEntry) == 40);

constexpr u32 projected_vertex_slots = 32768;
constexpr u32 projected_vertex_limit = 24576;   // live entries per frame
constexpr u32 precise_vector_slots = 16384;
constexpr u32 precise_vector_limit = 12288;

// An entry is live while its generation equals the table's.
struct ShadowTableCounters {
    u32 generation;  // 1 at start
    u32 used;        // live entries
    u32 sequence;    // the last sequence number given out
};
extern ProjectedVertexEntry projected_vertex_entries[projected_vertex_slots];
extern ShadowTableCounters projected_vertex_counters;
extern PreciseVectorEntry precise_vector_entries[precise_vector_slots];
extern ShadowTableCounters precise_vector_counters;

// Up to n precise vertices of this frame at exactly the packed position xy
// (x in bits 0-10, y in bits 16-26); returns how many were copied to out.
int projected_vertex_find(u32 xy, ProjectedVertex* out, int n);
// Starts a new frame of both tables.
void shadow_tables_new_frame();
// Empties both tables and sets their generations to 1.
void shadow_tables_clear();

// Adds a projected vertex at the packed position sxy (below the table's limit
// only). An entry of the same key that agrees to 0.2 % in depth and 0.05
// pixels is refreshed instead.
void projected_vertex_record(u32 sxy, float x, float y, float w);

// The unrounded vector recorded under key; null when none is live.
const PreciseVectorEntry* precise_vector_find(u64 key);
// Records an unrounded vector (below the table's limit only).
void precise_vector_record(u64 key, double x, double y, double z);

inline u64 precise_vector_key(s16 a, s16 b, s16 c) {
    return u64(u16(a)) | u64(u16(b)) << 16 | u64(u16(c)) << 32;
}
