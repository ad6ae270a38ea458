#include "game/models/model_set_check.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/models/model_set_words.h"
#include "runtime/memory.h"

namespace {

using namespace models;

struct Part {
    u64 from, to;
    const char* what;
    u32 index;
};

struct File {
    u32 block;
    u64 size;
    std::vector<Part> parts;

    bool has(u64 offset, u64 length) const { return offset <= size && length <= size - offset; }
    u32 word(u64 offset) const { return ram_read32(block + u32(offset)); }
    u32 half(u64 offset) const { return ram_read16(block + u32(offset)); }
    void claim(u64 from, u64 length, const char* what, u32 index = 0) {
        if (length != 0) parts.push_back({from, from + length, what, index});
    }
};

std::string say(const char* fmt, u64 a = 0, u64 b = 0, u64 c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, (unsigned long long)a, (unsigned long long)b, (unsigned long long)c);
    return text;
}

// Pixel bytes of an image of `colours` colours, w x h.
u64 pixel_bytes(u32 colours, u32 w, u32 h) {
    if (colours == 256) return u64((w + 1) & ~1u) * h;
    return u64((w + 3) & ~3u) / 2 * h;
}

std::string sprite_section_problem(const File& f, u64 data, u64 length, u32 models_count, u32 resources) {
    if (length < 4) return say("a sprite-frame section at %llu has no list count", data);
    const u64 end = data + length;
    const u32 lists = f.word(data);
    u64 p = data + 4;
    for (u32 l = 0; l < lists; l++) {
        if (end - p < 12) return say("sprite-frame list %llu of the section at %llu runs past it", l, data);
        const u32 frames = f.word(p + 8);
        if (u64(frames) * 8 > end - p - 12)
            return say("sprite-frame list %llu of the section at %llu runs past it", l, data);
        for (u32 k = 0; k < frames; k++) {
            const u32 image = f.word(p + 12 + 8 * u64(k) + 4);
            if (image < models_count || image - models_count >= resources)
                return say("sprite frame %llu of list %llu names image %llu, not a resource of the set", k, l,
                           image);
        }
        p += 12 + 8 * u64(frames);
    }
    return "";
}

}  // namespace

