// ISO 9660 file lookup over a data track whose sectors from 16 on (the volume
// descriptor, then directories and files) are the input's, after a path to
// look up: a length byte and the path. The track goes on with empty sectors
// far past the input, so that a directory claiming a huge size has sectors to
// walk; the harness counts the sectors each lookup reads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "devices/disc_image.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 first_input_sector = 16;
constexpr u32 track_sectors = 4 * iso_directory_max_bytes / sector_data_size;  // twice what a lookup may walk

struct Track {
    std::vector<u8> user_data;  // the input's sectors
    u64 position = 0;
    u64 sectors_read = 0;
};
Track track;

// The raw track file: user data at byte 24 of each 2,352-byte sector.
ssize_t track_read(void* cookie, char* out, size_t n) {
    Track& t = *static_cast<Track*>(cookie);
    const u64 end = u64(track_sectors) * raw_sector_size;
    size_t done = 0;
    while (done < n && t.position < end) {
        const u64 sector = t.position / raw_sector_size, within = t.position % raw_sector_size;
        const size_t piece = size_t(std::min<u64>(n - done, raw_sector_size - within));
        std::memset(out + done, 0, piece);
        if (sector >= first_input_sector) {
            // The part of [within, within + piece) that holds user data.
            const u64 from = std::max<u64>(within, sector_data_offset);
            const u64 to = std::min<u64>(within + piece, sector_data_offset + sector_data_size);
            const u64 start = (sector - first_input_sector) * sector_data_size;  // of this sector's data
            const u64 held = t.user_data.size() > start ? t.user_data.size() - start : 0;
            const u64 last = std::min<u64>(to, sector_data_offset + held);
            if (from < last)
                std::memcpy(out + done + (from - within), t.user_data.data() + start + (from - sector_data_offset),
                            last - from);
        }
        done += piece;
        t.position += piece;
    }
    return ssize_t(done);
}

int track_seek(void* cookie, off64_t* offset, int whence) {
    Track& t = *static_cast<Track*>(cookie);
    t.sectors_read += whence == SEEK_SET;  // the image's reader seeks once to every sector it reads
    const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s64(t.position) : s64(track_sectors) * raw_sector_size;
    if (base + *offset < 0) return -1;
    t.position = u64(base + *offset);
    *offset = off64_t(t.position);
    return 0;
}

void open_track() {
    for (DiscTrack& t : disc_tracks)
        if (t.file) std::fclose(t.file);
    std::FILE* f = fopencookie(&track, "rb", cookie_io_functions_t{track_read, nullptr, track_seek, nullptr});
    disc_tracks = {DiscTrack{1, false, "fuzz track", 0, 0, track_sectors, f}};
    disc_end = track_sectors;
}

// One lookup: at most the volume descriptor and, per component, the most a
// directory may hold.
void look_up(const std::string& path) {
    size_t components = 1;
    for (char c : path) components += c == '\\' || c == '/';
    track.sectors_read = 0;
    u32 lba = 0xDEADBEEF, size = 0xDEADBEEF;
    const bool found = find_disc_file(path, lba, size);
    const u64 most = 1 + components * (iso_directory_max_bytes / sector_data_size);
    FUZZ_CHECK(track.sectors_read <= most, "looking up %s read %llu sectors", path.c_str(),
               (unsigned long long)track.sectors_read);
    FUZZ_CHECK(found || (lba == 0xDEADBEEF && size == 0xDEADBEEF), "a failed lookup changed its results");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    const std::string path = in.text(in.byte());
    track.user_data = in.rest();
    open_track();
    look_up(path);
    look_up("cdrom:\\KZRT_417.26;1");
    look_up("DATA\\LEVELS\\LEVEL1.DAT");
    return 0;
}

// A disc made by xorriso: the boot file, a two-level folder and a folder of 60
// empty files, more than one directory sector holds.
std::vector<FuzzSeed> fuzz_seeds() {
    const fs::path dir = fuzz_temp_dir();
    fs::create_directories(dir / "root" / "DATA" / "LEVELS");
    fs::create_directories(dir / "root" / "MANY");
    fuzz_write_file((dir / "root" / "KZRT_417.26").string(), std::vector<u8>(100, 'K'));
    fuzz_write_file((dir / "root" / "DATA" / "LEVELS" / "LEVEL1.DAT").string(), std::vector<u8>(10, 'L'));
    for (int i = 0; i < 60; i++) fuzz_write_file((dir / "root" / "MANY" / ("FILE" + std::to_string(i) + ".BIN")).string(), {});
    std::string out;
    const std::string iso = (dir / "disc.iso").string();
    if (run_command("xorriso -as mkisofs -quiet -V DREADFALL -o " + iso + " " + (dir / "root").string(), &out) != 0)
        fuzz_fail("xorriso: %s", out.c_str());
    std::vector<u8> image = fuzz_read_file(iso);
    image.erase(image.begin(), image.begin() + first_input_sector * sector_data_size);
    while (!image.empty() && image.back() == 0) image.pop_back();  // the track goes on with zeros anyway
    std::vector<FuzzSeed> seeds;
    for (const char* path : {"MANY\\FILE59.BIN", "DATA\\MISSING\\LEVEL1.DAT"}) {
        FuzzWriter w;
        w.byte(u8(std::strlen(path)));
        w.text(path);
        w.append(image.data(), image.size());
        seeds.push_back({"xorriso_" + std::to_string(seeds.size()), w.bytes});
    }
    return seeds;
}
