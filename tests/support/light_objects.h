// Light objects for tests of the light-object passes and classes: blocks
// laid out field by field at chosen addresses, linked into the 13 lists with
// the links the game's lists have, and the kinds the 3-D draw pass reads
// from their fields (multi-part figures, polylines, lines, flat triangles).
//
//   const u32 o = lobjs::object_put(0x80140000, 0x80180000);
//   lobjs::list_put(0x800ff458, {o});
//   ... run a pass ...
//   EXPECT_EQ(lobjs::list_of(0x800ff458), std::vector<u32>{});
#pragma once
#include <initializer_list>
#include <vector>

#include "runtime/types.h"

namespace lobjs {

// A position in whole units, stored as words of 4096 to the unit.
struct Units {
    s32 x = 0, y = 0, z = 0;
};

// A cleared block of `size` bytes at `at` with its class record at +68.
// Returns `at`.
u32 object_put(u32 at, u32 record, u32 size = 0x100);

// Links the objects into the list at `head` in the order given (the first
// becomes the head): previous link +0, next link +4.
void list_put(u32 head, std::initializer_list<u32> objects);
void list_put(u32 head, const std::vector<u32>& objects);

// The list at `head` by its next links (at most 4,096 objects), with
// 0xdead0000 appended where an object's previous link disagrees.
std::vector<u32> list_of(u32 head);

// ---- Multi-part figures -------------------------------------------------------

// Columns around the centre, each a chain of `rows` ring points: base entry
// c = {step, colour}, grid entry (r, c) = {step, colour}; the base array and
// the grid lie in one block, the grid right after the base array.
struct Figure {
    Units position;
    s32 columns = 2;
    u32 rows = 1;
    std::vector<s32> base_steps;   // one per column
    std::vector<u32> base_colours;
    std::vector<s32> grid_steps;   // rows x columns, row by row
    std::vector<u32> grid_colours;
    u32 centre_colour = 0x32000000;
    s16 angle_step = 2048;
    u8 centre_open = 0;
    s16 base_angle = 0;
    u32 column_mask = 0xffffffff;
};
// The figure at `at` with its arrays at `block` (columns x (rows + 1) x 8
// bytes); steps and colours not given are 0 and 0x3a000000.
u32 figure_put(u32 at, u32 block, const Figure& f, u32 record = 0x800a1d08);

// ---- Polylines -------------------------------------------------------------------

struct PolyPoint {
    s32 x, y, z;  // words, 4096 = one unit
    u32 colour;
};
// A shaded polyline (list 0x800ff460's record): count +72, array +76, start
// +80, start colour +92, slot +96; its points at `points`.
u32 gouraud_polyline_put(u32 at, u32 points, const PolyPoint& start, const std::vector<PolyPoint>& p,
                         u8 ot_slot = 0, u32 record = 0x800a1b38);
// A flat polyline (list 0x800ff45c's record): slot +72, count +76, array
// +80, start +84 (the start's colour is not kept).
u32 flat_polyline_put(u32 at, u32 points, const PolyPoint& start, const std::vector<PolyPoint>& p, u8 ot_slot = 0,
                      u32 record = 0x800a1b50);

// ---- Two-point lines and flat triangles ----------------------------------------

// Colours +72 and +76, ends +80 and +92 (words, 4096 = one unit).
u32 line_put(u32 at, u32 colour_a, u32 colour_b, const PolyPoint& a, const PolyPoint& b, u32 record = 0x800a1b08);
// Corners +72, +84, +96 (words) and red, green, blue at +115.
u32 triangle_put(u32 at, const PolyPoint& c0, const PolyPoint& c1, const PolyPoint& c2, u8 r, u8 g, u8 b,
                 u32 record = 0x800a1b98);

// ---- Sprites and the objects drawn as textured quads --------------------------

// A sprite frame entry at `at` (offsets fx, fy, size fw x fh, texture record
// address) and its texture record's three words at `texture`.
u32 sprite_frame_put(u32 at, s8 fx, s8 fy, u8 fw, u8 fh, u32 texture, u32 word0, u32 word1, u32 word2);

// An attached effect (list 0x800ff438's record) as its creator leaves it.
struct AttachedEffect {
    Units position;
    u32 frame = 0;  // the sprite frame entry
    s16 size = 400;
    u16 angle = 0;
    u16 scale_x = 0x1000, scale_y = 0x1000;
    u8 flags = 0;       // 0x01 mirrored, 0x08 any size
    u8 slot = 0;        // fixed ordering-table slot, 0 = by depth
    u8 page_bits = 0x20;
    u16 palette = 0;    // 0 = the texture record's
    u16 bias = 0;
    u32 colour = 0x2c808080;
};
u32 attached_effect_put(u32 at, const AttachedEffect& e, u32 record = 0x800a1cd8);

// An oriented quad (list 0x800ff444's record): corners +24, +72, +84, +96.
struct OrientedQuad {
    Units corners[4];
    u32 texture = 0;  // the texture record, 0 = not drawn
    u8 flags = 0;     // 0x04 subtractive
    u16 bias = 0;
    u32 colour = 0x2c808080;
};
u32 oriented_quad_put(u32 at, const OrientedQuad& q, u32 record = 0x800a1d50);

// A shard (list 0x800ff44c's record): four points in whole units.
struct Shard {
    Units points[4];
    u32 texture[3] = {0x7fc01000, 0x00081f00, 0x1f10};
    u32 colours[4] = {0x101010, 0x202020, 0x303030, 0x404040};
    u32 window = 0;  // its own texture-window command, 0 = none
};
u32 shard_put(u32 at, const Shard& s, u32 record = 0x800a1d20);

// A particle (list 0x800ff440's record) with its ready-made primitive's
// tag, command and size words.
u32 particle_put(u32 at, Units position, u32 tag, u32 command, u32 size_word, u16 bias = 0, u32 record = 0x800a1c98);

// A trail segment (list 0x800ff43c's record): start +96, end +108.
struct TrailSegment {
    Units start, end;
    u32 frame = 0;
    s16 size = 200;
    u8 flags = 0;  // 0x10 first of a chain, 0x20 closes it, 0x02 across, 0x01 mirrored
    u16 bias = 0;
    u32 colour = 0x2c808080;
};
u32 trail_segment_put(u32 at, const TrailSegment& t, u32 record = 0x800a1be0);

}  // namespace lobjs