std::string model_set_file_problem(u32 block, u32 size) {
    if (block == 0 || (block & 3) != 0 || !is_ram_address(block) || (block & ram_mask) + u64(size) > ram_size)
        return say("the file's block %08llX of %llu bytes is not in RAM", block, size);
    File f{block, size, {}};
    if (!f.has(0, 12)) return say("the file is %llu bytes long, shorter than its header", size);
    f.claim(0, 12, "the header");

    // World objects, then the model offsets.
    const u32 objects = f.word(8);
    const u64 models_at = 12 + 36 * u64(objects);
    if (!f.has(models_at, 4)) return say("%llu world objects run past the file's end", objects);
    f.claim(12, 36 * u64(objects), "the world objects");
    const u32 models_count = f.word(models_at);
    if (!f.has(models_at + 4, 4 * u64(models_count)))
        return say("%llu model offsets run past the file's end", models_count);
    f.claim(models_at, 4 + 4 * u64(models_count), "the model offsets");

    // The section list and the tail.
    u64 p = f.word(4);
    if ((p & 3) != 0) return say("the section list at %llu is not word-aligned", p);
    struct Section {
        u32 tag;
        u64 data, length;
    };
    std::vector<Section> sections;
    const u64 list_start = p;
    for (;;) {
        if (!f.has(p, 4)) return say("the section list runs past the file's end at %llu", p);
        const u32 tag = f.word(p);
        if (tag == tag_end) break;
        if (!f.has(p, 8)) return say("section %llu has no size word", sections.size());
        const u32 length = f.word(p + 4);
        if ((length & 3) != 0) return say("section %llu (tag %llu) has a size of %llu, not whole words",
                                          sections.size(), tag, length);
        if (!f.has(p + 8, length)) return say("section %llu (tag %llu) runs past the file's end", sections.size(), tag);
        sections.push_back({tag, p + 8, length});
        p += 8 + u64(length);
    }
    const u64 tail = p + 4;
    f.claim(list_start, tail - list_start, "the section list");

    // Model ids, the resource list and the kept part.
    if (!f.has(tail, 4 * u64(models_count) + 4)) return say("the model ids at %llu run past the file's end", tail);
    const u32 resources = f.word(tail + 4 * u64(models_count));
    const u64 kept = tail + 4 * u64(models_count) + 4 + 4 * u64(resources);
    if (!f.has(tail, kept - tail)) return say("%llu resources run past the file's end", resources);
    f.claim(tail, kept - tail, "the model ids and resources");

    // The models and their primitives lie before the tail.
    for (u32 m = 0; m < models_count; m++) {
        const u64 model = f.word(models_at + 4 + 4 * u64(m));
        if ((model & 3) != 0 || !f.has(model, 32) || model + 32 > tail)
            return say("model %llu at %llu is not a word-aligned place before the tail", m, model);
        const u64 first = f.word(model + 4), second = f.word(model + 8);
        const u32 primitives = f.word(model + 12);
        u64 q = model + 32 + 8 * first + 8 * second;
        if (q > tail) return say("the tables of model %llu run past its place", m);
        for (u32 k = 0; k < primitives; k++) {
            if (q + 4 > tail) return say("primitive %llu of model %llu runs past its place", k, m);
            const u32 flags = f.half(q);
            const u32 step = f.half(q + 2) & 0xfffc;
            if (step < 4) return say("primitive %llu of model %llu has a size of %llu", k, m, f.half(q + 2));
            if (q + step > tail) return say("primitive %llu of model %llu runs past its place", k, m);
            if ((flags & 1) != 0) {
                if (step < 24) return say("textured primitive %llu of model %llu is too short", k, m);
                const u32 index = f.word(q + 20);
                if (index >= resources)
                    return say("primitive %llu of model %llu names resource %llu, past the list", k, m, index);
            }
            q += step;
        }
        f.claim(model, q - model, "a model", m);
    }

    // Palettes, then the images.
    u64 at = kept;
    if (!f.has(at, 4)) return say("the 16-colour palette count at %llu is past the file's end", at);
    const u32 small = f.word(at);
    if (!f.has(at + 4, 36 * u64(small))) return say("%llu 16-colour palettes run past the file's end", small);
    at += 4 + 36 * u64(small);
    if (!f.has(at, 4)) return say("the 256-colour palette count at %llu is past the file's end", at);
    const u32 large = f.word(at);
    if (!f.has(at + 4, 516 * u64(large))) return say("%llu 256-colour palettes run past the file's end", large);
    at += 4 + 516 * u64(large);
    if (!f.has(at, 4)) return say("the image count at %llu is past the file's end", at);
    const u32 images = f.word(at);
    if (!f.has(at + 4, 4 * u64(images))) return say("%llu image offsets run past the file's end", images);
    f.claim(kept, at + 4 + 4 * u64(images) - kept, "the palettes and image offsets");
    for (u32 i = 0; i < images; i++) {
        const u64 image = f.word(at + 4 + 4 * u64(i));
        if ((image & 3) != 0 || !f.has(image, 20)) return say("image %llu at %llu is not in the file", i, image);
        const u32 colours = f.word(image + 4);
        const u32 index = f.word(image + 12);
        if (index >= resources) return say("image %llu names resource %llu, past the list", i, index);
        u64 length = 20;
        if (colours == 16 || colours == 256) {
            const u32 w = f.half(image + 16), h = f.half(image + 18);
            if (w == 0 || h == 0) return say("image %llu is %llu x %llu pixels", i, w, h);
            length += pixel_bytes(colours, w, h);
            if (!f.has(image, length)) return say("the pixels of image %llu run past the file's end", i);
        }
        f.claim(image, length, "an image", i);
    }

    for (const Section& s : sections)
        if (s.tag == tag_sprite_frames) {
            std::string why = sprite_section_problem(f, s.data, s.length, models_count, resources);
            if (!why.empty()) return why;
        }

    std::sort(f.parts.begin(), f.parts.end(), [](const Part& a, const Part& b) { return a.from < b.from; });
    for (size_t k = 1; k < f.parts.size(); k++)
        if (f.parts[k].from < f.parts[k - 1].to) {
            char text[160];
            std::snprintf(text, sizeof text, "%s %u at %llu overlaps %s %u at %llu", f.parts[k].what, f.parts[k].index,
                          (unsigned long long)f.parts[k].from, f.parts[k - 1].what, f.parts[k - 1].index,
                          (unsigned long long)f.parts[k - 1].from);
            return text;
        }
    return "";
}
