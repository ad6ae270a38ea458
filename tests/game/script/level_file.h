// Level files built for tests: entries of each kind in the game's layout,
// placed after the offset table, and the file laid into RAM as the loader
// leaves it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/memory.h"
#include "runtime/types.h"

namespace level_test {


inline void put16(std::vector<u8>& b, u32 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}
inline void put32(std::vector<u8>& b, u32 v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// The entry's fields written one after another; pad() brings the absolute
// offset (the entry's start offset in the file + the bytes so far) to a
// multiple of 4. The builder below knows each entry's offset, so entries are
// built as closures of their offset.
struct Writer {
    u32 start;  // the entry's offset in the file
    std::vector<u8> b;
    Writer& h(u32 v) { put16(b, v); return *this; }
    Writer& w(u32 v) { put32(b, v); return *this; }
    Writer& byte(u32 v) { b.push_back(u8(v)); return *this; }
    Writer& list(const std::vector<u16>& members) {
        h(u32(members.size()));
        for (u16 m : members) h(m);
        return *this;
    }
    Writer& flags(const std::vector<u8>& set) {
        for (u8 f : set) byte(f);
        return byte(0xff);
    }
    Writer& pad() {
        while ((start + b.size()) & 3) byte(0);
        return *this;
    }
    Writer& position(s32 x, s32 y, s32 z) { return pad().w(u32(x)).w(u32(y)).w(u32(z)); }
    Writer& text(const std::string& s) {
        for (char c : s) byte(u8(c));
        byte(0);
        if ((start + b.size()) & 1) byte(0);
        return *this;
    }
};


// A level file: the header (8 bytes, count, 2 bytes), the offset table, then
// each entry at the next even offset (or at the offsets given).
struct LevelFile {
    std::vector<u8> bytes;
    std::vector<u32> offsets;

    // Appends an entry built by `make` from its offset in the file.
    template <typename F>
    LevelFile& add(F make) {
        pending.push_back([make](u32 start) { Writer wr{start, {}}; make(wr); return wr.b; });
        return *this;
    }
    // Lays the file out: the table for `pending.size()` entries, then the
    // entries, each at an even offset, or at `at[i]` when given.
    std::vector<u8> build(const std::vector<u32>& at = {}, u32 count_override = 0xffffffff) {
        const u32 n = u32(pending.size());
        bytes.assign(12 + 4 * n, 0);
        for (u32 i = 0; i < n; i++) {
            u32 off = at.empty() ? u32((bytes.size() + 1) & ~size_t(1)) : at[i];
            if (bytes.size() < off) bytes.resize(off, 0);
            std::vector<u8> e = pending[i](off);
            if (bytes.size() < off + e.size()) bytes.resize(off + e.size(), 0);
            std::copy(e.begin(), e.end(), bytes.begin() + off);
            offsets.push_back(off);
            for (int k = 0; k < 4; k++) bytes[12 + 4 * i + k] = u8(off >> (8 * k));
        }
        const u32 count = count_override == 0xffffffff ? n : count_override;
        bytes[8] = u8(count);
        bytes[9] = u8(count >> 8);
        return bytes;
    }
    std::vector<std::function<std::vector<u8>(u32)>> pending;
};

// Writes `bytes` at `addr`.
inline void lay(u32 addr, const std::vector<u8>& bytes) {
    for (size_t i = 0; i < bytes.size(); i++) ram_write8(addr + u32(i), bytes[i]);
}

// The file at `block` as the loader leaves it: table words made addresses,
// the entry table words pointed at them.
inline void lay_loaded(u32 block, LevelFile& f) {
    lay(block, f.bytes);
    for (size_t i = 0; i < f.offsets.size(); i++) ram_write32(block + 12 + 4 * u32(i), block + f.offsets[i]);
    ram_write32(0x800ff624, block + 12);
    ram_write32(0x800ff628, u32(f.offsets.size()));
}

}  // namespace level_test
