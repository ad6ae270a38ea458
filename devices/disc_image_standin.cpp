// Stand-in until disc images are supported: no image can be opened.
#include "devices/disc_image.h"

#include "runtime/log.h"

void disc_image_open(const std::string& path) {
    fatal_error("The disc image could not be opened: %s", path.c_str());
}
bool find_disc_file(const std::string&, u32&, u32&) { return false; }
bool read_disc_sector(u32, u8*) { return false; }
