// A small machine for the video-memory and 2-D routines: the game heap set up,
// video-memory uploads and fills and the game's printf recorded, and helpers
// that read the allocator's lists and lay out image records.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/draw2d/vram_areas.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/startup/bios_stubs.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/engine/heap_machine.h"

namespace draw2d_test {

struct Rect {
    u32 x, y, w, h;
    bool operator==(const Rect&) const = default;
};

inline void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")"; }

// One upload: its rectangle, where its data was and the data as it was then.
struct Upload {
    Rect rect;
    u32 source;
    std::vector<u16> data;
};

struct Printed {
    u32 format, a1, a2, a3;
    bool operator==(const Printed&) const = default;
};

inline void PrintTo(const Printed& p, std::ostream* os) {
    *os << std::hex << p.format << "(" << p.a1 << ", " << std::dec << p.a2 << ", " << p.a3 << ")";
}

inline std::vector<Upload> uploads;
inline std::vector<doubles::Fill> fills;
inline std::vector<Printed> printed;

inline Rect rect_at(u32 addr) {
    return {ram_read16(addr), ram_read16(addr + 2), ram_read16(addr + 4), ram_read16(addr + 6)};
}

inline void uploads_record() {
    seam_replace(vram_upload_addr, [](CpuContext* c) {
        Upload u{rect_at(c->r[4]), c->r[5], {}};
        for (u32 i = 0; i < u.rect.w * u.rect.h && i < 0x10000; i++) u.data.push_back(ram_read16(c->r[5] + 2 * i));
        uploads.push_back(u);
    });
}

// The heap as the game sets it up, uploads, fills and printf recorded.
inline CpuContext* draw2d_machine() {
    CpuContext* ctx = heap_test::heap_machine();
    uploads.clear();
    fills.clear();
    printed.clear();
    uploads_record();
    doubles::fills_record(vram_fill_rect_addr, fills);
    seam_replace(bios_printf_addr, [](CpuContext* c) { printed.push_back({c->r[4], c->r[5], c->r[6], c->r[7]}); });
    return ctx;
}

// ---- The area allocator ------------------------------------------------------

constexpr u32 x_word = 0x80108000;
constexpr u32 y_word = 0x80108004;

struct Request {
    s32 pages;
    u32 width, height, depth, aligned, identifier;
};

// vram_area_insert as a caller makes it, the x and y words at x_word and y_word.
inline u32 insert(CpuContext* ctx, const Request& r) {
    u32 sp = ctx->r[29];
    ram_write32(sp + 16, y_word);
    ram_write32(sp + 20, r.depth);
    ram_write32(sp + 24, r.aligned);
    ram_write32(sp + 28, r.identifier);
    return run(ctx, vram_area_insert_addr, u32(r.pages), r.width, r.height, x_word);
}

inline std::vector<Rect> areas(u32 list) {
    std::vector<Rect> out;
    for (u32 r = ram_read32(list); r != 0 && out.size() < 1000; r = ram_read32(r + vram_areas::rec_next))
        out.push_back(rect_at(r));
    return out;
}
inline std::vector<Rect> free_areas() { return areas(vram_areas::free_list); }
inline std::vector<Rect> used_areas() { return areas(vram_areas::used_list); }

// The count word agrees with the records on the two lists.
inline void count_agrees() {
    EXPECT_EQ(ram_read32(vram_areas::count), free_areas().size() + used_areas().size());
}

// ---- Image records -----------------------------------------------------------

constexpr u32 image_buckets = 0x800eb8f8;

// An image record at `at` under `key`, linked at the head of its bucket: its
// texture block (u0, v0, palette, u1, v1, page, u2, v2, u3, v3) and its area.
struct Image {
    u8 u0, v0;
    u16 palette;
    u8 u1, v1;
    u16 page;
    u8 u2, v2, u3, v3;
    u16 x, y;
};

inline void image_put(u32 at, u32 key, const Image& i) {
    for (u32 k = 0; k < 36; k += 4) ram_write32(at + k, 0);
    ram_write8(at + 0, i.u0);
    ram_write8(at + 1, i.v0);
    ram_write16(at + 2, i.palette);
    ram_write8(at + 4, i.u1);
    ram_write8(at + 5, i.v1);
    ram_write16(at + 6, i.page);
    ram_write8(at + 8, i.u2);
    ram_write8(at + 9, i.v2);
    ram_write8(at + 10, i.u3);
    ram_write8(at + 11, i.v3);
    ram_write32(at + 20, key);
    ram_write16(at + 28, i.x);
    ram_write16(at + 30, i.y);
    const u32 bucket = image_buckets + 4 * (key & 0x1ff);
    ram_write32(at + 32, ram_read32(bucket));
    ram_write32(bucket, at);
}

}  // namespace draw2d_test

namespace draw2d_test {

// The calls a routine made itself (their return addresses inside [from, to)),
// each with its target and a0-a3, in order.
inline std::vector<TracedCall> calls_from(u32 from, u32 to) {
    std::vector<TracedCall> out;
    for (const TracedCall& c : call_trace())
        if (c.ra >= from && c.ra < to) out.push_back(c);
    return out;
}

inline std::vector<u32> targets_of(const std::vector<TracedCall>& calls) {
    std::vector<u32> out;
    for (const TracedCall& c : calls) out.push_back(c.target);
    return out;
}

}  // namespace draw2d_test
