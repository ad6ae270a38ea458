#include "replacements/texture_records.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

std::vector<TexturePicture> texture_pictures;
std::unordered_multimap<u64, u32> row_anchors;
std::unordered_multimap<u64, u32> column_anchors;
u64 anchor_filter[4096];
s32 max_width_words = 0;
s32 max_height = 0;

namespace {

constexpr u32 max_images = 512;
constexpr u32 max_256_palettes = 511;
constexpr u32 max_16_palettes = 1023;
constexpr u32 header_size = 20;

// The font's letters: images 13-53 and 97-149 of the font file.
constexpr char first_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.'?!-0123456789";
constexpr u8 second_letters[] = {'-', '+', '%', 0xC4, 0xD6, 0xDC, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
                                 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                 '?', 0xC0, '!', 0xC9, 0xC8, 0xD4, '\'', ',', '-', 0xCA, 0xCC};
static_assert(sizeof first_letters - 1 == 41 && sizeof second_letters == 53);

struct File {
    const std::vector<u8>& bytes;
    u64 size() const { return bytes.size(); }
    // Only called inside the file.
    u32 u32_at(u64 at) const {
        const u8* p = bytes.data() + at;
        return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
    }
    u16 u16_at(u64 at) const { return u16(bytes[at] | bytes[at + 1] << 8); }
};

struct Image {
    u32 header;
    u32 colours, palette_id, number;
    u32 width, height, row_bytes;
};

u32 row_bytes(u32 colours, u32 width) { return (colours == 256 ? width + 1 : (width + 3) / 2) & ~1u; }

// The image header at h, when it is sound and its texels lie inside the file.
bool read_image(const File& f, u64 h, Image& im) {
    if (h + header_size > f.size()) return false;
    const u32 flag = f.u32_at(h), colours = f.u32_at(h + 4);
    const u32 width = f.u16_at(h + 16), height = f.u16_at(h + 18);
    if (flag > 1 || (colours != 16 && colours != 256)) return false;
    if (width < 1 || width > 1024 || height < 1 || height > 512) return false;
    const u32 s = row_bytes(colours, width);
    if (h + header_size + u64(s) * height > f.size()) return false;
    im = {u32(h), colours, f.u32_at(h + 8), f.u32_at(h + 12), width, height, s};
    return true;
}

bool table_at(const File& f, u64 t, std::vector<Image>& images) {
    if (t + 4 > f.size()) return false;
    const u32 n = f.u32_at(t);
    if (n < 1 || n > max_images) return false;
    const u64 first = t + 4 + 4 * u64(n);
    if (first > f.size() || f.u32_at(t + 4) != first) return false;
    images.resize(n);
    for (u32 i = 0; i < n; i++)
        if (!read_image(f, f.u32_at(t + 4 + 4 * u64(i)), images[i])) return false;
    return true;
}

// The image table: the first sound one after offset 0.
bool find_table(const File& f, u64& t, std::vector<Image>& images) {
    for (t = 0;; t += 4) {
        if (t > 0 && table_at(f, t, images)) return true;
        if (f.size() < t + 12) return false;
    }
}

// A palette set: id -> the offset of its colours and their count.
struct PaletteSet {
    std::unordered_map<u32, std::pair<u64, u32>> entries;
};

void fill_set(const File& f, u64 p16, u32 k, u64 p256, u32 m, PaletteSet& set) {
    set.entries.clear();
    for (u32 i = 0; i < k; i++) {
        const u64 e = p16 + 4 + 36 * u64(i);
        set.entries[f.u32_at(e)] = {e + 4, 16};
    }
    for (u32 i = 0; i < m; i++) {
        const u64 e = p256 + 4 + 516 * u64(i);
        set.entries[f.u32_at(e)] = {e + 4, 256};
    }
}

// The palette sections that resolve the most images, the smaller 256-colour
// count then the smaller 16-colour count first; false when none resolves one.
bool choose_palettes(const File& f, u64 t, const std::vector<Image>& images, PaletteSet& chosen) {
    PaletteSet set;
    u32 best = 0;
    for (u32 m = 0; m <= max_256_palettes && 516 * u64(m) + 8 <= t; m++) {
        const u64 p256 = t - 4 - 516 * u64(m);
        if (f.u32_at(p256) != m) continue;
        for (u32 k = 0; k <= max_16_palettes && 36 * u64(k) + 4 <= p256; k++) {
            const u64 p16 = p256 - 4 - 36 * u64(k);
            if (f.u32_at(p16) != k) continue;
            fill_set(f, p16, k, p256, m, set);
            u32 resolved = 0;
            for (const Image& im : images) resolved += set.entries.count(im.palette_id) ? 1 : 0;
            if (resolved > best) {
                best = resolved;
                chosen.entries.swap(set.entries);
            }
        }
    }
    return best > 0;
}

// Sets the record's anchor, rows first, then columns; false when every run
// of four words is zero.
bool find_anchor(TexturePicture& r, u32 index) {
    const s32 w = r.width_words, h = r.height;
    auto at = [&](s32 x, s32 y) { return r.words[size_t(y) * size_t(w) + size_t(x)]; };
    for (s32 y = 0; y < h; y++)
        for (s32 x = 0; x + 4 <= w; x++) {
            const u64 key = anchor_key(at(x, y), at(x + 1, y), at(x + 2, y), at(x + 3, y));
            if (!key) continue;
            row_anchors.emplace(key, index);
            anchor_filter_set(key);
            r.anchor_x = x, r.anchor_y = y;
            return true;
        }
    for (s32 x = 0; x < w; x++)
        for (s32 y = 0; y + 4 <= h; y++) {
            const u64 key = anchor_key(at(x, y), at(x, y + 1), at(x, y + 2), at(x, y + 3));
            if (!key) continue;
            column_anchors.emplace(key, index);
            anchor_filter_set(key);
            r.anchor_x = x, r.anchor_y = y;
            return true;
        }
    return false;
}

bool picture_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::u8path(path), ec) && !ec;
}

}  // namespace

