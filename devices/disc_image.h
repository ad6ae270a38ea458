// The user's disc image (.cue sheet with .bin tracks, or .bin files) and file
// lookup on it.
#pragma once
#include <string>

#include "runtime/types.h"

// Opens the image for all later reads; ends the program with a fatal report when
// it cannot be used.
void disc_image_open(const std::string& path);
// Finds an ISO 9660 path "cdrom:\NAME;1": first sector and size in bytes.
bool find_disc_file(const std::string& iso_path, u32& lba, u32& size);
// Copies the 2,048 user-data bytes of a sector; false (buffer untouched) when no track holds it.
bool read_disc_sector(u32 lba, u8* buffer);
