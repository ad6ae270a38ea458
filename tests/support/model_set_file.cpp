#include "tests/support/model_set_file.h"

namespace model_file {

namespace {

struct Out {
    std::vector<u8> b;
    u32 at() const { return u32(b.size()); }
    void u32le(u32 v) {
        for (int i = 0; i < 4; i++) b.push_back(u8(v >> (8 * i)));
    }
    void u16le(u16 v) {
        b.push_back(u8(v));
        b.push_back(u8(v >> 8));
    }
    void put32(u32 off, u32 v) {
        for (int i = 0; i < 4; i++) b[off + i] = u8(v >> (8 * i));
    }
    void align() {
        while (b.size() % 4) b.push_back(0);
    }
};

}  // namespace

u32 pixel_bytes(const Image& i) {
    if (i.colours == 256) return u32((i.width + 1) & ~1) * i.height;
    return u32((i.width + 3) & ~3) / 2 * i.height;
}

std::vector<u8> bytes(const File& f, Layout* layout) {
    Layout l;
    Out o;
    o.u32le(0);
    o.u32le(0);  // the section list, below
    o.u32le(u32(f.objects.size()));
    for (const WorldObject& w : f.objects) {
        const u32 start = o.at();
        o.u16le(w.flags);
        o.u16le(0);
        o.u32le(u32(w.x));
        o.u32le(u32(w.y));
        o.u32le(u32(w.z));
        o.u16le(0);
        o.u16le(0);
        o.u16le(0);
        o.u16le(w.model);
        o.u16le(0);
        while (o.at() < start + 36) o.b.push_back(0);
    }
    l.model_offsets = o.at();
    o.u32le(u32(f.models.size()));
    for (size_t k = 0; k < f.models.size(); k++) o.u32le(0);
    for (size_t m = 0; m < f.models.size(); m++) {
        const Model& model = f.models[m];
        l.models.push_back(o.at());
        o.put32(l.model_offsets + 4 + 4 * u32(m), o.at());
        o.u32le(model.flags);
        o.u32le(model.first);
        o.u32le(model.second);
        o.u32le(u32(model.primitives.size()));
        for (int k = 0; k < 4; k++) o.u32le(0x11110000u + k);
        for (u32 k = 0; k < 2 * (model.first + model.second); k++) o.u32le(k);
        for (const Primitive& p : model.primitives) {
            const u32 start = o.at();
            o.u16le(p.flags);
            o.u16le(p.size);
            const u32 end = start + (p.size & 0xfffc);
            while (o.at() < start + 20 && o.at() < end) o.b.push_back(0x5a);
            if (o.at() + 4 <= end) o.u32le(p.resource);
            while (o.at() < end) o.b.push_back(0x5a);
        }
    }
    l.section_list = o.at();
    o.put32(4, o.at());
    for (const Section& s : f.sections) {
        o.u32le(s.tag);
        o.u32le(u32(s.data.size()));
        l.section_data.push_back(o.at());
        o.b.insert(o.b.end(), s.data.begin(), s.data.end());
    }
    o.u32le(0xffffffffu);
    l.tail = o.at();
    for (const Model& m : f.models) o.u32le(m.id);
    l.resource_list = o.at();
    o.u32le(u32(f.resources.size()));
    for (u32 id : f.resources) o.u32le(id);
    l.kept = o.at();
    o.u32le(u32(f.palettes16.size()));
    for (const Palette& p : f.palettes16) {
        o.u32le(p.id);
        for (u32 k = 0; k < 16; k++) o.u16le(u16(p.first_colour + k));
    }
    o.u32le(u32(f.palettes256.size()));
    for (const Palette& p : f.palettes256) {
        o.u32le(p.id);
        for (u32 k = 0; k < 256; k++) o.u16le(u16(p.first_colour + k));
    }
    o.u32le(u32(f.images.size()));
    const u32 offsets = o.at();
    for (size_t k = 0; k < f.images.size(); k++) o.u32le(0);
    for (size_t k = 0; k < f.images.size(); k++) {
        const Image& i = f.images[k];
        o.put32(offsets + 4 * u32(k), o.at());
        l.images.push_back(o.at());
        o.u32le(i.flags);
        o.u32le(i.colours);
        o.u32le(i.palette);
        o.u32le(i.resource);
        o.u16le(i.width);
        o.u16le(i.height);
        const u32 n = (i.colours == 16 || i.colours == 256) ? pixel_bytes(i) : 0;
        for (u32 p = 0; p < n; p++) o.b.push_back(u8(i.pixel_seed + p));
        o.align();
    }
    l.size = o.at();
    if (layout) *layout = l;
    return o.b;
}

std::vector<u8> sprite_frames(const std::vector<FrameList>& lists) {
    Out o;
    o.u32le(u32(lists.size()));
    for (const FrameList& fl : lists) {
        for (size_t k = 0; k < 8; k++) o.b.push_back(k < fl.name.size() ? u8(fl.name[k]) : 0);
        o.u32le(u32(fl.images.size()));
        for (u32 image : fl.images) {
            o.u32le(0x00c0ffee);
            o.u32le(image);
        }
    }
    return o.b;
}

}  // namespace model_file
