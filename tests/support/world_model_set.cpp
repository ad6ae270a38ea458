#include "tests/support/world_model_set.h"

#include "runtime/memory.h"

namespace world_set {

namespace {

void zero(u32 from, u32 to) {
    for (u32 a = from; a < to; a += 4) ram_write32(a, 0);
}

}  // namespace

Laid lay_out(const Set& s, u32 base) {
    Laid l;
    l.record = record_of(s.index);
    zero(l.record, l.record + 64);
    zero(base, base + 0x10000);
    ram_write8(l.record + 10, 1);

    // Colour table, and the block with its length in the word before it.
    l.colour_table = base;
    for (u32 c = 0; c < s.colours.size(); c++) ram_write32(l.colour_table + 4 * c, s.colours[c]);
    ram_write32(l.record + 32, l.colour_table);
    if (s.colour_block) {
        l.colour_block = base + 0x404;
        u32 at = l.colour_block;
        for (const ColorEntry& e : s.colour_entries) {
            l.colour_entries.push_back(at);
            ram_write8(at, e.colour);
            ram_write8(at + 1, u8(e.keys.size()));
            ram_write8(at + 2, e.key);
            ram_write8(at + 3, e.ticks);
            for (u32 k = 0; k < e.keys.size(); k++) {
                const ColorKey& key = e.keys[k];
                ram_write32(at + 4 + 4 * k, key.r | key.g << 8 | key.b << 16 | u32(key.duration) << 24);
            }
            at += 4 + 4 * u32(e.keys.size());
        }
        ram_write32(l.colour_block - 4, at - l.colour_block);
        ram_write32(l.record + 40, l.colour_block);
    }

    // The file: placed objects from +12 (36 bytes each).
    l.file = base + 0x1000;
    ram_write32(l.file + 8, u32(s.objects.size()));
    for (u32 k = 0; k < s.objects.size(); k++) {
        const u32 o = l.file + 12 + 36 * k;
        l.objects.push_back(o);
        ram_write16(o, s.objects[k].flags);
        ram_write16(o + 22, s.objects[k].part);
        ram_write8(o + 27, u8(s.index));
    }
    ram_write32(l.record + 20, l.file);

    // Parts: a 32-byte header, the two 8-byte arrays, then the polygons.
    const u32 part_table = base + 0x2000;
    ram_write32(part_table - 4, u32(s.parts.size()));
    ram_write32(l.record + 16, part_table);
    u32 at = part_table + 4 * u32(s.parts.size());
    for (u32 p = 0; p < s.parts.size(); p++) {
        const Part& part = s.parts[p];
        l.parts.push_back(at);
        ram_write32(part_table + 4 * p, at);
        ram_write32(at + 4, part.vertices);
        ram_write32(at + 8, part.second);
        ram_write32(at + 12, u32(part.polygons.size()));
        u32 poly = at + 32 + 8 * part.vertices + 8 * part.second;
        l.polygons.emplace_back();
        for (const Polygon& g : part.polygons) {
            l.polygons.back().push_back(poly);
            ram_write16(poly + 2, g.size);
            ram_write32(poly + 32, g.window);
            poly += g.size;
        }
        at = poly;
    }

    // The texture-animation list, ended by a zero word.
    if (!s.uv.empty()) {
        l.uv_list = (at + 0x100) & ~0xffu;
        u32 e = l.uv_list;
        for (const UvEntry& entry : s.uv) {
            l.uv_entries.push_back(e);
            ram_write32(e, l.objects[entry.object] - l.file);
            ram_write16(e + 4, u16(entry.u_speed));
            ram_write16(e + 6, u16(entry.v_speed));
            ram_write32(e + 8, u32(entry.wave_speed));
            ram_write32(e + 12, entry.count_negative ? 0xffffffffu : u32(entry.quads.size()));
            for (u32 q = 0; q < entry.quads.size(); q++)
                for (u32 k = 0; k < 4; k++) {
                    const Corner& c = entry.quads[q].c[k];
                    ram_write32(e + 16 + 16 * q + 4 * k, c.u | c.v << 8 | c.wave_u << 16 | u32(c.wave_v) << 24);
                }
            e += 16 + 16 * u32(entry.quads.size());
        }
        ram_write32(e, 0);
        ram_write32(l.record + 36, l.uv_list);
        at = e + 16;
    }
    l.end = at;
    return l;
}

u32 colour_word(const Laid& laid, u32 c) { return ram_read32(laid.colour_table + 4 * c); }

}  // namespace world_set