u32 font_letter_glyph(u32 number) {
    if (number >= 13 && number <= 53) return u8(first_letters[number - 13]);
    if (number >= 97 && number <= 149) return second_letters[number - 97];
    return 0;
}

bool texture_file_read(const ArchiveDirectory& directory, const std::vector<u8>& wad, const std::string& name,
                       std::vector<u8>& out) {
    auto it = directory.find(name + ".psx");
    if (it == directory.end()) return false;
    const ArchiveMember m = it->second;
    if (u64(m.offset) + m.size > wad.size()) return false;
    out.assign(wad.begin() + m.offset, wad.begin() + m.offset + m.size);
    return true;
}

void texture_file_records(const std::vector<u8>& bytes, const std::string& base_path, bool is_font) {
    const File f{bytes};
    if (f.size() < 8) return;
    u64 t = 0;
    std::vector<Image> images;
    if (!find_table(f, t, images)) return;
    PaletteSet palettes;
    const bool have_palettes = choose_palettes(f, t, images, palettes);
    for (const Image& im : images) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03u.png", im.number);
        const std::string path = base_path + name;
        const bool exists = !base_path.empty() && picture_exists(path);
        const u32 glyph = is_font ? font_letter_glyph(im.number) : 0;
        if (!exists && !glyph) continue;
        TexturePicture r;
        if (exists) r.path = path;
        r.width_words = s32(im.row_bytes / 2);
        r.height = s32(im.height);
        r.width_texels = s32(im.width);
        r.is_8bit = im.colours == 256;
        r.words.resize(size_t(r.width_words) * size_t(r.height));
        if (!r.words.empty()) std::memcpy(r.words.data(), bytes.data() + im.header + header_size, r.words.size() * 2);
        if (have_palettes) {
            auto p = palettes.entries.find(im.palette_id);
            if (p != palettes.entries.end() && p->second.second == im.colours) {
                r.palette.resize(im.colours);
                for (u32 i = 0; i < im.colours; i++) r.palette[i] = f.u16_at(p->second.first + 2 * u64(i));
            }
        }
        r.glyph = glyph;
        if (!find_anchor(r, u32(texture_pictures.size()))) continue;
        if (r.width_words > max_width_words) max_width_words = r.width_words;
        if (r.height > max_height) max_height = r.height;
        texture_pictures.push_back(std::move(r));
    }
}

void texture_records_clear() {
    texture_pictures.clear();
    row_anchors.clear();
    column_anchors.clear();
    std::memset(anchor_filter, 0, sizeof anchor_filter);
    max_width_words = max_height = 0;
}
