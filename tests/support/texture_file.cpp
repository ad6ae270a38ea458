#include "tests/support/texture_file.h"

namespace {

void put32(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 4; i++) b.push_back(u8(v >> (8 * i)));
}
void put16(std::vector<u8>& b, u16 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}

}  // namespace

u32 texture_row_words(u32 colours, u32 width) { return ((colours == 256 ? width + 1 : (width + 3) / 2) & ~1u) / 2; }

std::vector<u16> texture_words(u32 count, u32 seed) {
    std::vector<u16> w(count);
    u32 x = seed * 2654435761u + 12345;
    for (u16& v : w) {
        x = x * 1103515245u + 12345;
        v = u16(x >> 16) | 1;
    }
    return w;
}

u32 texture_file_table_offset(const TexFileSpec& spec) {
    return u32(spec.lead.size() + 4 + 36 * spec.pal16.size() + 4 + 516 * spec.pal256.size());
}

std::vector<u8> texture_file_build(const TexFileSpec& spec) {
    std::vector<u8> b = spec.lead;
    put32(b, u32(spec.pal16.size()));
    for (const auto& [id, colours] : spec.pal16) {
        put32(b, id);
        for (u32 i = 0; i < 16; i++) put16(b, i < colours.size() ? colours[i] : 0);
    }
    put32(b, u32(spec.pal256.size()));
    for (const auto& [id, colours] : spec.pal256) {
        put32(b, id);
        for (u32 i = 0; i < 256; i++) put16(b, i < colours.size() ? colours[i] : 0);
    }
    const u32 n = u32(spec.images.size());
    u32 at = u32(b.size()) + 4 + 4 * n;
    put32(b, n);
    for (const TexImageSpec& im : spec.images) {
        put32(b, at);
        at += 20 + 2 * texture_row_words(im.colours, im.width) * im.height;
    }
    for (const TexImageSpec& im : spec.images) {
        put32(b, im.flag);
        put32(b, im.colours);
        put32(b, im.palette_id);
        put32(b, im.number);
        put16(b, im.width);
        put16(b, im.height);
        const u32 count = texture_row_words(im.colours, im.width) * im.height;
        for (u32 i = 0; i < count; i++) put16(b, i < im.words.size() ? im.words[i] : 0);
    }
    return b;
}
