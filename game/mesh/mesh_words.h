// The mesh drawing routine's records and work words: the polygon record, the
// vertex table's layout, the scratchpad work area (every word at +4 of a
// 16-byte subdivision grid cell) and the subdivision grid.
#pragma once
#include "runtime/mesh_draw_params.h"
#include "runtime/types.h"

namespace mesh {

// MeshPolygon: u16 flags, u16 size, four u16 vertex offsets, colour word,
// lighting word, three texture words, texture-window word.
constexpr u32 poly_vertices01 = 4;
constexpr u32 poly_vertices23 = 8;
constexpr u32 poly_colour = 12;
constexpr u32 poly_light = 16;
constexpr u32 poly_tex0 = 20;
constexpr u32 poly_tex1 = 24;
constexpr u32 poly_tex2 = 28;
constexpr u32 poly_tex3 = 30;  // vertex 3's texture pair (the high half of +28)
constexpr u32 poly_window = 32;

// Flags (the low half of the masked flags word).
constexpr u32 flag_textured = 0x0001;
constexpr u32 flag_table_texture = 0x0002;
constexpr u32 flag_light_entry = 0x0004;
constexpr u32 flag_light_fixed = 0x0008;
constexpr u32 flag_triangle = 0x0010;
constexpr u32 flag_window = 0x0020;
constexpr u32 flag_semi = 0x0040;
constexpr u32 flag_drawn = 0x00c0;
constexpr u32 flag_palette = 0x0800;
constexpr u32 flag_subdivide = 0x1000;
constexpr u32 flag_bias_a = 0x2000;
constexpr u32 flag_bias_b = 0x4000;

// MeshVertex: screen word at +0, clip word at +4, view-space x and y at +8000.
constexpr u32 vertex_clip = 4;
constexpr u32 vertex_view = 8000;

constexpr u32 attributes = 0x800f3e70;  // vertex attribute table, 8 bytes a vertex
constexpr u32 scratch = 0x1f800000;

// MeshWorkArea: the world drawing's parameter block.
constexpr u32 work_flag_mask = mesh_params::draw_flags;
constexpr u32 work_fog_start = mesh_params::fog_start;
constexpr u32 work_fog_shift = mesh_params::fog_shift;
constexpr u32 work_clut_or = mesh_params::clut_or;
constexpr u32 work_page_or = mesh_params::tpage_or;
constexpr u32 work_light_r = mesh_params::light_r;
constexpr u32 work_light_g = mesh_params::light_g;
constexpr u32 work_light_b = mesh_params::light_b;
constexpr u32 work_new_vertex = mesh_params::vertex_end_pointer;  // the next free vertex slot, for the splitter
constexpr u32 work_deferred_write = mesh_params::deferred_write;
constexpr u32 work_deferred_count = mesh_params::deferred_count;
constexpr u32 work_bias_a = mesh_params::bias_2000;
constexpr u32 work_bias_b = mesh_params::bias_4000;

// The deferred-record buffer inside the routine's own span, up to the
// splitter's first instruction.
constexpr u32 deferred_buffer = 0x80082fac;
constexpr u32 deferred_end = 0x800837ac;

// The last vertex slot the vertex table and its view-space twin have room for.
constexpr u32 last_vertex_slot = 7992;

// MeshGrid: 8 rows of 8 cells, 128 bytes a row, 16 a cell; the eleven
// registers the grid set-up saves lie at +4 of cells 1-11.
constexpr u32 grid_row = 128;
constexpr u32 grid_cell = 16;
constexpr u32 grid_save_slots = 0x1f800014;
constexpr u32 cell_texture = 8;
constexpr u32 cell_colour = 12;
constexpr u32 grid_outcodes = 0xe0006000;

}  // namespace mesh
