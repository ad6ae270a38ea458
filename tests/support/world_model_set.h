// World model sets for tests of the world drawing: a record of the model-set
// table with its colour table and colour animation block, a loaded file with
// placed objects, parts with their polygons, and a texture-animation list,
// laid out from one base address as the loader leaves them; and where each
// piece went.
#pragma once
#include <vector>

#include "runtime/types.h"

namespace world_set {

constexpr u32 table = 0x800eaef8;  // 64-byte records
inline u32 record_of(u32 index) { return table + 64 * index; }

struct ColorKey {
    u8 r, g, b, duration;
};
struct ColorEntry {
    u8 colour = 0;  // colour table word written
    u8 key = 0, ticks = 0;
    std::vector<ColorKey> keys;  // n = keys.size()
};

// One polygon of a part: its record size (a multiple of 4, at least 36) and
// its texture-window word.
struct Polygon {
    u16 size = 36;
    u32 window = 0;
};
struct Part {
    u32 vertices = 0, second = 0;  // 8-byte records before the polygons
    std::vector<Polygon> polygons;
};
struct PlacedObject {
    u16 flags = 0;  // 0x8000 culled
    u16 part = 0;
};

struct Corner {
    u8 u = 0, v = 0, wave_u = 0, wave_v = 0;
};
struct UvQuad {
    Corner c[4];
};
struct UvEntry {
    u32 object = 0;  // index into the placed objects
    s16 u_speed = 0, v_speed = 0;
    s32 wave_speed = 0;
    std::vector<UvQuad> quads;
    bool count_negative = false;  // writes -1 as the quad count (bad data)
};

struct Set {
    u32 index = 5;
    std::vector<u32> colours;  // the colour table (words r | g << 8 | b << 16)
    bool colour_block = false;  // whether the set has a colour animation block
    std::vector<ColorEntry> colour_entries;
    std::vector<Part> parts;
    std::vector<PlacedObject> objects;
    std::vector<UvEntry> uv;  // an empty list leaves the set without one
};

struct Laid {
    u32 record = 0;
    u32 colour_table = 0;
    u32 colour_block = 0;  // 0 for none
    std::vector<u32> colour_entries;
    u32 file = 0;
    std::vector<u32> objects;
    std::vector<u32> parts;
    std::vector<std::vector<u32>> polygons;  // per part
    u32 uv_list = 0;  // 0 for none
    std::vector<u32> uv_entries;
    u32 end = 0;  // first byte past the layout
};

// Lays the set out from `base` (which must leave 64 KB free) and fills its
// record: loaded, part table (+16, the count before it), file (+20), colour
// table (+32), texture-animation list (+36), colour block (+40).
Laid lay_out(const Set& s, u32 base);

// The colour table word at `laid` for colour number c.
u32 colour_word(const Laid& laid, u32 c);

}  // namespace world_set
