// Disc images for tests, made the way a player's rip looks: xorriso builds the
// ISO 9660 image, iso-to-cue wraps it in raw sectors with a .cue sheet.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

std::vector<u8> read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::vector<u8>& bytes);

// Makes, in `work_dir`, a disc whose root holds `boot` as KZRT_417.26 (none
// when empty) and a README, and writes its sheet to `cue_path` with the track
// beside it; `patch` may change the ISO image before it is wrapped. Test
// failures are reported where a command fails.
void make_test_disc(const std::string& work_dir, const std::vector<u8>& boot, const std::string& cue_path,
                    void (*patch)(std::vector<u8>& iso) = nullptr);
