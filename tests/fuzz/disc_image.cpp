// The disc image: a cue sheet over track files the harness writes beside it,
// or the folder's .bin files alone.
//
// Input: four bytes that size the track files (bits 0-5 whole sectors, bits
// 6-7 a cut-off last sector), a byte of choices (bit 0: open data.bin instead
// of the sheet; the rest: the volume size the data track's descriptor claims),
// then the cue sheet's text.
#include <cstring>
#include <filesystem>

#include "devices/disc_image.h"
#include "tests/fuzz/support/harness.h"

namespace fs = std::filesystem;

namespace {

// The track files a sheet may name; "../outside.bin" lies beside the folder.
const char* const track_files[4] = {"data.bin", "audio.bin", "Track 03.bin", "sub/inner.bin"};
constexpr u32 volume_descriptor_lba = 16;

const fs::path& image_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::path(fuzz_temp_dir()) / "image";
        fs::create_directories(d / "sub");
        fuzz_write_file((fs::path(fuzz_temp_dir()) / "outside.bin").string(), std::vector<u8>(raw_sector_size * 20, 1));
        fuzz_catch_fatal_reports();
        return d;
    }();
    return dir;
}

std::vector<u8> track_file(u8 shape, u32 file, u8 volume_blocks) {
    static const u32 cut[4] = {0, 1, 1000, raw_sector_size - 1};
    const u32 sectors = shape & 63;
    std::vector<u8> bytes(size_t(sectors) * raw_sector_size + cut[shape >> 6]);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = u8(i / raw_sector_size + 16 * file);
    if (file == 0 && sectors > volume_descriptor_lba) {
        u8* pvd = bytes.data() + volume_descriptor_lba * raw_sector_size + sector_data_offset;
        pvd[0] = 1;
        std::memcpy(pvd + 1, "CD001", 5);
        pvd[80] = volume_blocks;
        pvd[81] = pvd[82] = pvd[83] = 0;
    }
    return bytes;
}

bool inside(const fs::path& folder, const std::string& path) {
    const std::string canonical = fs::weakly_canonical(path).string();
    const std::string base = fs::weakly_canonical(folder).string() + "/";
    return canonical.compare(0, base.size(), base) == 0;
}

std::vector<u8> seed(const u8 (&shapes)[4], u8 choices, const std::string& sheet) {
    FuzzWriter w;
    for (u8 s : shapes) w.byte(s);
    w.byte(choices);
    w.text(sheet);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = image_dir();
    FuzzReader in{data, size};
    u8 shapes[4];
    for (u8& s : shapes) s = in.byte();
    const u8 choices = in.byte();
    for (u32 f = 0; f < 4; f++) fuzz_write_file((dir / track_files[f]).string(), track_file(shapes[f], f, choices >> 1));
    fuzz_write_file((dir / "disc.cue").string(), in.rest());
    try {
        disc_image_open(((choices & 1) ? dir / "data.bin" : dir / "disc.cue").string());
    } catch (const FuzzFatal&) {
        return 0;  // refused with a message
    }
    FUZZ_CHECK(!disc_tracks.empty(), "an image without tracks was taken");
    u32 end = 0;
    for (const DiscTrack& t : disc_tracks) {
        FUZZ_CHECK(inside(dir, t.path), "track file %s lies outside the image's folder", t.path.c_str());
        FUZZ_CHECK(t.file != nullptr, "track file %s is not open", t.path.c_str());
        end = t.base_lba + t.sectors;
    }
    FUZZ_CHECK(disc_end == end, "the disc ends at %u, its last track at %u", disc_end, end);
    u8 raw[raw_sector_size];
    for (const DiscTrack& t : disc_tracks) {
        for (u32 lba : {t.base_lba, t.base_lba + t.sectors - 1, t.index01_lba, t.base_lba + t.sectors}) {
            const DiscTrack* holder = disc_track_at(lba);
            FUZZ_CHECK(!holder || (lba >= holder->base_lba && lba - holder->base_lba < holder->sectors),
                       "LBA %u given to a track that does not hold it", lba);
            const RawRead r = read_raw_sector(lba, raw);
            FUZZ_CHECK((r == RawRead::no_track) == !holder, "LBA %u read without its track", lba);
            FUZZ_CHECK(r != RawRead::short_read, "a whole sector of a track file could not be read at %u", lba);
        }
    }
    u32 lba = 0, length = 0;
    find_disc_file("cdrom:\\KZRT_417.26;1", lba, length);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"one_file", seed({40, 0, 0, 0}, 40 << 1, "FILE \"data.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n")},
        {"file_per_track", seed({30, 12, 5 | 0x40, 3}, 30 << 1,
                                "FILE \"data.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
                                "FILE \"audio.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n"
                                "    INDEX 01 00:00:05\r\nFILE \"Track 03.bin\" BINARY\r\n  TRACK 03 AUDIO\r\n"
                                "    INDEX 01 00:00:00\r\nFILE sub\\inner.bin BINARY\r\n  TRACK 04 AUDIO\r\n"
                                "    INDEX 01 00:02:00\r\n")},
        {"tracks_in_one_file", seed({50, 0, 0, 0}, 20 << 1,
                                    "FILE \"DATA.BIN\" BINARY\n TRACK 1 MODE2/2352\n INDEX 01 00:00:00\n"
                                    " TRACK 2 AUDIO\n INDEX 01 00:00:30\n TRACK 3 AUDIO\n INDEX 01 00:00:40\n")},
        {"outside", seed({20, 2, 0, 0}, 0, "FILE \"../outside.bin\" BINARY\nTRACK 01 MODE2/2352\n")},
        {"bad_times", seed({20, 2, 0, 0}, 0, "FILE data.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 -1:99:99\n")},
        {"bins_alone", seed({17, 3 | 0x80, 0, 1}, 1 | (16 << 1), "")},
        {"truncated", seed({18, 0, 0, 0}, 100 << 1, "FILE \"data.bin\" BINARY\nTRACK 01 MODE2/2352\n")},
    };
}
