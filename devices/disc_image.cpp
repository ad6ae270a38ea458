#include "devices/disc_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/disc_access.h"
#include "runtime/log.h"

namespace fs = std::filesystem;

std::vector<DiscTrack> disc_tracks;
u32 disc_end = 0;

namespace {

constexpr u32 index01_pregap = 150;  // two seconds before each audio file of a .bin-only image
constexpr u32 volume_descriptor_lba = 16;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The file name's extension from its last dot, dot included, in lower case.
std::string lower_extension(const fs::path& p) {
    std::string name = p.filename().string();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lower(name.substr(dot));
}

fs::path folder_of(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Opens a track file for reading; null when it is missing or no regular file.
std::FILE* open_track_file(const std::string& path, u32& sectors) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    u64 size = 0;
    if (fseeko(f, 0, SEEK_END) == 0) size = u64(ftello(f));
    u64 whole = size / raw_sector_size;
    sectors = whole > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(whole);
    return f;
}

void close_tracks() {
    for (DiscTrack& t : disc_tracks)
        if (t.file) std::fclose(t.file);
    disc_tracks.clear();
    disc_end = 0;
}

u32 next_base_lba() {
    if (disc_tracks.empty()) return 0;
    const DiscTrack& last = disc_tracks.back();
    return last.base_lba + last.sectors;
}

void open_bin_files(const std::string& path) {
    std::vector<fs::path> bins;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder_of(path), ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (lower_extension(it->path()) == ".bin") bins.push_back(it->path());
    std::sort(bins.begin(), bins.end());
    if (bins.empty()) fatal_error("no disc image in %s", path.c_str());
    for (const fs::path& bin : bins) {
        DiscTrack t{};
        t.path = bin.string();
        t.file = open_track_file(t.path, t.sectors);
        if (!t.file) fatal_error("The disc image could not be opened: %s", t.path.c_str());
        bool first = disc_tracks.empty();
        t.number = s32(disc_tracks.size() + 1);
        t.audio = !first;
        t.base_lba = next_base_lba();
        t.index01_lba = first ? t.base_lba : t.base_lba + index01_pregap;
        disc_tracks.push_back(t);
    }
}

// The file name of a FILE line: between the first and the last double quote,
// or, unquoted, the word after FILE. Empty when the line names none.
std::string file_line_name(const std::string& line) {
    size_t first = line.find('"');
    if (first != std::string::npos) {
        size_t last = line.rfind('"');
        return last > first ? line.substr(first + 1, last - first - 1) : std::string();
    }
    size_t start = line.find_first_not_of(" \t", 4);
    if (start == std::string::npos || start == 4) return {};
    size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A FILE name must stay inside the sheet's folder: no absolute path, no drive
// letter, and no ".." that climbs above the folder. Backslashes separate
// folders as forward slashes do.
bool stays_inside(const std::string& name) {
    if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            depth++;
        }
        start = end + 1;
    }
    return true;
}

// The track file a FILE line names: the joined path when something exists
// there, else a file of the sheet's folder whose name matches in any letter
// case, else the joined path all the same.
std::string resolve_file(const fs::path& folder, const std::string& name) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    fs::path candidate = folder / relative;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate.string();
    std::string wanted = lower(relative);
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (lower(it->path().filename().string()) == wanted) return it->path().string();
    return candidate.string();
}

// "%d:%d:%d" with blanks allowed before each number; false unless all three
// numbers are there.
bool parse_time(const char* p, s64 (&v)[3]) {
    for (int i = 0; i < 3; i++) {
        while (*p == ' ' || *p == '\t') p++;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') p++;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        s64 n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            n = std::min<s64>(n * 10 + (*p - '0'), 1000000000);
            p++;
        }
        v[i] = negative ? -n : n;
        if (i < 2 && *p++ != ':') return false;
    }
    return true;
}

s32 track_number(const std::string& line) {
    size_t p = 6;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) p++;
    s32 n = 0;
    while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p])) && n < 100000000)
        n = n * 10 + (line[p++] - '0');
    return n;
}

