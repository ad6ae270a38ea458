#include "render/frame_recording.h"

#include <utility>

namespace {

struct Recorder {
    bool on = false;
    HwFrameRec current;
    HwFrameRec slots[hwr_slot_count];
    u32 next_slot = 0;
};
Recorder rec;

void empty_keeping_storage(HwFrameRec& f) {
    f.vertices.clear();
    f.motions.clear();
    f.commands.clear();
    f.written.clear();
    f.display_x = f.display_y = f.display_w = f.display_h = 0;
}

// Written rectangles of 64 pixels or more over the display stop a capture.
bool display_overwritten(const HwFrameRec& f, s32 x, s32 y, s32 w, s32 h) {
    for (const HwRecRect& r : f.written) {
        const s64 area = s64(r.x1 - r.x0) * s64(r.y1 - r.y0);
        if (area < 64) continue;
        if (r.x0 < x + w && r.x1 > x && r.y0 < y + h && r.y1 > y) return true;
    }
    return false;
}

}  // namespace

void hwr_set_recording(bool on) {
    if (rec.on == on) return;
    rec.on = on;
    rec.current = HwFrameRec{};
}

bool hwr_recording() { return rec.on; }

void hwr_record_fill(s32 x, s32 y, s32 w, s32 h, u16 colour) {
    if (!rec.on) return;
    HwRecCmd c{};
    c.kind = rec_fill;
    c.fill_x = x;
    c.fill_y = y;
    c.fill_w = w;
    c.fill_h = h;
    c.fill_colour = colour;
    rec.current.commands.push_back(c);
}

void hwr_record_vram_write(s32 x, s32 y, s32 w, s32 h) {
    if (rec.on) rec.current.written.push_back({x, y, x + w, y + h});
}

void hwr_record_written(s32 x0, s32 y0, s32 x1, s32 y1) {
    if (rec.on) rec.current.written.push_back({x0, y0, x1, y1});
}

void hwr_record_list_start() {
    if (!rec.on) return;
    HwRecCmd c{};
    c.kind = rec_list_start;
    rec.current.commands.push_back(c);
}

void hwr_record_vertex(const HwVertex& v, const HwVertexMotion& motion, const HwBatchKey& key, u8 filter) {
    if (!rec.on) return;
    HwFrameRec& f = rec.current;
    if (f.commands.empty() || f.commands.back().kind != rec_draw || !hwr_keys_equal(f.commands.back().key, key) ||
        f.commands.back().filter != filter) {
        HwRecCmd c{};
        c.kind = rec_draw;
        c.key = key;
        c.filter = filter;
        c.first = u32(f.vertices.size());
        f.commands.push_back(c);
    }
    f.commands.back().count++;
    f.vertices.push_back(v);
    f.motions.push_back(motion);
}

s32 hwr_frame_capture(s32 x, s32 y, s32 w, s32 h) {
    if (!rec.on) return -1;
    if (rec.current.commands.empty()) return -2;
    const bool acceptable =
        w > 0 && h > 0 && x + w <= 1024 && y + h <= 512 && !display_overwritten(rec.current, x, y, w, h);
    s32 result = -1;
    if (acceptable) {
        result = s32(rec.next_slot);
        rec.next_slot = (rec.next_slot + 1) % hwr_slot_count;
        rec.current.display_x = x;
        rec.current.display_y = y;
        rec.current.display_w = w;
        rec.current.display_h = h;
        // The slot's old frame becomes the next recording, so its storage is reused.
        std::swap(rec.slots[result], rec.current);
    }
    empty_keeping_storage(rec.current);
    return result;
}

const HwFrameRec* hwr_slot(u32 i) { return i < hwr_slot_count ? &rec.slots[i] : nullptr; }

const HwFrameRec& hwr_current_recording() { return rec.current; }
