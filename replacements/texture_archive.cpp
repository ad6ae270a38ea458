#include "replacements/texture_archive.h"

#include <algorithm>
#include <cstring>

#include "devices/disc_image.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Whether a file of `size` bytes from `lba` lies inside the disc image.
bool on_disc(u32 lba, u64 size) {
    return u64(lba) + (size + sector_data_size - 1) / sector_data_size <= u64(disc_end);
}

}  // namespace

ArchiveDirectory archive_directory_read(const std::vector<u8>& hed) {
    ArchiveDirectory dir;
    archive_directory_walk(hed, [&](const std::string& name, ArchiveMember m) {
        dir[lower(name)] = m;
        return true;
    });
    return dir;
}

bool disc_read_file(const std::string& name, std::vector<u8>& out) {
    u32 lba = 0, size = 0;
    if (!find_disc_file(name, lba, size)) return false;
    if (!on_disc(lba, size)) return false;
    const u32 sectors = (size + sector_data_size - 1) / sector_data_size;
    out.resize(size_t(sectors) * sector_data_size);
    for (u32 i = 0; i < sectors; i++)
        if (!read_disc_sector(lba + i, out.data() + size_t(i) * sector_data_size)) return false;
    out.resize(size);
    return true;
}

bool wad_read_member(const std::string& name, std::vector<u8>& out) {
    std::vector<u8> hed;
    if (!disc_read_file("CD.HED", hed)) return false;
    u32 wad_lba = 0, wad_size = 0;
    if (!find_disc_file("CD.WAD", wad_lba, wad_size)) return false;
    bool found = false;
    ArchiveMember member;
    archive_directory_walk(hed, [&](const std::string& entry, ArchiveMember m) {
        if (lower(entry) != name) return true;
        found = true;
        member = m;
        return false;
    });
    if (!found) return false;
    if (u64(member.offset) + member.size > wad_size || !on_disc(wad_lba, wad_size)) return false;
    out.assign(member.size, 0);
    u8 sector[sector_data_size];
    u32 done = 0;
    while (done < member.size) {
        const u32 at = member.offset + done;
        if (!read_disc_sector(wad_lba + at / sector_data_size, sector)) return false;
        const u32 from = at % sector_data_size;
        const u32 n = std::min(sector_data_size - from, member.size - done);
        std::memcpy(out.data() + done, sector + from, n);
        done += n;
    }
    return true;
}
