#include "tests/support/light_objects.h"

#include "runtime/memory.h"

namespace lobjs {

u32 object_put(u32 at, u32 record, u32 size) {
    for (u32 i = 0; i < size; i += 4) ram_write32(at + i, 0);
    ram_write32(at + 68, record);
    return at;
}

void list_put(u32 head, const std::vector<u32>& objects) {
    ram_write32(head, objects.empty() ? 0 : objects.front());
    for (size_t i = 0; i < objects.size(); i++) {
        ram_write32(objects[i], i == 0 ? 0 : objects[i - 1]);
        ram_write32(objects[i] + 4, i + 1 < objects.size() ? objects[i + 1] : 0);
    }
}

void list_put(u32 head, std::initializer_list<u32> objects) { list_put(head, std::vector<u32>(objects)); }

std::vector<u32> list_of(u32 head) {
    std::vector<u32> out;
    u32 previous = 0;
    for (u32 o = ram_read32(head); o != 0 && out.size() < 4096; o = ram_read32(o + 4)) {
        if (ram_read32(o) != previous) {
            out.push_back(0xdead0000);
            break;
        }
        out.push_back(o);
        previous = o;
    }
    return out;
}

u32 figure_put(u32 at, u32 block, const Figure& f, u32 record) {
    object_put(at, record, 104);
    ram_write32(at + 24, u32(f.position.x) << 12);
    ram_write32(at + 28, u32(f.position.y) << 12);
    ram_write32(at + 32, u32(f.position.z) << 12);
    const u32 n = u32(f.columns > 0 ? f.columns : 0);
    const u32 grid = block + 8 * n;
    ram_write32(at + 72, block);
    ram_write32(at + 76, grid);
    ram_write32(at + 80, u32(f.columns));
    ram_write32(at + 84, f.rows);
    ram_write32(at + 88, f.centre_colour);
    ram_write16(at + 92, u16(f.angle_step));
    ram_write8(at + 94, f.centre_open);
    ram_write16(at + 96, u16(f.base_angle));
    ram_write32(at + 100, f.column_mask);
    for (u32 c = 0; c < n; c++) {
        ram_write32(block + 8 * c, c < f.base_steps.size() ? u32(f.base_steps[c]) : 0);
        ram_write32(block + 8 * c + 4, c < f.base_colours.size() ? f.base_colours[c] : 0x3a000000);
    }
    for (u32 i = 0; i < n * f.rows; i++) {
        ram_write32(grid + 8 * i, i < f.grid_steps.size() ? u32(f.grid_steps[i]) : 0);
        ram_write32(grid + 8 * i + 4, i < f.grid_colours.size() ? f.grid_colours[i] : 0x3a000000);
    }
    return at;
}

namespace {

void points_put(u32 points, const std::vector<PolyPoint>& p) {
    for (size_t i = 0; i < p.size(); i++) {
        const u32 q = points + 16 * u32(i);
        ram_write32(q, u32(p[i].x));
        ram_write32(q + 4, u32(p[i].y));
        ram_write32(q + 8, u32(p[i].z));
        ram_write32(q + 12, p[i].colour);
    }
}

void point_put(u32 at, const PolyPoint& p) {
    ram_write32(at, u32(p.x));
    ram_write32(at + 4, u32(p.y));
    ram_write32(at + 8, u32(p.z));
}

}  // namespace

u32 gouraud_polyline_put(u32 at, u32 points, const PolyPoint& start, const std::vector<PolyPoint>& p, u8 ot_slot,
                         u32 record) {
    object_put(at, record, 100);
    ram_write32(at + 72, u32(p.size()));
    ram_write32(at + 76, points);
    point_put(at + 80, start);
    ram_write32(at + 92, start.colour);
    ram_write8(at + 96, ot_slot);
    points_put(points, p);
    return at;
}

u32 flat_polyline_put(u32 at, u32 points, const PolyPoint& start, const std::vector<PolyPoint>& p, u8 ot_slot,
                      u32 record) {
    object_put(at, record, 96);
    ram_write8(at + 72, ot_slot);
    ram_write32(at + 76, u32(p.size()));
    ram_write32(at + 80, points);
    point_put(at + 84, start);
    points_put(points, p);
    return at;
}

u32 line_put(u32 at, u32 colour_a, u32 colour_b, const PolyPoint& a, const PolyPoint& b, u32 record) {
    object_put(at, record, 104);
    ram_write32(at + 72, colour_a);
    ram_write32(at + 76, colour_b);
    point_put(at + 80, a);
    point_put(at + 92, b);
    return at;
}

u32 triangle_put(u32 at, const PolyPoint& c0, const PolyPoint& c1, const PolyPoint& c2, u8 r, u8 g, u8 b,
                 u32 record) {
    object_put(at, record, 120);
    point_put(at + 72, c0);
    point_put(at + 84, c1);
    point_put(at + 96, c2);
    ram_write8(at + 115, r);
    ram_write8(at + 116, g);
    ram_write8(at + 117, b);
    return at;
}

namespace {
void units_put(u32 at, Units u, u32 shift) {
    ram_write32(at, u32(u.x) << shift);
    ram_write32(at + 4, u32(u.y) << shift);
    ram_write32(at + 8, u32(u.z) << shift);
}
}  // namespace

u32 sprite_frame_put(u32 at, s8 fx, s8 fy, u8 fw, u8 fh, u32 texture, u32 word0, u32 word1, u32 word2) {
    ram_write8(at, u8(fx));
    ram_write8(at + 1, u8(fy));
    ram_write8(at + 2, fw);
    ram_write8(at + 3, fh);
    ram_write32(at + 4, texture);
    ram_write32(texture, word0);
    ram_write32(texture + 4, word1);
    ram_write32(texture + 8, word2);
    return at;
}

u32 attached_effect_put(u32 at, const AttachedEffect& e, u32 record) {
    object_put(at, record, 112);
    units_put(at + 24, e.position, 12);
    ram_write16(at + 64, e.bias);
    ram_write32(at + 76, e.colour);
    ram_write32(at + 84, e.frame);
    ram_write8(at + 88, e.flags);
    ram_write16(at + 94, u16(e.size));
    ram_write16(at + 96, e.angle);
    ram_write16(at + 104, e.scale_x);
    ram_write16(at + 106, e.scale_y);
    ram_write8(at + 108, e.slot);
    ram_write8(at + 109, e.page_bits);
    ram_write16(at + 110, e.palette);
    return at;
}

u32 oriented_quad_put(u32 at, const OrientedQuad& q, u32 record) {
    object_put(at, record, 156);
    const u32 offsets[4] = {24, 72, 84, 96};
    for (u32 k = 0; k < 4; k++) units_put(at + offsets[k], q.corners[k], 12);
    ram_write16(at + 64, q.bias);
    ram_write32(at + 144, q.colour);
    ram_write32(at + 148, q.texture);
    ram_write8(at + 152, q.flags);
    return at;
}

u32 shard_put(u32 at, const Shard& s, u32 record) {
    object_put(at, record, 192);
    for (u32 k = 0; k < 4; k++) units_put(at + 104 + 12 * k, s.points[k], 0);
    ram_write32(at + 160, s.texture[0]);
    ram_write32(at + 164, s.texture[1]);
    ram_write16(at + 168, u16(s.texture[2]));
    for (u32 k = 0; k < 4; k++) ram_write32(at + 172 + 4 * k, s.colours[k]);
    ram_write32(at + 188, s.window);
    return at;
}

u32 particle_put(u32 at, Units position, u32 tag, u32 command, u32 size_word, u16 bias, u32 record) {
    object_put(at, record, 96);
    units_put(at + 24, position, 12);
    ram_write16(at + 64, bias);
    ram_write32(at + 72, tag);
    ram_write32(at + 76, command);
    ram_write32(at + 80, size_word);
    return at;
}

u32 trail_segment_put(u32 at, const TrailSegment& t, u32 record) {
    object_put(at, record, 120);
    ram_write16(at + 64, t.bias);
    ram_write32(at + 76, t.colour);
    ram_write32(at + 84, t.frame);
    ram_write8(at + 88, t.flags);
    ram_write16(at + 94, u16(t.size));
    units_put(at + 96, t.start, 12);
    units_put(at + 108, t.end, 12);
    return at;
}

}  // namespace lobjs