void open_cue_sheet(const std::string& path) {
    std::ifstream sheet(path);
    if (!sheet) fatal_error("The game's disc image could not be opened: %s", path.c_str());
    const fs::path folder = folder_of(path);
    std::string current;
    bool named = false;
    u32 base = 0;
    for (std::string line; std::getline(sheet, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        line.erase(0, start);
        if (line.size() >= 4 && line.starts_with("FILE")) {
            std::string name = file_line_name(line);
            if (name.empty()) fatal_error("The disc image's cue sheet %s has a FILE line without a file name: %s",
                                          path.c_str(), line.c_str());
            if (!stays_inside(name))
                fatal_error("The disc image's cue sheet %s names a file outside its folder: %s", path.c_str(),
                            name.c_str());
            current = resolve_file(folder, name);
            named = true;
            if (!disc_tracks.empty()) base = next_base_lba();
        } else if (line.size() >= 5 && line.starts_with("TRACK")) {
            if (!named)
                fatal_error("The disc image's cue sheet %s has a TRACK line before any FILE line", path.c_str());
            DiscTrack t{};
            t.number = track_number(line);
            t.audio = line.find("AUDIO") != std::string::npos;
            t.path = current;
            t.base_lba = base;
            t.index01_lba = base;
            t.file = open_track_file(current, t.sectors);
            if (!t.file) fatal_error("The disc image is incomplete: %s is missing (assets/image).", current.c_str());
            disc_tracks.push_back(t);
        } else if (line.size() >= 8 && line.starts_with("INDEX 01") && !disc_tracks.empty()) {
            s64 v[3];
            if (line.size() <= 9 || !parse_time(line.c_str() + 9, v)) continue;
            DiscTrack& last = disc_tracks.back();
            s64 lba = s64(last.base_lba) + (v[0] * 60 + v[1]) * 75 + v[2];
            if (v[0] < 0 || v[1] < 0 || v[2] < 0 || lba > 0xFFFFFFFFll)
                fatal_error("The disc image's cue sheet %s has a bad INDEX 01 time: %s", path.c_str(), line.c_str());
            last.index01_lba = u32(lba);
        }
    }
    if (disc_tracks.empty()) fatal_error("no tracks in %s", path.c_str());
}

u32 le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

// A data disc must hold its volume descriptor and every sector that its file
// system counts; a track file cut short is reported now, by name, rather than
// as missing or corrupt files later.
void check_data_track() {
    if (disc_tracks.front().audio) return;
    const DiscTrack* t = disc_track_at(volume_descriptor_lba);
    u8 raw[raw_sector_size];
    if (!t || read_raw_sector(volume_descriptor_lba, raw) != RawRead::ok)
        fatal_error("The disc image is truncated: %s holds only %u sectors.", disc_tracks.front().path.c_str(),
                    disc_tracks.front().sectors);
    const u8* pvd = raw + sector_data_offset;
    if (std::memcmp(pvd + 1, "CD001", 5) != 0) return;
    u32 blocks = le32(pvd + 80);
    if (u64(t->base_lba) + t->sectors < blocks)
        fatal_error("The disc image is truncated: %s holds %u sectors where its file system needs %u.",
                    t->path.c_str(), t->sectors, blocks - t->base_lba);
}

// Code below the device layer reaches the image through the runtime's table.
bool find_file_for_runtime(const char* path, u32* lba, u32* size) { return find_disc_file(path, *lba, *size); }

}  // namespace

void disc_image_open(const std::string& path) {
    disc_access = {find_file_for_runtime, read_disc_sector};
    close_tracks();
    if (lower_extension(path) == ".bin") open_bin_files(path);
    else open_cue_sheet(path);
    disc_end = next_base_lba();
    for (const DiscTrack& t : disc_tracks)
        log_line(log_cd, "track %d %s start=%u sectors=%u", t.number, t.audio ? "audio" : "data", t.index01_lba,
                 t.sectors);
    check_data_track();
}

const DiscTrack* disc_track_at(u32 lba) {
    for (const DiscTrack& t : disc_tracks)
        if (lba >= t.base_lba && lba - t.base_lba < t.sectors) return &t;
    return nullptr;
}

RawRead read_raw_sector(u32 lba, u8* buffer) {
    const DiscTrack* t = disc_track_at(lba);
    if (!t) return RawRead::no_track;
    if (fseeko(t->file, off_t(lba - t->base_lba) * raw_sector_size, SEEK_SET) != 0) return RawRead::short_read;
    return std::fread(buffer, 1, raw_sector_size, t->file) == raw_sector_size ? RawRead::ok : RawRead::short_read;
}

bool read_disc_sector(u32 lba, u8* buffer) {
    u8 raw[raw_sector_size];
    if (read_raw_sector(lba, raw) != RawRead::ok) return false;
    std::memcpy(buffer, raw + sector_data_offset, sector_data_size);
    return true;
}
