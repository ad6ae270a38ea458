// The disc archive as the game's data and the disc bring it: the directory
// file CD.HED (entries of a name, its padding, the file's offset and size, an
// 0xFF byte after the last) and the data file CD.WAD, the texts and the error
// rectangle the CD module reads, and a disc made by xorriso with both files.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/cd_file.h"
#include "runtime/memory.h"
#include "tests/game/startup/startup_machine.h"

namespace archive {

using namespace cd_archive;

struct File {
    std::string name;
    u32 offset = 0;  // in CD.WAD
    std::vector<u8> bytes;
};

// The directory's bytes: each entry's name and 0 byte, zeros up to the next
// multiple of 4 after the terminator's position + 4 rounded down, then the
// offset and size words; the 0xFF marker after the last entry unless
// `marker` is false.
inline std::vector<u8> directory_bytes(const std::vector<File>& files, bool marker = true) {
    std::vector<u8> out;
    for (const File& f : files) {
        size_t start = out.size();
        out.insert(out.end(), f.name.begin(), f.name.end());
        out.push_back(0);
        while ((out.size() - start) % 4 != 0) out.push_back(0);
        for (u32 w : {f.offset, u32(f.bytes.size())})
            for (int b = 0; b < 4; b++) out.push_back(u8(w >> (8 * b)));
    }
    if (marker) out.push_back(0xff);
    return out;
}

// The data file: every file at its offset, 0x5e in the gaps.
inline std::vector<u8> wad_bytes(const std::vector<File>& files) {
    std::vector<u8> out;
    for (const File& f : files) {
        if (out.size() < f.offset + f.bytes.size()) out.resize(f.offset + f.bytes.size(), 0x5e);
        std::copy(f.bytes.begin(), f.bytes.end(), out.begin() + f.offset);
    }
    return out;
}

inline std::vector<u8> pattern(size_t n, u32 seed) {
    std::vector<u8> v(n);
    u32 x = seed * 2654435761u + 1;
    for (u8& b : v) {
        x = x * 1103515245 + 12345;
        b = u8(x >> 16);
    }
    return v;
}

// The game's own texts and rectangle that the CD module uses.
inline void game_data() {
    put_text(text_no_library, "CD init fail\n");
    put_text(text_hed_name, "\\CD.HED;1");
    put_text(text_wad_name, "\\CD.WAD;1");
    put_text(name_format, "%s\n");
    ram_write16(error_rect + 0, 8);
    ram_write16(error_rect + 2, 216);
    ram_write16(error_rect + 4, 16);
    ram_write16(error_rect + 6, 8);
}

// The directory in its buffer as the archive's opening leaves it; `size`, when
// given, is the size the directory file had.
inline void directory_put(const std::vector<u8>& bytes, size_t size = ~size_t(0)) {
    for (size_t i = 0; i < bytes.size(); i++) ram_write8(directory + u32(i), bytes[i]);
    archive_directory_end = directory + u32(size == ~size_t(0) ? bytes.size() : size);
}

// A disc whose root holds CD.HED and CD.WAD, made by xorriso and wrapped into
// a cue sheet; cd-info lists where the two files lie.
struct Disc {
    std::string cue;
    u32 hed_sector = 0, hed_size = 0;
    u32 wad_sector = 0, wad_size = 0;
};

Disc disc_make(const std::string& name, const std::vector<u8>& hed, const std::vector<u8>& wad);

}  // namespace archive
