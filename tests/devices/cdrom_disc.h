// A small disc made by real tools: an ISO 9660 data track from xorriso and two
// sox tones as CD-DA tracks (the first with a two-second pregap), wrapped by
// iso-to-cue into one file per track. libcdio's cd-info, reading the same disc
// written as one file, gives the track starts and the files' positions that the
// drive's answers and reads must agree with.
#pragma once
#include <map>

#include "tests/devices/cdrom_fixture.h"

struct CdInfoTrack {
    int number;
    u32 lsn;
    bool audio;
};

struct TestDisc {
    std::string cue;                               // one file per track
    std::vector<CdInfoTrack> tracks;               // cd-info's track list
    u32 leadout = 0;                               // cd-info's lead-out LSN
    std::map<std::string, std::pair<u32, u32>> files;  // path -> LSN, size (cd-info)
    std::map<std::string, std::string> contents;   // path -> bytes written
    std::vector<u8> tone2, tone3;                  // the tracks' samples, as sox made them
};

// The bytes of a file on the disc, made from its length and a seed.
std::string disc_file_bytes(size_t n, unsigned seed);

// Made once per process.
const TestDisc& test_disc();
