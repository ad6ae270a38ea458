// The game's archive on the disc: CD.WAD holds the members one after the
// other, CD.HED is its directory. A directory entry is a name ended by a 0
// byte and padded with zeros to a multiple of 4 bytes, then the member's u32
// offset in CD.WAD and its u32 size; an entry beginning with 0xFF, or the end
// of the file, ends the list.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/types.h"

struct ArchiveMember {
    u32 offset = 0, size = 0;
};

// Member name in lower case -> where it lies in CD.WAD.
using ArchiveDirectory = std::unordered_map<std::string, ArchiveMember>;

// Calls visit(name, member) for every entry of CD.HED's bytes in file order,
// the name as it is written; stops early when visit returns false. A word
// missing at the end of the file reads as 0; a name that runs to the end of
// the file without its 0 byte ends the list.
template <typename Visit>
void archive_directory_walk(const std::vector<u8>& hed, Visit visit);

// The directory of CD.HED's bytes; a name written twice keeps its last entry.
ArchiveDirectory archive_directory_read(const std::vector<u8>& hed);

// Reads the disc file with that name whole; false when it is not on the disc,
// reaches past the disc image's end or a sector cannot be read (out may then
// hold part of it).
bool disc_read_file(const std::string& name, std::vector<u8>& out);

// Reads one member of CD.WAD, found through CD.HED by its lower-case name,
// without reading the rest of the archive; false when either file is missing,
// the member is not listed or reaches past CD.WAD's end, or a sector cannot be
// read.
bool wad_read_member(const std::string& name, std::vector<u8>& out);

template <typename Visit>
void archive_directory_walk(const std::vector<u8>& hed, Visit visit) {
    auto word = [&](size_t at) -> u32 {
        if (at + 4 > hed.size()) return 0;
        return u32(hed[at]) | u32(hed[at + 1]) << 8 | u32(hed[at + 2]) << 16 | u32(hed[at + 3]) << 24;
    };
    size_t p = 0;
    while (p < hed.size() && hed[p] != 0xFF) {
        size_t z = p;
        while (z < hed.size() && hed[z] != 0) z++;
        if (z == hed.size()) return;
        size_t c = z & ~size_t(3);
        ArchiveMember m{word(c + 4), word(c + 8)};
        if (!visit(std::string(reinterpret_cast<const char*>(hed.data()) + p, z - p), m)) return;
        p = c + 12;
    }
}
