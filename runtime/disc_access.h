// The user's disc for code that cannot see the device layer (the game's CD
// library stand-ins). The layer that opens the disc image fills the table in;
// until then nothing is found and nothing is read.
#pragma once
#include "runtime/types.h"

struct DiscAccess {
    // A file of the disc's ISO 9660 file system by path ("\DIR\NAME;1", any
    // letter case, version optional): its first sector (0 = the data track's
    // first) and its size in bytes. False, outputs untouched, when it is not there.
    bool (*find_file)(const char* path, u32* lba, u32* size);
    // The 2,048 user-data bytes of a sector; false when the image lacks it.
    bool (*read_sector)(u32 lba, u8* buffer);
};
extern DiscAccess disc_access;
