// The user's disc image: a cue sheet with the raw track files it names, or
// raw .bin files alone. Every reader finds a sector by its logical block
// address (LBA) in the track table and reads it straight from the track file.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/types.h"

constexpr u32 raw_sector_size = 2352;
constexpr u32 sector_data_size = 2048;
constexpr u32 sector_data_offset = 24;  // user data of a Mode 2 Form 1 sector

struct DiscTrack {
    s32 number;         // the TRACK number, or the position + 1 for .bin files alone
    bool audio;         // CD-DA
    std::string path;   // the track file as opened
    u32 base_lba;       // LBA of the file's first sector
    u32 index01_lba;    // where the track proper begins, after its pregap
    u32 sectors;        // whole raw sectors in the file
    std::FILE* file;    // open for the life of the process
};

// The tracks in the order they were built; never empty once the image is open.
extern std::vector<DiscTrack> disc_tracks;
// The last track's base LBA plus its sectors.
extern u32 disc_end;

// Builds the track table from a .cue sheet or a .bin path and logs the tracks;
// ends the program with a fatal report when the image cannot be used. Opening
// again replaces the table.
void disc_image_open(const std::string& path);

// The first track in table order whose file holds the LBA; null when none does.
const DiscTrack* disc_track_at(u32 lba);

enum class RawRead { ok, no_track, short_read };
// Reads the whole 2,352-byte raw sector at an LBA.
RawRead read_raw_sector(u32 lba, u8* buffer);

// Copies the 2,048 user-data bytes of a sector; false (buffer untouched) when no
// track holds it or it cannot be read whole.
bool read_disc_sector(u32 lba, u8* buffer);

// The most of a directory a lookup walks: a record claiming a larger size (or
// running past its track's end) is walked only that far.
constexpr u32 iso_directory_max_bytes = 1u << 20;

// Finds a file of the disc's ISO 9660 file system by path ("cdrom:\DIR\NAME;1";
// forward slashes, any letter case, prefix and version optional): its first
// sector and its size in bytes. False, with the outputs untouched, when it is
// not there.
bool find_disc_file(const std::string& iso_path, u32& lba, u32& size);
