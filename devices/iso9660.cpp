// Files of the disc's ISO 9660 file system, found by path through the track
// table: the root directory from the primary volume descriptor, then one
// directory per path component.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "devices/disc_image.h"

namespace {

constexpr u32 volume_descriptor_lba = 16;
constexpr u32 root_record = 156;

u32 le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

struct Extent {
    u32 lba;
    u32 size;
};

// Upper case, backslashes, without the device prefix, leading backslashes or
// the version suffix.
std::string normalise(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    size_t colon = path.find(':');
    if (colon != std::string::npos) path.erase(0, colon + 1);
    size_t first = path.find_first_not_of('\\');
    path.erase(0, first == std::string::npos ? path.size() : first);
    size_t semicolon = path.find(';');
    if (semicolon != std::string::npos) path.resize(semicolon);
    return path;
}

// The sectors of a directory worth walking: its size says how many, but never
// more than the track that holds its first sector still has, nor more than the
// most a directory may hold; a damaged size would otherwise walk millions.
u64 directory_sectors(const Extent& dir) {
    const DiscTrack* track = disc_track_at(dir.lba);
    if (!track) return 0;
    u64 sectors = std::min<u64>(dir.size, iso_directory_max_bytes);
    sectors = (sectors + sector_data_size - 1) / sector_data_size;
    return std::min<u64>(sectors, u64(track->base_lba) + track->sectors - dir.lba);
}

// Walks the directory's sectors for a record whose name, without its version,
// equals `name`. A sector that cannot be read holds no records; a record that
// would run past its sector ends that sector's walk.
bool find_in_directory(const Extent& dir, const std::string& name, Extent& found) {
    const u64 sectors = directory_sectors(dir);
    u8 data[sector_data_size];
    for (u64 k = 0; k < sectors; k++) {
        if (!read_disc_sector(u32(dir.lba + k), data)) continue;
        u32 pos = 0;
        while (pos < sector_data_size) {
            u32 length = data[pos];
            if (length == 0 || pos + length > sector_data_size || pos + 33 > sector_data_size) break;
            u32 name_length = data[pos + 32];
            if (pos + 33 + name_length > sector_data_size) break;
            const char* record_name = reinterpret_cast<const char*>(data + pos + 33);
            const void* semicolon = std::memchr(record_name, ';', name_length);
            size_t compared = semicolon ? size_t(static_cast<const char*>(semicolon) - record_name) : name_length;
            if (compared == name.size() && std::memcmp(record_name, name.data(), compared) == 0) {
                found = Extent{le32(data + pos + 2), le32(data + pos + 10)};
                return true;
            }
            pos += length;
        }
    }
    return false;
}

}  // namespace

bool find_disc_file(const std::string& iso_path, u32& lba, u32& size) {
    u8 pvd[sector_data_size];
    if (!read_disc_sector(volume_descriptor_lba, pvd)) return false;
    Extent current{le32(pvd + root_record + 2), le32(pvd + root_record + 10)};
    std::string rest = normalise(iso_path);
    while (true) {
        size_t slash = rest.find('\\');
        std::string component = rest.substr(0, slash);
        Extent found{};
        if (!find_in_directory(current, component, found)) return false;
        if (slash == std::string::npos) {
            lba = found.lba;
            size = found.size;
            return true;
        }
        current = found;
        rest.erase(0, slash + 1);
    }
}
