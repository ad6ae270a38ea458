// The game's mesh routine done on the host while a hardware renderer runs: it
// reads the same face list, lights and fogs through the GTE, takes every vertex
// from its vertex shadow when that is still valid, clips in floating point and
// writes the same polygon packets into the primitive buffer, with the exact
// positions in the shadows of the vertex words.
#pragma once
#include "runtime/cpu_context.h"

// The game's words the mesh routine reads.
constexpr u32 mesh_prim_limit_word = 0x800ff374;
constexpr u32 mesh_vertex_table_word = 0x800ffac0;
constexpr u32 mesh_colour_table_word = 0x800ffb04;
constexpr u32 mesh_view_word = 0x800ffb08;  // a record whose s16 at +8 is the near depth
constexpr u32 mesh_plane_ab_word = 0x800ffb10;
constexpr u32 mesh_plane_ce_word = 0x800ffb14;
constexpr u32 mesh_ot_word = 0x800ffb30;
constexpr u32 mesh_light_table = 0x800f3e70;
constexpr u32 mesh_view_companion = 8000;  // view x and y beside each vertex entry

struct MeshVertex {
    float view_x, view_y, depth;
    float screen_x, screen_y;
    u8 precise;  // 1: the screen position is exact
    float u, v;
    u32 colour;
};

struct MeshFaceHeader {
    u32 flags;
    u32 face;
    u8 textured;
    u8 gouraud;
    u32 command;
    u32 clut;
    u32 tpage;
    u32 zero;
    u32 ot_offset;
};

struct MeshEmitState {
    CpuContext* ctx;
    u32 pointer;  // 24 bits
    u32 limit;    // the limit word minus 100
    u32 ot;       // the ordering table faces are linked into
    float ofs_x, ofs_y;
    float h;
    float xs;
    float near;
    u8 stop;
};

// 1 when it drew the list (the game's routine then returns at once), 0 when
// no hardware renderer runs.
int precise_mesh_draw_hook(CpuContext* ctx);

// One Sutherland-Hodgman pass against the plane given by the distances
// (>= 0 stays); out has room for count * 2 vertices. Returns the output count.
int mesh_clip_polygon(const MeshFaceHeader& face, const MeshVertex* in, const float* dist, int count, MeshVertex* out);
// Cut at the near depth, project what was not exact and draw as a fan.
void mesh_emit_near_clipped(MeshEmitState& st, const MeshFaceHeader& face, const MeshVertex* v, int count);
// One polygon packet (3 or 4 vertices) at the primitive pointer.
void mesh_emit_polygon(MeshEmitState& st, const MeshFaceHeader& face, const MeshVertex* v, int count);
